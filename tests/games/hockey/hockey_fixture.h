#pragma once

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/hockey/hockey_board.h"
#include "games/hockey/hockey_game.h"
#include "games/hockey/hockey_rules.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The program's window on the air-hockey detail page, in preview mode (stores
// in memory). Screens started through it are driven by the test's own frames:
// `play` detaches them from the window's frame driver.
struct HockeyWindow : GameWindow {
    explicit HockeyWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        start(size, extra);
        // Another test in this process may have stored a level of its own.
        m.settings["hockey_difficulty"] = 1;
        show_detail("hockey");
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

    qint64 now_ms = 1000;
};
