#pragma once

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "app/store/series_store.h"
#include "app/ui/modal.h"
#include "games/hockey/hockey_board.h"
#include "games/hockey/hockey_game.h"
#include "games/hockey/hockey_rules.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The program's window on the air-hockey detail page, in preview mode (stores
// in memory). Screens started through it are driven by the test's own frames:
// `play` detaches them from the window's frame driver.
struct HockeyWindow {
    Main m;

    explicit HockeyWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        m.resize(size);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + extra);
        // Another test in this process may have stored a level of its own.
        m.settings["hockey_difficulty"] = 1;
        m.selected_game = "hockey";
        m._show_page("detail");
        flush();
    }

    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    SeriesStore *store() const { return m.series_store("hockey_store"); }
    HockeyGame *game() const { return m.table_game ? qobject_cast<HockeyGame *>(m.table_game.data()) : nullptr; }

    // Starts a mode from its card and takes the screen off the real frame clock.
    HockeyGame *play(const QString &mode)
    {
        if (!click("Mode_" + mode))
            return nullptr;
        HockeyGame *g = game();
        if (g && m.frames)
            m.frames->unsubscribe(g->frame_id);
        if (g)
            g->clock = [this] { return now_ms; };
        return g;
    }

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
    bool confirm(const QString &action)
    {
        Modal *dialog = Modal::find(&m, QStringLiteral("TicActionDialog"));
        if (!dialog || !dialog->isVisible() || dialog->accept->text() != action)
            return false;
        dialog->accept->click();
        flush();
        return true;
    }
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : m.content->findChildren<QLabel *>())
            if (l->isVisibleTo(&m))
                out << l->text();
        return out;
    }

    qint64 now_ms = 1000;
};
