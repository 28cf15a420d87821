#pragma once

#include <QList>
#include <QString>

#include <functional>

class Main;
class Modal;
class QObject;
class QWidget;

namespace GameKit {

// A line of a rules dialog below its message: an icon beside a title and a text.
struct HelpRow {
    QString icon{};   // empty keeps the icon's place blank
    QString title{};  // left out by the button look
    QString text{};
};

enum class HelpLook {
    // Toolbar icons tinted in the dialog's title ink beside one line of text.
    Buttons,
    // A bold title over a muted text, the icons tinted in the page's accent.
    Topics,
};

// What a game's rules dialog shows: a one-button notice ("Понятно") with an
// optional list of rows and a closing note after them.
struct Help {
    QString name{};  // the node name: no second dialog of it opens beside the first
    QString title = QStringLiteral("Как играть");
    QString text{};
    QList<HelpRow> rows{};
    QString closing{};
    HelpLook look = HelpLook::Topics;
    // For the topic look: a folder of icon files (e.g. "icons/mines/") the row icons
    // are read from; empty means they are toolbar icon ids.
    QString icon_folder{};
};

// Opens `help` on `parent` and returns it, or nullptr when a dialog of its name is
// already up there. Either answer frees it; `closed` then runs unless `owner` is gone.
// When `owner` goes first the dialog goes with it, even on a parent that outlives it.
// `host` draws the rows (not needed without them).
Modal *open_help(QWidget *parent, Main *host, const Help &help, QObject *owner,
                 std::function<void()> closed = {});

} // namespace GameKit
