#pragma once

#include "mines_fixture.h"

#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/mines/mines_board.h"
#include "games/mines/mines_game.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

// The program's window on the minesweeper detail page, in preview mode (stores
// in memory) unless `file_backed`. Its screens run on `clock`, which the tests move.
struct MinesWindow : GameWindow {
    qint64 clock_ms = 1'000'000;

    explicit MinesWindow(bool file_backed = false, QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        start(size, extra, file_backed);
        show_detail("mines");
    }

    // Removes the file store that file-backed windows share across runs.
    static void forget_file_store()
    {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(AppPaths::userFile(QStringLiteral("mines.sqlite3") + QLatin1String(suffix)));
    }

    MinesStore *store() const { return dynamic_cast<MinesStore *>(m.store("mines_store")); }
    MinesGame *game()
    {
        auto *g = m.table_game ? qobject_cast<MinesGame *>(m.table_game.data()) : nullptr;
        if (g && !g->clock)
            g->clock = [this] { return clock_ms; };
        return g;
    }

    // Starts a new game of that variant and level from the detail page.
    MinesGame *play(const QString &variant, const QString &level = QStringLiteral("easy"))
    {
        m.game_variant = variant;
        m.mines_difficulty = level;
        m._show_page("detail");
        flush();
        if (!click("Mode_solo"))
            return nullptr;
        MinesGame *g = game();
        if (g)
            g->last_tick = clock_ms;
        return g;
    }
};

// The board point at the middle of a cell.
inline QPoint centre_of(const MinesBoard *board, Cell c)
{
    return board->screen(QPointF(c.x + 0.5, c.y + 0.5)).toPoint();
}
