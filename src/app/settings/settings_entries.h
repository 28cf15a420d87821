#pragma once
// The settings index as data: the nine sub-pages with their groups and search words,
// the search over them, and where the choice pop-up stands. Pure functions, so the
// search and the pop-up's placement are tested without building a page.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace SettingsEntries {

struct Entry {
    const char *group;
    const char *title;
    const char *icon;
    const char *id;
    const char *words;
};

// In index order; a sub-page's id is "settings_" followed by `id`.
const std::vector<Entry> &ENTRIES();
// The groups in the order the index shows them.
const QStringList &GROUPS();
// The entry whose page id is `page` ("settings_…"), or nullptr.
const Entry *for_page(const QString &page);

// Whether this system offers the updater ("updates" exists on Windows only).
bool updates_offered();

struct Group {
    QString name;
    std::vector<const Entry *> entries;
};
// The groups with their matching entries, empty groups left out. An entry matches
// when the trimmed query is empty or its lower-case title, a blank and its words
// contain the trimmed query in lower case. "updates" is left out unless `windows`.
std::vector<Group> search(const QString &query, bool windows);

// The choice pop-up's panel in window coordinates for an anchor at `anchor` (window
// coordinates) and `count` rows: as wide as 284 (less on a narrow window), its right
// edge on the anchor's, never nearer than 14 to the window's left, 5 under the anchor.
QRect choice_rect(QSize window, QRect anchor, int count);
inline constexpr int CHOICE_ROW = 42;
inline constexpr int CHOICE_GAP = 2;
inline constexpr int CHOICE_MARGIN = 6;

} // namespace SettingsEntries
