/*
 * Builds fixed sudoku, chess and draughts positions and paints them off screen. Each factory takes
 * a state from the rules classes and, except for the plain chess start, alters it; selection,
 * targets and hints are set directly and not worked out by the rules. render() lends the sample to
 * a temporary TableBoard as its game and calls draw itself, so no paint event or animation is
 * involved.
 */
#include "table/table_board_samples.h"

#include "table/checkers_rules.h"
#include "table/chess_rules.h"
#include "table/sudoku_rules.h"
#include "table/table_board.h"

#include <QPainter>

using nlohmann::json;

namespace {

// Plays moves written as "e2e4" for whoever is to move.
void play(json &state, std::initializer_list<const char *> moves)
{
    for (const char *m : moves) {
        // Rank 8 comes first in the state: "e2" gives (8 - 2) * 8 + 4 = 52.
        const auto sq = [](const char *s) { return (8 - (s[1] - '0')) * 8 + (s[0] - 'a'); };
        ChessRules::apply(state, state["turn"].get<int>(), {{"path", {sq(m), sq(m + 2)}}});
    }
}

} // namespace

TableBoardSample TableBoardSample::sudoku_mid_game()
{
    // The shifted-rows grid: row i, column j holds (3i + i/3 + j) mod 9 + 1.
    Sudoku::Grid solution{}, puzzle{};
    for (int i = 0; i < 81; ++i) {
        const int r = i / 9, c = i % 9;
        solution[i] = static_cast<int8_t>((3 * r + r / 3 + c) % 9 + 1);
        // This comes down to (row + column) % 3 == 0, so the givens lie on diagonals, three in
        // each row and 27 in all.
        puzzle[i] = (i * 7 + r) % 3 == 0 ? solution[i] : 0;
    }
    TableBoardSample s;
    s.kind = QStringLiteral("sudoku");
    s.state = Sudoku::state(puzzle, solution, "normal");
    json &st = s.state;
    int placed = 0;
    for (int i = 0; i < 81 && placed < 14; i += 5)
        if (puzzle[i] == 0) {
            st["board"][i] = solution[i];
            // Every fourth digit placed goes to owner 2, the others to owner 1.
            st["owners"][i] = placed % 4 == 3 ? 2 : 1;
            ++placed;
        }
    // A wrong digit found by a check, and a digit that clashes in its row.
    int wrong = -1, clash = -1;
    for (int i = 40; i < 81 && (wrong < 0 || clash < 0); ++i)
        if (st["board"][i] == 0) {
            if (wrong < 0) {
                wrong = i;
                // Always a wrong digit, yet within 1 to 9: a 2 becomes 3 and a 9 becomes 1.
                st["board"][i] = solution[i] % 9 + 1;
                st["owners"][i] = 1;
                st["errors"].push_back(i);
            } else if (i / 9 != wrong / 9) {
                clash = i;
                // Copies the solution digit of the row's first cell, or of the second when this is
                // the first. In row 5 that is the 8 of cell 45, which the loop above has placed.
                st["board"][i] = solution[(i / 9) * 9 + (i % 9 == 0 ? 1 : 0)];
                st["owners"][i] = 1;
            }
        }
    int noted = 0;
    for (int i = 0; i < 81 && noted < 8; i += 3)
        if (st["board"][i] == 0) {
            // Runs after the digits are set, so notes go only into cells still empty, alternating
            // six and three marks.
            st["notes"][i] = noted % 2 ? json{1, 5, 9} : json{2, 3, 4, 6, 7, 8};
            ++noted;
        }
    for (int i = 0; i < 81; ++i)
        if (puzzle[i] != 0 && i > 20) {
            s.selected = i;
            break;
        }
    return s;
}

TableBoardSample TableBoardSample::chess_start()
{
    TableBoardSample s;
    s.kind = QStringLiteral("chess");
    s.state = ChessRules::initial();
    return s;
}

TableBoardSample TableBoardSample::chess_middle_game()
{
    TableBoardSample s = chess_start();
    s.state["clock"] = {{"remaining", {183000, 9400}}, {"increment", 2000}};
    play(s.state, {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5e5"});
    // The marks below fit the position after these six half-moves and have to be changed along
    // with them.
    s.selected = 61;        // f1
    s.target = {52};        // e2
    s.hint = {62, 52};      // Ng1-e2
    return s;
}

TableBoardSample TableBoardSample::draughts_kings()
{
    TableBoardSample s;
    s.kind = QStringLiteral("checkers");
    s.state = CheckersRules::initial();
    json board = json::array();
    for (int i = 0; i < 64; ++i)
        board.push_back(0);
    // Pairs of cell and code, above zero for side 1 and below for side 2. The cells all have an
    // odd row + column, which draw_board paints dark.
    for (const auto &[sq, code] : std::initializer_list<std::pair<int, int>>{
             {1, -1}, {3, -1}, {12, -1}, {17, -2}, {21, -1}, {26, 1}, {35, 2}, {44, 1}, {49, 1}, {51, 1}, {62, 2}})
        board[sq] = code;
    s.state["board"] = board;
    s.state["last"] = {44, 35};
    s.state["captured_pieces"] = {-1, -1, 1, -1, -1, -1, 1, 1};
    s.state["turn"] = 2;
    s.target = {30, 28};
    s.selected = 21;
    return s;
}

QImage TableBoardSample::render(QSize size, const QColor &page, int hovered)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // draw() leaves the area around the board untouched, so the page colour has to be there first.
    image.fill(page);
    TableBoard board;
    board.resize(size);
    // The board only borrows the sample and is gone before this call returns.
    board.game = this;
    board.hovered = hovered;
    QPainter p(&image);
    board.draw(p);
    return image;
}
