/*
 * Drives a TableBoard over sample positions with real mouse clicks and hand-fed time steps, then
 * checks which cells it reports and how pieces fly. A Rig joins the board to its sample by
 * pointer, so a test edits the sample and the board sees the change on its next call. For
 * animation the order matters: a first sync_checkers records the position, a later one compares
 * the changed sample with that record and starts a flight, and advance moves it on. Elapsed
 * seconds are passed in by the test, so no real clock is involved in the timings.
 */
#include "app/shell/fonts.h"
#include "table/table_board.h"
#include "table/chess_rules.h"
#include "table/table_board_samples.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// A board of a given size over a sample, the way the table screen holds one.
struct Rig {
    TableBoardSample src;
    TableBoard board;
    // Raised through the pointer held by Counter in the three-landing test; the other tests leave
    // it at zero.
    int refreshed = 0;

    explicit Rig(TableBoardSample sample, QSize size = {400, 480}) : src(std::move(sample))
    {
        // The board keeps a pointer to src, so src must stay in place as long as the board is
        // used.
        board.game = &src;
        board.resize(size);
        board.show();
    }
    // Takes a cell as seen on the screen, counted row by row, not a state index; the two differ
    // once the board is flipped. At 400 x 480 a cell is 49.5 wide, so displayed 10 (row 1, column
    // 2) gives x = 2 + 2.5 * 49.5 = 125 and y = 42 + 1.5 * 49.5 = 116 after truncation. Sudoku
    // passes n = 9.
    QPoint centre(int displayed, int n = 8) const
    {
        const QRect sq = board.square();
        const double u = sq.width() / double(n);
        return QPoint(int(sq.left() + (displayed % n + 0.5) * u), int(sq.top() + (displayed / n + 0.5) * u));
    }
    // The spy lives for one click, so the list holds the cells of this press alone and is empty
    // when the board ignored it.
    QList<int> presses(const QPoint &at)
    {
        QSignalSpy spy(&board, &TableBoard::cell_pressed);
        QTest::mouseClick(&board, Qt::LeftButton, {}, at);
        QList<int> out;
        for (const auto &args : spy)
            out << args.at(0).toInt();
        return out;
    }
};

json empty_board()
{
    json b = json::array();
    for (int i = 0; i < 64; ++i)
        b.push_back(0);
    return b;
}

// Starts from the kings sample for its rules, then drops its captured pieces, targets and
// selection, which belong to another position.
TableBoardSample draughts(const json &board, const json &last)
{
    TableBoardSample s = TableBoardSample::draughts_kings();
    s.state["board"] = board;
    s.state["last"] = last;
    s.state["captured_pieces"] = json::array();
    s.target.clear();
    s.selected = -1;
    return s;
}

} // namespace

TEST(TableBoardInput, SquareAndPressesInStateIndices)
{
    Rig chess(TableBoardSample::chess_start(), {400, 480});
    EXPECT_EQ(chess.board.square(), QRect(2, 42, 396, 396));
    EXPECT_EQ(chess.presses(chess.centre(0)), QList<int>{0});
    EXPECT_EQ(chess.presses(chess.centre(63)), QList<int>{63});
    // Flipping turns the board by half a circle: displayed cell d reports 63 - d, so 10 becomes
    // 53. The hover index further down follows the same rule.
    chess.src.flip = true;
    EXPECT_EQ(chess.presses(chess.centre(0)), QList<int>{63});
    EXPECT_EQ(chess.presses(chess.centre(10)), QList<int>{53});
    // The strips above and below the board take no cell presses.
    EXPECT_TRUE(chess.presses(QPoint(100, 20)).isEmpty());
    EXPECT_TRUE(chess.presses(QPoint(100, 460)).isEmpty());
    QTest::mouseMove(&chess.board, chess.centre(0));
    EXPECT_EQ(chess.board.hovered, 63);

    Rig sudoku(TableBoardSample::sudoku_mid_game(), {400, 400});
    EXPECT_EQ(sudoku.board.square(), QRect(2, 2, 396, 396));
    EXPECT_EQ(sudoku.presses(sudoku.centre(80, 9)), QList<int>{80});
    // Open help still lets presses through but stops hovering, while a pause blocks the presses
    // themselves.
    sudoku.src.help_open = true;
    EXPECT_EQ(sudoku.presses(sudoku.centre(40, 9)), QList<int>{40});
    QTest::mouseMove(&sudoku.board, sudoku.centre(41, 9));
    EXPECT_EQ(sudoku.board.hovered, -1);
    sudoku.src.help_open = false;
    sudoku.src.paused = true;
    EXPECT_TRUE(sudoku.presses(sudoku.centre(40, 9)).isEmpty());
    QSignalSpy right(&sudoku.board, &TableBoard::cell_pressed);
    sudoku.src.paused = false;
    QTest::mouseClick(&sudoku.board, Qt::RightButton, {}, sudoku.centre(40, 9));
    EXPECT_TRUE(right.isEmpty());
}

TEST(TableBoardInput, TooSmallBoardsDrawAndReportNothing)
{
    // The strips take 42 px above and 42 below, so a height of 84 leaves a square with no side.
    Rig thin(TableBoardSample::chess_start(), {200, 84});
    EXPECT_EQ(thin.board.square().width(), 0);
    EXPECT_TRUE(thin.presses(QPoint(100, 42)).isEmpty());
    // Here the width runs out: 4 px are used up by the 2 px margins on both sides.
    Rig narrow(TableBoardSample::sudoku_mid_game(), {4, 300});
    EXPECT_TRUE(narrow.presses(QPoint(2, 150)).isEmpty());
    QImage image(4, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // QImage shares pixels until one side is written to, so painting into image leaves this copy
    // white.
    QImage before = image;
    QPainter p(&image);
    narrow.board.draw(p);
    p.end();
    EXPECT_EQ(image, before);
}

TEST(TableBoardAnimation, ThreeLandingCaptureLandsAfterThreeSteps)
{
    // A white man at 58 takes 49, 33 and 19, landing on 40, 26 and 12.
    json before = empty_board();
    before[58] = 1;
    before[49] = -1;
    before[33] = -1;
    before[19] = -1;
    json after = empty_board();
    after[12] = 1;
    Rig rig(draughts(before, json::array()));
    rig.board.sync_checkers();
    EXPECT_FALSE(rig.board.animating()); // the first position shows at once

    // A sample that counts refresh calls, which is how the test sees that the board reports the
    // end of a flight exactly once.
    struct Counter : TableBoardSample {
        int *count;
        void refresh() override { ++*count; }
    };
    Counter counting;
    // Assigns just the base part: counting takes over the position while keeping its own refresh
    // override, and count has to be set separately.
    static_cast<TableBoardSample &>(counting) = rig.src;
    counting.count = &rig.refreshed;
    rig.board.game = &counting;
    counting.state["board"] = after;
    // The starting square comes first, then each landing; the taken squares are not listed.
    counting.state["last"] = {58, 40, 26, 12};
    rig.board.sync_checkers();
    ASSERT_TRUE(rig.board.animating());
    EXPECT_EQ(rig.board.moving_piece, 1);
    EXPECT_EQ(rig.board.moving_board[58], 0);
    // The taken men stay until the piece has arrived.
    EXPECT_EQ(rig.board.moving_board[49], -1);
    EXPECT_EQ(rig.board.moving_board[19], -1);

    rig.board.advance(0.11); // half of the first step: half the way by smoothstep
    auto mid = rig.board.flight();
    ASSERT_TRUE(mid);
    const QPointF a = rig.centre(58), b = rig.centre(40);
    EXPECT_NEAR(mid->centre.x(), (a.x() + b.x()) / 2, 1.0);
    EXPECT_NEAR(mid->centre.y(), (a.y() + b.y()) / 2, 1.0);
    // A step lasts 0.22 s, so three take 0.66 s. The total is now 0.64 s, still in flight and not
    // yet refreshed; the next 0.03 s brings it to 0.67 s and ends it.
    rig.board.advance(0.53);
    EXPECT_TRUE(rig.board.animating());
    EXPECT_EQ(rig.refreshed, 0);
    rig.board.advance(0.03);
    EXPECT_FALSE(rig.board.animating());
    EXPECT_EQ(rig.refreshed, 1);

    // What is shown at the end is the new state, drawn as a fresh board would.
    TableBoardSample fresh = counting;
    QImage shown(400, 480, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::black);
    QPainter p(&shown);
    rig.board.draw(p);
    p.end();
    EXPECT_EQ(shown, fresh.render({400, 480}, Qt::black));
}

TEST(TableBoardAnimation, CrownedMidChainFliesOnAsAKing)
{
    // A white man at 33 lands on 19, then on 1 in the last row, then flies on.
    json before = empty_board();
    before[33] = 1;
    json after = empty_board();
    after[28] = 2;
    Rig rig(draughts(before, json::array()));
    rig.board.sync_checkers();
    rig.src.state["board"] = after;
    rig.src.state["last"] = {33, 19, 1, 28};
    rig.board.sync_checkers();
    ASSERT_TRUE(rig.board.animating());
    // With steps of 0.22 s the three times fall into the first, second and third step. The man
    // reaches square 1 at 0.44 s, so the sample at 0.5 s is the first to show a king.
    const std::pair<double, int> steps[] = {{0.1, 1}, {0.3, 1}, {0.5, 2}};
    double at = 0;
    for (const auto &[time, piece] : steps) {
        // advance takes the time passed since the last call, so the absolute times are turned into
        // differences.
        rig.board.advance(time - at);
        at = time;
        ASSERT_TRUE(rig.board.flight()) << time;
        EXPECT_EQ(rig.board.flight()->piece, piece) << time;
    }
    // Without crowning the man stays a man all the way.
    rig.src.state["rules"]["kings"] = false;
    // The piece is worked out from the rules at each flight call, so the change shows at once
    // without restarting the animation.
    EXPECT_EQ(rig.board.flight()->piece, 1);
}

TEST(TableBoardAnimation, ExtendedChainAnimatesOnlyTheNewLanding)
{
    json start = empty_board();
    start[58] = 1;
    start[49] = -1;
    start[33] = -1;
    Rig rig(draughts(start, json::array()));
    rig.board.sync_checkers();
    // The player has entered the first landing: shown done, and animated.
    rig.src.path = {58, 40};
    rig.board.sync_checkers();
    EXPECT_EQ(rig.board.moving_path, (std::vector<int>{58, 40}));
    // One landing needs 0.22 s, so this flight is over before the path grows.
    rig.board.advance(0.3);
    // One more landing: the piece flies only from 40.
    rig.src.path = {58, 40, 26};
    rig.board.sync_checkers();
    EXPECT_EQ(rig.board.moving_path, (std::vector<int>{40, 26}));
    // An undo empties the animation and the shown board: no flight afterwards.
    rig.board.moving_path.clear();
    // With no shown board the next sync is like the first one: it takes the position as it is and
    // has nothing to fly from.
    rig.board.shown_board.clear();
    rig.src.path = json::array();
    rig.board.sync_checkers();
    EXPECT_FALSE(rig.board.animating());
}

TEST(TableBoardAnimation, AChessMoveAnimatesAndSudokuNever)
{
    Rig rig(TableBoardSample::chess_start());
    rig.board.sync_checkers();
    EXPECT_FALSE(rig.board.animating());
    json s = rig.src.state;
    // apply changes its argument in place, so the move is made on a copy and src gets the finished
    // state in one assignment.
    ASSERT_TRUE(ChessRules::apply(s, 1, {{"path", {52, 36}}}));
    rig.src.state = s;
    rig.board.sync_checkers();
    EXPECT_TRUE(rig.board.animating());
    EXPECT_EQ(rig.board.moving_path, (std::vector<int>{52, 36}));
    // Sudoku has nothing to animate.
    Rig sudoku(TableBoardSample::sudoku_mid_game());
    sudoku.board.sync_checkers();
    EXPECT_TRUE(sudoku.board.shown_board.empty());
}
