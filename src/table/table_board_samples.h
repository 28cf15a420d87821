#pragma once

#include "table/table_board_source.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

// Boards in fixed positions drawn without the table screen: the captures that
// show the board's look, the bench and the pixel tests all draw these.
class TableBoardSample : public TableBoardSource {
public:
    QString kind = QStringLiteral("sudoku");
    bool flip = false;
    bool acting = true;
    std::vector<int> hint, target;

    QString game_kind() const override { return kind; }
    bool flipped() const override { return flip; }
    bool can_act() const override { return acting; }
    std::vector<int> targets() const override { return target; }
    std::vector<int> hint_cells() const override { return hint; }

    // A sudoku mid-game: givens, cyan and orange digits, notes, a wrong
    // digit, a clash and a selected cell holding a digit.
    static TableBoardSample sudoku_mid_game();
    static TableBoardSample chess_start();
    // Timed, white in check after 1. e4 d5 2. exd5 Qxd5 3. Nc3 Qe5+, the
    // bishop chosen with its one target, a hint in gold, black's clock low.
    static TableBoardSample chess_middle_game();
    // Men and kings of both sides and a few taken pieces.
    static TableBoardSample draughts_kings();

    // The sample drawn by a TableBoard of `size` on a page of colour `page`.
    QImage render(QSize size, const QColor &page, int hovered = -1);
};
