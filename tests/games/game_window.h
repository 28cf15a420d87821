#pragma once

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

// What every game's test window does with the program's window: let queued work
// and deletions run, find and press visible buttons, answer the yes/no question
// and read the page's texts. Each game's window adds how it opens its page.
struct GameWindow {
    Main m;

    // Shows the window at `size` and starts the program on the games page;
    // stores stay in memory unless `file_backed`.
    void start(QSize size, const QStringList &extra, bool file_backed = false)
    {
        m.resize(size);
        m.show();
        QStringList args = QStringList{"--page=games"} + extra;
        if (!file_backed)
            args.prepend("--test");
        m.start(args);
    }
    // Opens `game`'s detail page.
    void show_detail(const QString &game)
    {
        m.selected_game = game;
        m._show_page("detail");
        flush();
    }

    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // A visible button of the page or of an open dialog, by name or text.
    QPushButton *button(const QString &name_or_text) const
    {
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (b->isVisible() && (b->objectName() == name_or_text || b->text() == name_or_text))
                return b;
        return nullptr;
    }
    bool click(const QString &name_or_text)
    {
        QPushButton *b = button(name_or_text);
        if (!b)
            return false;
        b->click();
        flush();
        return true;
    }
    // Accepts the open yes/no question; false when none is open.
    bool confirm(const QString &action)
    {
        Modal *dialog = Modal::find(&m, QStringLiteral("TicActionDialog"));
        if (!dialog || !dialog->isVisible() || dialog->accept->text() != action)
            return false;
        dialog->accept->click();
        flush();
        return true;
    }
    bool asking() const { return Modal::find(&m, QStringLiteral("TicActionDialog")) != nullptr; }
    // The texts of the page's labels, in order.
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : m.content->findChildren<QLabel *>())
            if (l->isVisibleTo(&m))
                out << l->text();
        return out;
    }
};

namespace game_test {

// Writes the window as <name>.png when captures are asked for.
inline void save(Main &m, const QString &name)
{
    if (!capture::on())
        return;
    m.repaint();
    capture::write(m, name);
}

} // namespace game_test
