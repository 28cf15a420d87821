/*
 * Holds the settings index as two tables built on first use, and answers lookups over them. search
 * goes through the groups and then the entries, so its results keep table order and point into
 * ENTRIES(), which lives until the program ends. The group names in both tables must match
 * exactly, or an entry is never found by search.
 */
#include "app/settings/settings_entries.h"

#include <algorithm>

namespace SettingsEntries {

const std::vector<Entry> &ENTRIES()
{
    static const std::vector<Entry> entries = {
        {"Личное", "Аккаунт", "person", "account", "вход профиль яндекс пароль"},
        {"Личное", "Конфиденциальность", "lock", "privacy", "данные сохранения документы"},
        {"Личное", "Безопасность", "shield", "security", "пароль вход защита"},
        {"Приложение", "Общие", "settings", "general", "сброс настройки"},
        {"Приложение", "Внешний вид", "palette", "appearance", "тема светлая тёмная фон формат телефон планшет окно"},
        {"Приложение", "Звук", "sound", "sound", "громкость аудио"},
        {"Приложение", "Производительность", "speed", "performance", "fps частота кадров батарея"},
        {"Поддержка", "Обновление приложения", "reset", "updates", "версия обновить загрузка установщик windows"},
        {"Поддержка", "О приложении", "info", "about", "версия сайт документы"},
    };
    return entries;
}

const QStringList &GROUPS()
{
    static const QStringList groups = {QStringLiteral("Личное"), QStringLiteral("Приложение"), QStringLiteral("Поддержка")};
    return groups;
}

const Entry *for_page(const QString &page)
{
    for (const Entry &e : ENTRIES())
        if (page == QStringLiteral("settings_") + QLatin1String(e.id))
            return &e;
    // Plain "settings" ends here too, since no entry has an empty id.
    return nullptr;
}

bool updates_offered()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

std::vector<Group> search(const QString &query, bool windows)
{
    const QString needle = query.trimmed().toLower();
    std::vector<Group> out;
    for (const QString &name : GROUPS()) {
        Group group{name, {}};
        for (const Entry &e : ENTRIES()) {
            if (name != QString::fromUtf8(e.group))
                continue;
            // Without `windows`, the query "версия" therefore finds only "about".
            if (!windows && qstrcmp(e.id, "updates") == 0)
                continue;
            // The query is matched as one piece, not word by word: "громкость аудио" finds the
            // sound page, "аудио громкость" finds nothing.
            const QString haystack = (QString::fromUtf8(e.title) + u' ' + QString::fromUtf8(e.words)).toLower();
            if (needle.isEmpty() || haystack.contains(needle))
                group.entries.push_back(&e);
        }
        if (!group.entries.empty())
            out.push_back(std::move(group));
    }
    return out;
}

QRect choice_rect(QSize window, QRect anchor, int count)
{
    // A window 300 wide gives 272, which leaves 14 on both sides.
    const int width = std::min(284, window.width() - 28);
    const int right = anchor.x() + anchor.width();
    // With a width of 284, an anchor ending at 340 puts the left edge at 56. One ending at 200
    // would give -84, so 14 is used and the panel reaches past the anchor to 298.
    const int left = std::max(14, right - width);
    const int rows = std::max(0, count);
    // Gaps lie only between rows: three rows give 12 + 126 + 4 = 142, and none gives just the
    // margins, 12.
    const int height = 2 * CHOICE_MARGIN + rows * CHOICE_ROW + std::max(0, rows - 1) * CHOICE_GAP;
    return {left, anchor.y() + anchor.height() + 5, width, height};
}

} // namespace SettingsEntries
