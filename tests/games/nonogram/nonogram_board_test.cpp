/*
 * Sends synthetic mouse and wheel events to a real board widget and checks its geometry, zoom,
 * painting strokes and panning. Each test builds a Rig, whose fake owner holds the puzzle state;
 * the board calls back into that owner, and the tests read the cells and counters it kept. A
 * stroke needs its press, moves and release sent in that order, because the board keeps the open
 * stroke between events. Event positions come from the board's current geometry, so they follow
 * any zoom or pan made before they are worked out.
 */
#include "games/nonogram/nonogram_board.h"
#include "games/nonogram/nonogram_rules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

using nlohmann::json;

namespace {

// Stands in for the screen: keeps the cells and logs what the board asks.
struct FakeScreen : NonogramBoardOwner {
    int begun = 0, ended = 0;
    std::vector<std::pair<int, int>> painted;
    double zoom_asked = 0;
    // Null until the Rig has built the board; change_zoom checks for that.
    NonogramBoard *board = nullptr;

    FakeScreen(int w, int h)
    {
        picture = json{{"id", "f"}, {"pack", "a"}, {"width", w}, {"height", h},
                       {"rows", json(std::vector<std::string>(size_t(h), std::string(size_t(w), '0')))}};
        state = NonogramRules::initial(picture);
        clue_data = NonogramRules::all_clues(picture);
    }
    void begin_paint() override { ++begun; }
    void paint(int index, int value) override
    {
        // A repeated value is dropped, so painted lists real changes only.
        if (state["cells"][index] == value)
            return;
        state["cells"][index] = value;
        painted.push_back({index, value});
    }
    void end_paint() override { ++ended; }
    void change_zoom(double delta) override
    {
        // The board only asks for a zoom step; the owner adds it to the current zoom and hands the
        // sum back through set_zoom.
        zoom_asked = delta;
        if (board)
            board->set_zoom(board->zoom + delta);
    }
    bool line_matched(int, bool) override { return false; }
    // Cells are stored row by row: on a board 10 wide, (0, 1) is index 10.
    int cell(int x, int y) const { return state["cells"][y * picture["width"].get<int>() + x].get<int>(); }
};

// Owns the fake screen, the window and, through the window, the board. The window is declared
// after the screen, so it is destroyed first and takes the board with it while the board's owner
// still exists.
struct Rig {
    FakeScreen screen;
    QWidget window;
    NonogramBoard *board;

    Rig(int w, int h, QSize size = QSize(400, 400)) : screen(w, h)
    {
        window.resize(size);
        board = new NonogramBoard(&screen, &window);
        // Without this back pointer a wheel event would only be logged and the zoom would stay as
        // it was.
        screen.board = board;
        board->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        // Lets the pending show and resize events arrive before a test reads the geometry.
        QApplication::processEvents();
    }
    QPointF centre(int x, int y) const
    {
        // Read afresh on each call. With 10-pixel cells, column 3 gives an offset of 35 from the
        // grid's left edge.
        const auto g = board->geometry();
        return g.grid.topLeft() + QPointF((x + 0.5) * g.cell, (y + 0.5) * g.cell);
    }
    void press(QPointF at, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, board->mapToGlobal(at), b, b, Qt::NoModifier);
        QApplication::sendEvent(board, &e);
    }
    void move(QPointF at, Qt::MouseButton b = Qt::LeftButton)
    {
        // Qt reports no changed button for a move; the held one appears only in the buttons mask.
        QMouseEvent e(QEvent::MouseMove, at, board->mapToGlobal(at), Qt::NoButton, b, Qt::NoModifier);
        QApplication::sendEvent(board, &e);
    }
    // The target is a parameter so that a release can land on a widget other than the board.
    // sendEvent delivers straight to it, without the mouse grab a real press would set up.
    void release_on(QWidget *target, QPointF at, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
};

} // namespace

TEST(NonogramBoardGeometry, RulersReserveAndCentring)
{
    // 9 and 10 sit on either side of the size at which rulers appear.
    const struct { int w, h; bool rulers; } cases[] = {{9, 9, false}, {10, 10, true}, {5, 5, false}, {50, 40, true}};
    for (const auto &c : cases) {
        Rig rig(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const auto g = rig.board->geometry();
        EXPECT_EQ(g.ruler > 0, c.rulers);
        const double reserve = c.rulers ? 46 : 24;
        const QPoint s = rig.screen.clue_slots;
        // The tighter axis decides the cell size, rounded down to whole pixels. With one clue slot
        // on each side, 9 x 9 gives (400 - 24) / (9 + 1 + 0.35) = 36.3, so 36.
        EXPECT_EQ(rig.board->base_cell(), std::floor(std::min((400 - reserve) / (c.w + s.x() + 0.35), (400 - reserve) / (c.h + s.y() + 0.35))));
        // At zoom 1 every grid fits, so it is centred on both axes and no bar shows.
        EXPECT_NEAR(g.grid.center().x(), g.view.center().x(), 0.01);
        EXPECT_NEAR(g.grid.center().y(), g.view.center().y(), 0.01);
        rig.board->update_scrollbars();
        EXPECT_FALSE(rig.board->hbar->isVisible());
    }
}

TEST(NonogramBoardGeometry, ZoomKeepsTheCentreAndWheelStepsAreInverse)
{
    Rig rig(30, 30);
    rig.board->set_zoom(2.0);
    const auto g = rig.board->geometry();
    // The middle of the view measured in cells from the grid's corner; on a 30 x 30 grid the
    // centre is 15 on both axes.
    const QPointF centre = (g.view.center() - g.grid.topLeft()) / g.cell;
    EXPECT_NEAR(centre.x(), 15, 0.05);
    EXPECT_NEAR(centre.y(), 15, 0.05);
    rig.board->update_scrollbars();
    EXPECT_TRUE(rig.board->hbar->isVisible());
    const double before = rig.board->zoom;
    const QPointF at = rig.centre(3, 3);
    // One notch up and one down must cancel out, so a player can always get back to the zoom they
    // left.
    for (int delta : {120, -120}) {
        QWheelEvent e(at, rig.board->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rig.board, &e);
    }
    EXPECT_NEAR(rig.board->zoom, before, 1e-9);
    // Requests beyond either end are clamped to the limit, not refused.
    rig.board->set_zoom(100);
    EXPECT_DOUBLE_EQ(rig.board->zoom, rig.board->max_zoom());
    rig.board->set_zoom(0);
    EXPECT_DOUBLE_EQ(rig.board->zoom, rig.board->min_zoom());
}

TEST(NonogramBoardStrokes, StartingOnTheToolsValueUnmarks)
{
    Rig rig(10, 10);
    // The first cell already holds the value the tool would paint, which turns the whole stroke
    // into clearing: every cell it crosses goes to -1, whatever it held before.
    rig.screen.state["cells"][0] = 1;
    rig.screen.state["cells"][1] = 0;
    rig.press(rig.centre(0, 0));
    rig.move(rig.centre(2, 0));
    rig.release_on(rig.board, rig.centre(2, 0));
    EXPECT_EQ(rig.screen.cell(0, 0), -1);
    EXPECT_EQ(rig.screen.cell(1, 0), -1);   // the cross goes too
    EXPECT_EQ(rig.screen.cell(2, 0), -1);
    // From a crossed cell the fill tool fills, overwriting crosses.
    rig.screen.state["cells"][10] = 0;
    rig.screen.state["cells"][11] = 0;
    rig.press(rig.centre(0, 1));
    rig.move(rig.centre(1, 1));
    rig.release_on(rig.board, rig.centre(1, 1));
    EXPECT_EQ(rig.screen.cell(0, 1), 1);
    EXPECT_EQ(rig.screen.cell(1, 1), 1);
    EXPECT_EQ(rig.screen.ended, 2);
}

TEST(NonogramBoardStrokes, RightButtonCrossesWhateverTheTool)
{
    Rig rig(10, 10);
    rig.screen.tool = 2;
    rig.press(rig.centre(4, 4), Qt::RightButton);
    rig.release_on(rig.board, rig.centre(4, 4), Qt::RightButton);
    EXPECT_EQ(rig.screen.cell(4, 4), 0);
    // The same button on a cell that is already crossed clears it again.
    rig.press(rig.centre(4, 4), Qt::RightButton);
    rig.release_on(rig.board, rig.centre(4, 4), Qt::RightButton);
    EXPECT_EQ(rig.screen.cell(4, 4), -1);
}

TEST(NonogramBoardStrokes, AxisLockAndSkippedCells)
{
    Rig rig(10, 10);
    rig.press(rig.centre(1, 2));
    rig.move(rig.centre(2, 2));   // locks to row 2
    rig.move(rig.centre(4, 5));   // diagonal: stays on row 2
    rig.move(QPointF(2, 2));      // off the grid: nothing, the stroke stays open
    rig.move(rig.centre(8, 7));   // back in farther along: 5..8 filled, no gaps
    rig.release_on(rig.board, rig.centre(8, 7));
    for (int x = 1; x <= 8; ++x)
        EXPECT_EQ(rig.screen.cell(x, 2), 1) << x;
    // The pointer really was over rows 5 and 7, but the lock projects it onto row 2. This check
    // must come before the next stroke, which paints in row 5.
    for (int y : {5, 7})
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rig.screen.cell(x, y), -1);
    // A tie (equal steps across and down) locks to the row too.
    rig.press(rig.centre(0, 5));
    rig.move(rig.centre(1, 6));
    rig.release_on(rig.board, rig.centre(1, 6));
    EXPECT_EQ(rig.screen.cell(1, 5), 1);
    EXPECT_EQ(rig.screen.cell(1, 6), -1);
}

TEST(NonogramBoardStrokes, ReleaseOutsideCommitsAndAPressOutsideStartsNothing)
{
    Rig rig(10, 10);
    // Declared after the rig, so it is destroyed first and leaves its parent; otherwise the window
    // would try to delete an object on the stack.
    QWidget elsewhere(&rig.window);
    elsewhere.setGeometry(0, 0, 10, 10);
    rig.press(rig.centre(3, 3));
    // The board never receives this release itself, yet the stroke has to end and be committed.
    rig.release_on(&elsewhere, QPointF(1, 1));
    EXPECT_EQ(rig.screen.ended, 1);
    EXPECT_EQ(rig.board->pointer, -2);

    rig.press(QPointF(8, 8));   // the margin
    rig.move(rig.centre(5, 5));
    EXPECT_EQ(rig.screen.begun, 1);
    EXPECT_EQ(rig.screen.cell(5, 5), -1);
    rig.release_on(rig.board, rig.centre(5, 5));
    EXPECT_EQ(rig.screen.ended, 1);
}

TEST(NonogramBoardStrokes, SolvedPicturesPaintNothingButStillPan)
{
    Rig rig(30, 30);
    rig.screen.state["outcome"] = "solved";
    rig.press(rig.centre(1, 1));
    EXPECT_EQ(rig.screen.begun, 0);
    rig.release_on(rig.board, rig.centre(1, 1));
    rig.board->set_zoom(3);
    rig.board->pan = QPointF();
    // A zero step sends the pan just written through the board's own panning code, so the drag
    // below is measured from a settled position.
    rig.board->pan_by(QPointF());
    rig.press(rig.centre(5, 5), Qt::MiddleButton);
    rig.move(rig.centre(5, 5) - QPointF(40, 30), Qt::MiddleButton);
    // The release is at (0, 0), far from the last move, and the pan must still be -40, -30: only
    // moves shift the picture.
    rig.release_on(rig.board, QPointF(), Qt::MiddleButton);
    EXPECT_DOUBLE_EQ(rig.board->pan.x(), -40);
    EXPECT_DOUBLE_EQ(rig.board->pan.y(), -30);
}
