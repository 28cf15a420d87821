#pragma once
// Builds the settings index and its nine sub-pages into the main window's content
// container, like a detail page builder: no state, no instance, only functions that
// take the main window. Every switch to a settings page builds it again from the
// current preferences, profile and updater, so nothing here outlives a page.
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

class Main;
class QLabel;
class QPushButton;
class QWidget;

namespace SettingsUI {

// "settings": the index; "settings_account": the account page; any other id: the
// heading with that entry's title and the page's contents (only the heading for an
// id no entry has).
void build(Main *h, const QString &page);
// Hooks the two page ids into the main window's page switch.
void register_pages(Main *h);

// An own icon (cached under "settings_" + id), or the host's icon at 22 pixels.
QPixmap texture(Main *h, const QString &id);
// The icon at `pixels` square, tinted muted, letting the pointer through.
QLabel *icon(Main *h, const QString &id, int pixels = 22);
// A card-coloured panel without inner margin; answers the gapless column inside it.
QWidget *card(Main *h, QWidget *parent);
void separator(Main *h, QWidget *parent);
// A full-width flat row button: icon, title, value, arrow. `action` may be empty.
QPushButton *row(Main *h, QWidget *parent, const QString &title, const QString &icon_id,
                 std::function<void()> action, const QString &value = {},
                 const QString &arrow = QStringLiteral("chevron"), int height = 46);
void heading(Main *h, const QString &title);
void root(Main *h);
// A card with a title, a description and a Switch bound to the boolean `key`.
void toggle(Main *h, const QString &title, const QString &description, const char *key,
            std::function<void()> apply);

struct Choice {
    int value;
    QString label;
    QString icon;
};
// The choice pop-up under `anchor`; `choose` runs after the pop-up has closed.
void choice(Main *h, QWidget *anchor, const std::vector<Choice> &entries, int selected,
            std::function<void(int)> choose);
void info(Main *h, const QString &title, const QString &description);
void legal(Main *h);
void account(Main *h);
void updates(Main *h);

// The sub-pages other than account and updates (settings_pages.cpp).
void privacy(Main *h);
void security(Main *h);
void general(Main *h);
void appearance(Main *h);
void sound(Main *h);
void performance(Main *h);
void about(Main *h);

// The product's web pages; "" is the site itself.
QString site_url(const QString &path = {});
// Opens an address in the system's browser. Tests put a recorder here.
extern std::function<void(const QString &url)> open_url;
// A small link-like button in the muted colour (underlined unless told otherwise).
QPushButton *link(Main *h, const QString &text, std::function<void()> action, bool underline = true);
// The text of the chess engine's licence dialog, read from the data folder,
// with its lines unwrapped so the dialog wraps it once, to its own width.
QString licence_text();
// The name of the chess engine the program runs, as its licence names it.
QString engine_name();
// Joins the lines of hard-wrapped plain text back into paragraphs: a line goes on
// the line before when that one was filled (60 characters or more, not ending on an
// address) and it is neither the start of a list item nor a copyright line. Blank
// lines stay; indentation goes.
QString unwrapped(const QString &text);

} // namespace SettingsUI
