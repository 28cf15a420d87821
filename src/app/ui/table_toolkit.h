#pragma once

#include "app/ui/icons.h"
#include "app/ui/screen_toolkit.h"

#include <QString>

#include <functional>
#include <initializer_list>

class BoxWidget;
class Main;
class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The dark panel above a board: a bold status line over a muted detail line.
struct InfoPanel {
    BoxWidget *box = nullptr;
    QLabel *status = nullptr;
    QLabel *detail = nullptr;
};

// The controls every game screen borrows so all toolbars look alike. An
// instance holds only `host`; the buttons it makes keep no link to it, so it
// may be dropped as soon as its calls have run.
struct Palette;

class TableToolkit {
public:
    explicit TableToolkit(Main *host_window = nullptr) : host(host_window) {}

    Main *host = nullptr;

    // A button showing one icon of the shared set; `label` names the action for
    // assistive tools and is not displayed. Returned without a parent.
    QPushButton *_icon_button(const QString &icon, std::function<void()> callback, const QString &label) const;
    // The flat state styles of the toolbars; `icon` picks the translucent icon look.
    // Drawn by the window's sheet (`stable_looks`) through the button's `look`: a
    // screen has many of these, and a sheet of each button's own would be parsed
    // and polished again for every one at every build. A button that already has a
    // sheet of its own is given the look as its own sheet, as it always was.
    void _stable_button(QPushButton *button, bool icon = false) const;
    // The icon look, for a button that never becomes checkable.
    void _stable_icon_look(QPushButton *button) const;
    // The whole sheet a button draws by, written as its own: a button that adds rules
    // to its toolbar look starts from this, so its rules and the look's meet in one
    // sheet, as they did when every button had its own.
    QString _own_sheet(QPushButton *button) const;
    // The rules of the stable look for `selector` (one state pseudo-class is added to
    // it per rule); a checkable button's checked look comes with `checkable`.
    static QString stable_rules(const Palette &palette, bool icon, const QString &selector, bool checkable = false);
    // The same for several selectors at once, the checked look for `checkable` alone ("" for none).
    static QString stable_rules(const Palette &palette, bool icon, const QStringList &selectors,
                                const QString &checkable);
    // The window's rules for every stable look, by `look`: "stable_icon",
    // "stable_icon_check", "stable_text", "stable_text_check".
    static QString stable_looks(const Palette &palette);
    void _style_new_game_button(QPushButton *button) const;

    // The row of a game screen's header whose back arrow asks before leaving
    // for the detail page; the screen adds its buttons to it.
    QBoxLayout *_game_header_row(QWidget *page) const;
    // Sizes the header's icon buttons to 40×40 and adds them to its row in order.
    void _header_icons(QBoxLayout *row, std::initializer_list<QPushButton *> buttons) const;
    // The header's "Новая игра" button in the toolbar look; the caller sizes and places it.
    QPushButton *_new_game_button(const QString &name, std::function<void()> callback) const;
    // The info panel every board screen shows above its board, not yet placed.
    // `wrap_detail` off keeps the detail on one line.
    InfoPanel _info_panel(const QString &name, const QString &status_name, const QString &detail_name,
                          int status_size = 18, bool wrap_detail = true) const;

    // The conversions and the icon set, so a screen finds everything it borrows here.
    static QString format_time(std::int64_t milliseconds) { return ScreenToolkit::format_time(milliseconds); }
    static std::optional<nlohmann::json> _integers(const nlohmann::json &value) { return ScreenToolkit::_integers(value); }
    using Icons = ::Icons;
};
