#pragma once

#include "app/ui/icons.h"
#include "table/screen_toolkit.h"

#include <QString>

#include <functional>

class Main;
class QPushButton;

// The controls every game screen borrows so all toolbars look alike. An
// instance holds only `host`; the buttons it makes keep no link to it, so it
// may be dropped as soon as its calls have run.
class TableToolkit {
public:
    explicit TableToolkit(Main *host_window = nullptr) : host(host_window) {}

    Main *host = nullptr;

    // A button showing one icon of the shared set; `label` names the action for
    // assistive tools and is not displayed. Returned without a parent.
    QPushButton *_icon_button(const QString &icon, std::function<void()> callback, const QString &label) const;
    // The flat state styles of the toolbars; `icon` picks the translucent icon look.
    void _stable_button(QPushButton *button, bool icon = false) const;
    void _style_new_game_button(QPushButton *button) const;

    // The conversions and the icon set, so a screen finds everything it borrows here.
    static QString format_time(std::int64_t milliseconds) { return ScreenToolkit::format_time(milliseconds); }
    static std::optional<nlohmann::json> _integers(const nlohmann::json &value) { return ScreenToolkit::_integers(value); }
    using Icons = ::Icons;
};
