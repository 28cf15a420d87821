// The friend code as it is typed, the nickname's local checks, the badge and the texts.
#include "online/friends_rules.h"
#include "online/name_moderation_rules.h"

#include <gtest/gtest.h>

// Checks the text rules of the friends feature with tables of input and expected output, without a
// window or a network client. The code filter, the nickname check and the badge and refusal texts
// are tested separately and share no state. The nickname check also takes a moderation object,
// built from the assets folder of the source tree. An empty problem text means that the name is
// accepted.
TEST(FriendsRules, TheFriendCodeKeepsCapitalsAndTwoToNine)
{
    // Cyrillic and full-width characters are dropped like punctuation, so an input made of them
    // alone gives an empty code.
    const std::pair<QString, QString> cases[] = {
        {"abcd2345", "ABCD2345"}, {"ab01cd", "ABCD"}, {"a-b c_d", "ABCD"}, {"0011", ""},
        {"zz99xx88", "ZZ99XX88"}, {QString::fromUtf8("жук7"), "7"}, {QString::fromUtf8("ｂ２"), ""},
        {"", ""},
    };
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(FriendsRules::code_filter(typed), kept) << typed.toStdString();
}

TEST(FriendsRules, NicknamesAreTrimmedMeasuredAndModerated)
{
    const NameModeration moderation(QStringLiteral(NUFAPLAY_SOURCE_DIR "/assets/moderation"));
    const QString length = "Ник должен содержать от 2 до 24 символов.";
    const QString forbidden = "Выберите другой ник: это слово использовать нельзя.";
    // Length counts after trimming: 24 characters pass, 25 do not, and spaces alone count as none.
    const std::pair<QString, QString> cases[] = {
        {"  Я  ", length}, {"Я", length}, {"Ан", ""}, {QString(24, 'x'), ""}, {QString(25, 'x'), length},
        {"   ", length}, {QString::fromUtf8("хуй"), forbidden}, {"  Иван Петров  ", ""},
    };
    for (const auto &[typed, problem] : cases)
        EXPECT_EQ(FriendsRules::name_problem(typed, moderation), problem) << typed.toStdString();
}

TEST(FriendsRules, BadgeAndRefusalTexts)
{
    EXPECT_EQ(FriendsRules::badge_text(0), "");
    EXPECT_EQ(FriendsRules::badge_text(1), "1");
    EXPECT_EQ(FriendsRules::badge_text(99), "99");
    EXPECT_EQ(FriendsRules::badge_text(100), "99+");
    EXPECT_EQ(FriendsRules::badge_text(150), "99+");
    EXPECT_EQ(FriendsRules::failure_text("INVITE-EXPIRED"), "Приглашение истекло или комната уже занята.");
    EXPECT_EQ(FriendsRules::failure_text("FRIEND-LIMIT"), "Достигнут лимит друзей и заявок: 200.");
    // An unknown code still gets a general text.
    EXPECT_EQ(FriendsRules::failure_text("SOMETHING"), "Не удалось выполнить действие. Попробуйте ещё раз.");
    EXPECT_TRUE(FriendsRules::about_name("FORBIDDEN-NAME"));
    EXPECT_TRUE(FriendsRules::about_name("INVALID-NAME"));
    EXPECT_FALSE(FriendsRules::about_name("RATE-LIMIT"));
}
