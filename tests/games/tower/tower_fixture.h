#pragma once

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/tower/tower_board.h"
#include "games/tower/tower_game.h"
#include "games/tower/tower_rules.h"
#include "games/tower/tower_store.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The program's window on the tower's detail page, in preview mode (stores in
// memory) unless `file_backed`.
struct TowerWindow : GameWindow {
    explicit TowerWindow(bool file_backed = false, QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        start(size, extra, file_backed);
        show_detail("tower");
    }

    TowerStore *store() const { return dynamic_cast<TowerStore *>(m.store("tower_store")); }
    TowerGame *game() const { return m.table_game ? qobject_cast<TowerGame *>(m.table_game.data()) : nullptr; }

    // Frames of the view for `seconds`, as the frame driver would give them.
    void run(double seconds)
    {
        TowerGame *g = game();
        for (double t = 0; t < seconds - 1e-9 && g && g->board; t += 1.0 / 60)
            g->board->step(1.0 / 60);
        flush();
    }
    // One drop with the button "Уронить этаж", the claw first moved to `offset`
    // from the shown top floor; runs the drop and any collapse to its end.
    void drop(double offset = 0.0)
    {
        TowerGame *g = game();
        const nlohmann::json &top = g->state["floors"].back();
        g->state["current_x"] = top["x"].get<double>() + g->board->current_top_shift() + offset;
        click("TowerDrop");
        run(0.7);
    }
    void drop_to_end()
    {
        drop(0.4);
        run(1.5);
    }
};
