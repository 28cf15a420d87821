// The settings index's search and the choice pop-up's placement, as pure functions.
#include "app/settings/settings_entries.h"

#include <gtest/gtest.h>

namespace {

// "Группа: Заголовок, Заголовок | Группа: …", to compare whole results at a glance.
QString shown(const std::vector<SettingsEntries::Group> &groups)
{
    QStringList parts;
    for (const auto &g : groups) {
        QStringList titles;
        for (const auto *e : g.entries)
            titles << QString::fromUtf8(e->title);
        parts << g.name + QStringLiteral(": ") + titles.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

TEST(SettingsSearch, FindsByTitleAndWords)
{
    struct Row {
        const char *query;
        bool windows;
        const char *expected;
    };
    const Row rows[] = {
        {"FPS", false, "Приложение: Производительность"},
        {"пароль", false, "Личное: Аккаунт, Безопасность"},
        {" звук ", false, "Приложение: Звук"},
        {"ЗВУК", false, "Приложение: Звук"},
        {"тёмная", false, "Приложение: Внешний вид"},
        {"версия", false, "Поддержка: О приложении"},
        {"версия", true, "Поддержка: Обновление приложения, О приложении"},
        {"windows", false, ""},
        {"windows", true, "Поддержка: Обновление приложения"},
        {"обновление", false, ""},
        {"квантовый", false, ""},
        {"", false, "Личное: Аккаунт, Конфиденциальность, Безопасность | Приложение: Общие, Внешний вид, Звук, "
                    "Производительность | Поддержка: О приложении"},
        {"   ", true, "Личное: Аккаунт, Конфиденциальность, Безопасность | Приложение: Общие, Внешний вид, Звук, "
                      "Производительность | Поддержка: Обновление приложения, О приложении"},
        // The title and the words are one text joined by a blank.
        {"звук громкость", false, "Приложение: Звук"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(shown(SettingsEntries::search(QString::fromUtf8(r.query), r.windows)), QString::fromUtf8(r.expected))
            << "query \"" << r.query << "\", windows " << r.windows;
}

TEST(SettingsSearch, EveryEntryHasItsPage)
{
    ASSERT_EQ(SettingsEntries::ENTRIES().size(), 9u);
    for (const auto &e : SettingsEntries::ENTRIES())
        EXPECT_EQ(SettingsEntries::for_page(QStringLiteral("settings_") + QLatin1String(e.id)), &e);
    EXPECT_EQ(SettingsEntries::for_page(QStringLiteral("settings_nowhere")), nullptr);
    EXPECT_EQ(SettingsEntries::for_page(QStringLiteral("settings")), nullptr);
}

TEST(SettingsChoiceGeometry, NarrowAndWideWindows)
{
    struct Row {
        const char *what;
        QSize window;
        QRect anchor;
        int count;
        QRect expected;
    };
    const Row rows[] = {
        // A phone: the anchor spans the page; the panel keeps its right edge and its width.
        {"phone, full-width row", {402, 860}, {24, 200, 354, 68}, 3, {94, 273, 284, 12 + 3 * 42 + 2 * 2}},
        // A window so narrow the width gives way (300 − 28) and the left margin holds at 14.
        {"narrow window", {300, 640}, {10, 100, 200, 68}, 2, {14, 173, 272, 12 + 2 * 42 + 2}},
        // A tablet: right edges agree, the panel stays 284 wide.
        {"tablet", {800, 1000}, {24, 300, 752, 68}, 2, {492, 373, 284, 98}},
        {"anchor left of the margin", {800, 1000}, {0, 0, 100, 40}, 1, {14, 45, 284, 54}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(SettingsEntries::choice_rect(r.window, r.anchor, r.count), r.expected) << r.what;
}
