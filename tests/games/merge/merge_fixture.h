#pragma once

#include "merge_boards.h"

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/merge/merge_board.h"
#include "games/merge/merge_game.h"
#include "games/merge/merge_rules.h"
#include "games/merge/merge_store.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The program's window on the merge game's detail page, in preview mode
// (stores in memory) unless `file_backed`.
struct MergeWindow : GameWindow {
    explicit MergeWindow(bool file_backed = false, QSize size = QSize(402, 860), int level = 1,
                         const QStringList &extra = {})
    {
        start(size, extra, file_backed);
        m.settings["merge_difficulty"] = level;
        show_detail("merge");
    }

    MergeStore *store() const { return dynamic_cast<MergeStore *>(m.store("merge_store")); }
    MergeGame *game() const { return m.table_game ? qobject_cast<MergeGame *>(m.table_game.data()) : nullptr; }

    // Starts a new game from the detail page and puts a known state in place,
    // as if the game had been dealt with it.
    MergeGame *play(const nlohmann::json &state)
    {
        if (!click("Mode_solo"))
            return nullptr;
        MergeGame *g = game();
        if (!g)
            return nullptr;
        g->state = state;
        g->origin = state;
        g->history.clear();
        g->refresh();
        return g;
    }
};

namespace merge_test {

// A left click on `column` of the board, at the middle of the field's height.
inline void click_column(MergeBoard *board, int column)
{
    const QRectF f = MergeBoard::field(board->size());
    const QPointF at(f.left() + (column + 0.5) * MergeBoard::unit(board->size()), f.center().y());
    QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

// Plays the board's frames to their end, as display frames would.
inline void finish_frames(MergeBoard *board)
{
    for (int i = 0; i < 200 && board->busy(); ++i)
        board->advance(1.0);
}

} // namespace merge_test
