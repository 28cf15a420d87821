#include "online/name_moderation_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void write(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Small lists whose words make each case easy to read: three-letter words, one
// with "ё", nonsense letters for the digit look-alikes, and one exception.
class ModerationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(dir.filePath("ru_curse_words.txt"), QStringLiteral("хуй\n  пизд  \nуёбок\n\n"));
        write(dir.filePath("ru_abusive_words.txt"), QStringLiteral("сука\nлох\nчебя\nгнилой  пень\n"));
        write(dir.filePath("ru_exception_words.txt"), QStringLiteral("барсука\n"));
    }
    QTemporaryDir dir;
};

TEST_F(ModerationFixture, ListsHoldTheLongestFormOfEachLine)
{
    const NameModeration m(dir.path());
    EXPECT_EQ(m.blocked, (QSet<QString>{"хуй", "пизд", "уебок", "сука", "лох", "чебя", "гнилойпень"}));
    EXPECT_EQ(m.exceptions, QSet<QString>{"барсука"});
}

TEST_F(ModerationFixture, DecidesEveryDisguise)
{
    const NameModeration m(dir.path());
    const struct {
        const char *nickname;
        bool forbidden;
    } cases[] = {
        {"Сука", true},            // capitals
        {"СУКА", true},
        {"УЁБОК", true},           // "ё" is "е"
        {"уебок", true},
        {"cyka", true},            // Latin look-alikes c, y, k, a
        {"Суkа", true},
        {"пи3д", true},            // digits 3, 4, 6, 9, 0
        {"4е69", true},
        {"л0х", true},
        {"с.у.к.а", true},         // separators: the joined form
        {"с у к а", true},
        {"х_у_й", true},
        {"суууука", true},         // doubled letters: the collapsed form
        {"ссуукка", true},
        {"x.y.y.й", true},         // look-alikes, separators and doubling together
        {"Гнилой Пень", true},     // a list line of two words blocks their joined form
        {"супсукаман", true},      // four letters or more inside a longer token
        {"лохматый", false},       // three letters only as a whole form
        {"лох", true},
        {"хуйлан", false},
        {"барсука", false},        // an exception token passes
        {"Барсука!!!", false},
        {"барсука друг", true},    // ... but the joined form is checked on its own
        {"...", false},            // separators only: no forms
        {"", false},
        {"Nikita", false},
        {"Котик_2000", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.forbidden(QString::fromUtf8(c.nickname)), c.forbidden) << c.nickname;
}

TEST(NameModeration, NormalisedFormsInOrderWithoutDuplicates)
{
    EXPECT_EQ(NameModeration::normalized("Aa-bb b"), (QStringList{"аа", "вв", "в", "ааввв", "а", "ав"}));
    EXPECT_EQ(NameModeration::normalized("Ёжик"), QStringList{"ежик"});
    EXPECT_EQ(NameModeration::normalized("q7"), QStringList{"q7"});   // outside the table: kept as they are
    EXPECT_TRUE(NameModeration::normalized(" -_- ").isEmpty());
}

TEST(NameModeration, MissingListsLetEveryNamePassAndAreReportedOnce)
{
    QTemporaryDir empty;
    testing::internal::CaptureStderr();
    const NameModeration first(empty.path());
    const NameModeration second(empty.path());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.blocked.isEmpty());
    EXPECT_FALSE(first.forbidden("сука"));
    EXPECT_FALSE(second.forbidden("хуй"));
    const std::string needle = "name moderation:";
    ASSERT_NE(log.find(needle), std::string::npos);
    EXPECT_EQ(log.find(needle), log.rfind(needle)) << log;
}

// The shipped lists: every blocked line is caught, every exception passes, and
// ordinary names that contain a blocked root are not refused.
TEST(NameModeration, ShippedListsAgreeWithThemselves)
{
    const NameModeration m;
    ASSERT_GE(m.blocked.size(), 40);
    ASSERT_GE(m.exceptions.size(), 20);
    for (const QString &word : m.blocked)
        EXPECT_TRUE(m.forbidden(word)) << word.toStdString();
    for (const QString &word : m.exceptions)
        EXPECT_FALSE(m.forbidden(word)) << word.toStdString();
    for (const char *name : {"Команда", "Мандарин", "Колебание", "Хлебнуть", "Барсука", "Педикюр", "Употреблять",
                             "Анна", "Сергей", "Ольга_1990", "mike", "Рубля", "Лохматый", "Бублик"})
        EXPECT_FALSE(m.forbidden(QString::fromUtf8(name))) << name;
    for (const char *name : {"Пиздец", "xyй", "Бляяять", "С-у-к-а", "xyecoc", "Ебла.н"})
        EXPECT_TRUE(m.forbidden(QString::fromUtf8(name))) << name;
}

} // namespace
