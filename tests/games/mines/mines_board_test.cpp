/*
 * Drives the mines board with synthetic mouse, touch and wheel input and checks what reaches the
 * game and what just moves the camera. The fixture opens a new window and game for each test;
 * input goes to the board, and the results are read from the world's tiles and meta or from the
 * board's centre and zoom. Holding times come from a clock that the test advances by hand, so
 * nothing waits. The last tests grab the board as an image and check its pixels.
 */
#include "mines_window.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

namespace {

// One device serves all tests. The press, moves and release of a gesture must come from the same
// device for Qt to join them into one touch.
QPointingDevice *touch_device()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// Cells are stored in chunks: chunk_at finds the chunk, and index gives the cell's place in that
// chunk's arrays. A bare cell coordinate must not be used as the index.
bool opened(MinesGame *g, Cell c)
{
    return g->world->tile(g->world->chunk_at(c))->opened[size_t(g->world->index(c))];
}

bool flagged(MinesGame *g, Cell c)
{
    return g->world->tile(g->world->chunk_at(c))->flags[size_t(g->world->index(c))];
}

// A delta of 120 is one notch of a usual wheel. The pixel delta is left empty, so the angle alone
// drives the zoom. sendEvent delivers at once, so the result can be checked on the next line.
void wheel(QWidget *w, QPoint at, int delta)
{
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

struct MinesBoardInput : ::testing::Test {
    MinesWindow w;
    MinesGame *g = nullptr;
    MinesBoard *b = nullptr;
    void SetUp() override
    {
        g = w.play("classic", "easy");
        ASSERT_TRUE(g);
        b = g->board;
        ASSERT_TRUE(b);
    }
};

} // namespace

TEST_F(MinesBoardInput, CameraMapsCellsBothWaysAndZoomsAboutItsAnchor)
{
    // The centre is in cell units, with cell 4 covering 4 up to 5, so 4.5 is its middle. A point
    // in the field is centre + (pixel - size / 2) / unit, and cell_at rounds down: (7.2, 1.9) is
    // cell (7, 1).
    b->center = QPointF(4.5, 4.5);
    b->zoom = 1.0;
    EXPECT_EQ(b->cell_at(QPointF(b->width() / 2.0, b->height() / 2.0)), (Cell{4, 4}));
    EXPECT_EQ(b->cell_at(b->screen(QPointF(7.2, 1.9))), (Cell{7, 1}));
    const QPointF anchor(30, 40);
    const QPointF under = b->center + (anchor - QPointF(b->width(), b->height()) / 2) / b->unit();
    // 5.0 and 0.1 lie outside the limits and stop at 2.2 and 0.6. The field point under the anchor
    // must hold still even then, so the centre has to follow the limited zoom and not the
    // requested one.
    for (double value : {1.7, 5.0, 0.1, 0.6, 2.2}) {
        b->set_zoom(value, anchor);
        EXPECT_GE(b->zoom, 0.6);
        EXPECT_LE(b->zoom, 2.2);
        const QPointF now = b->center + (anchor - QPointF(b->width(), b->height()) / 2) / b->unit();
        EXPECT_NEAR(now.x(), under.x(), 1e-9);
        EXPECT_NEAR(now.y(), under.y(), 1e-9);
    }
    // The unit stays within 24..42 px per zoom step whatever the width.
    MinesBoard narrow(nullptr), wide(nullptr);
    narrow.resize(120, 300);
    wide.resize(1600, 300);
    narrow.zoom = wide.zoom = 1.5;
    EXPECT_DOUBLE_EQ(narrow.unit(), 24 * 1.5);
    EXPECT_DOUBLE_EQ(wide.unit(), 42 * 1.5);
}

TEST_F(MinesBoardInput, MouseTapOpensRightButtonFlagsAndDragsPanWithoutMoving)
{
    QTest::mouseClick(b, Qt::RightButton, {}, centre_of(b, {0, 0}));
    EXPECT_TRUE(flagged(g, {0, 0}));
    EXPECT_FALSE(g->world->meta["started"].get<bool>());

    // Five pixels is still a tap; six pan.
    const QPoint at = centre_of(b, {4, 4});
    QTest::mousePress(b, Qt::LeftButton, {}, at);
    QTest::mouseMove(b, at + QPoint(5, 0));
    QTest::mouseRelease(b, Qt::LeftButton, {}, at + QPoint(5, 0));
    EXPECT_TRUE(g->world->meta["started"].get<bool>());
    EXPECT_TRUE(opened(g, {4, 4}));

    const QPointF before = b->center;
    const int actions = g->world->meta["actions"].get<int>();
    const QPoint from = centre_of(b, {8, 8});
    QTest::mousePress(b, Qt::LeftButton, {}, from);
    QTest::mouseMove(b, from + QPoint(-3, 0));
    QTest::mouseMove(b, from + QPoint(-6, 0));
    // The pan is measured from the press point, so the pixels spent on reaching the threshold
    // count too. Dragging 40 px left moves the centre right by 40 / unit.
    QTest::mouseMove(b, from + QPoint(-40, -20));
    QTest::mouseRelease(b, Qt::LeftButton, {}, from + QPoint(-40, -20));
    EXPECT_EQ(g->world->meta["actions"], actions);
    EXPECT_NEAR(b->center.x(), before.x() + 40 / b->unit(), 1e-9);
    EXPECT_NEAR(b->center.y(), before.y() + 20 / b->unit(), 1e-9);
}

TEST_F(MinesBoardInput, AFingerHeld450msFlagsAnd449msOpens)
{
    const struct {
        qint64 held;
        bool flag;
    } cases[] = {{449, false}, {450, true}, {1200, true}, {0, false}};
    // Each case on its own cell; the first reveal opens at least (4, 4)'s block.
    const Cell cells[] = {{4, 4}, {0, 8}, {8, 0}, {8, 8}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Cell c = cells[i];
        // An earlier reveal may have opened this cell as well, and then neither a flag nor an
        // opening could be seen on it.
        if (opened(g, c))
            continue;
        const QPoint at = centre_of(b, c);
        QTest::touchEvent(b, touch_device()).press(0, at);
        // The window's clock moves only here, between press and release, so the held time is exact
        // to the millisecond.
        w.clock_ms += cases[i].held;
        QTest::touchEvent(b, touch_device()).release(0, at);
        MinesWindow::flush();
        if (cases[i].flag)
            EXPECT_TRUE(flagged(g, c)) << cases[i].held;
        else
            EXPECT_TRUE(opened(g, c) || g->world->outcome() == "lost") << cases[i].held;
    }
}

TEST_F(MinesBoardInput, AFingerPansBeyondEightPixels)
{
    const QPoint at = centre_of(b, {4, 4});
    // Each statement sends one touch event, when its temporary sequence object is destroyed.
    // Points chained in one statement arrive together.
    QTest::touchEvent(b, touch_device()).press(0, at);
    QTest::touchEvent(b, touch_device()).move(0, at + QPoint(0, 8));
    QTest::touchEvent(b, touch_device()).release(0, at + QPoint(0, 8));
    EXPECT_TRUE(opened(g, {4, 4})) << "eight pixels is still a tap";

    const QPointF before = b->center;
    const int actions = g->world->meta["actions"].get<int>();
    QTest::touchEvent(b, touch_device()).press(0, at);
    QTest::touchEvent(b, touch_device()).move(0, at + QPoint(0, 9));
    QTest::touchEvent(b, touch_device()).move(0, at + QPoint(30, 9));
    QTest::touchEvent(b, touch_device()).release(0, at + QPoint(30, 9));
    EXPECT_EQ(g->world->meta["actions"], actions);
    EXPECT_NEAR(b->center.x(), before.x() - 30 / b->unit(), 1e-9);
    EXPECT_NEAR(b->center.y(), before.y() - 9 / b->unit(), 1e-9);
}

TEST_F(MinesBoardInput, APinchZoomsAboutItsMidpointAndLiftingOneFingerDoesNothing)
{
    b->zoom = 1.0;
    const QPoint a = centre_of(b, {2, 4}), c = centre_of(b, {6, 4});
    QTest::touchEvent(b, touch_device()).press(0, a);
    QTest::touchEvent(b, touch_device()).stationary(0).press(1, c);
    EXPECT_TRUE(b->pinching);
    EXPECT_FALSE(b->down) << "the second finger cancels the press";
    const QPointF mid = (QPointF(a) + QPointF(c)) / 2;
    const QPointF under = b->center + (mid - QPointF(b->width(), b->height()) / 2) / b->unit();
    // The zoom follows the ratio of the finger distances. With 42 px cells the fingers start 168
    // px apart and end at 208, a zoom of about 1.24. Both move equally far, so the midpoint stays
    // put.
    const QPoint a2 = a - QPoint(20, 0), c2 = c + QPoint(20, 0);
    QTest::touchEvent(b, touch_device()).move(0, a2).move(1, c2);
    const double expected = double(c2.x() - a2.x()) / double(c.x() - a.x());
    EXPECT_NEAR(b->zoom, expected, 1e-9);
    const QPointF now = b->center + (mid - QPointF(b->width(), b->height()) / 2) / b->unit();
    EXPECT_NEAR(now.x(), under.x(), 1e-9);
    EXPECT_NEAR(now.y(), under.y(), 1e-9);

    // One finger up: the other neither pans nor moves until all are up.
    const QPointF centre = b->center;
    QTest::touchEvent(b, touch_device()).stationary(0).release(1, c2);
    QTest::touchEvent(b, touch_device()).move(0, a2 + QPoint(50, 50));
    EXPECT_EQ(b->center, centre);
    QTest::touchEvent(b, touch_device()).release(0, a2 + QPoint(50, 50));
    EXPECT_FALSE(g->world->meta["started"].get<bool>());
    EXPECT_EQ(g->world->meta["actions"], 0);
    EXPECT_FALSE(b->pinching);

    // A huge spread stops at the largest zoom.
    QTest::touchEvent(b, touch_device()).press(0, a);
    QTest::touchEvent(b, touch_device()).stationary(0).press(1, a + QPoint(2, 0));
    // The distance grows from 2 to 300 px, a factor of 150, which the limit cuts to 2.2.
    QTest::touchEvent(b, touch_device()).stationary(0).move(1, a + QPoint(300, 0));
    EXPECT_DOUBLE_EQ(b->zoom, 2.2);
    QTest::touchEvent(b, touch_device()).release(0, a).release(1, a + QPoint(300, 0));
}

TEST_F(MinesBoardInput, TheWheelZoomsInWholeNotchesAboutThePointer)
{
    b->zoom = 1.0;
    const QPoint at(40, 60);
    const QPointF under = b->center + (QPointF(at) - QPointF(b->width(), b->height()) / 2) / b->unit();
    wheel(b, at, 60);
    EXPECT_DOUBLE_EQ(b->zoom, 1.0) << "half a notch does nothing yet";
    // The second half completes a notch, so the remainder is kept between events. A notch is a
    // factor of 1.12: two notches back from 1.12 give 1 / 1.12, and twenty more would fall far
    // below the lower limit of 0.6.
    wheel(b, at, 60);
    EXPECT_NEAR(b->zoom, 1.12, 1e-12);
    const QPointF now = b->center + (QPointF(at) - QPointF(b->width(), b->height()) / 2) / b->unit();
    EXPECT_NEAR(now.x(), under.x(), 1e-9);
    EXPECT_NEAR(now.y(), under.y(), 1e-9);
    wheel(b, at, -240);
    EXPECT_NEAR(b->zoom, 1.0 / 1.12, 1e-12);
    wheel(b, at, -120 * 20);
    EXPECT_DOUBLE_EQ(b->zoom, 0.6);
    // The screen's buttons zoom about the middle by 1.25 and 0.8.
    ASSERT_TRUE(w.click("MinesZoomIn"));
    EXPECT_NEAR(b->zoom, 0.75, 1e-12);
    ASSERT_TRUE(w.click("MinesZoomOut"));
    EXPECT_NEAR(b->zoom, 0.6, 1e-12);
}

TEST_F(MinesBoardInput, WhilePausedPressesDoNothingAndTheFieldIsHidden)
{
    ASSERT_TRUE(w.click("MinesPause"));
    ASSERT_TRUE(g->paused);
    EXPECT_EQ(g->status->text(), "Пауза");
    QTest::mouseClick(b, Qt::LeftButton, {}, centre_of(b, {4, 4}));
    QTest::mouseClick(b, Qt::RightButton, {}, centre_of(b, {4, 4}));
    const QPoint at = centre_of(b, {4, 4});
    QTest::touchEvent(b, touch_device()).press(0, at);
    QTest::touchEvent(b, touch_device()).release(0, at);
    wheel(b, at, 120);
    EXPECT_EQ(g->world->meta["actions"], 0);
    EXPECT_DOUBLE_EQ(b->zoom, 1.0);
    const QImage shot = b->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(0x192a34));
    ASSERT_TRUE(w.click("MinesPause"));
    QTest::mouseClick(b, Qt::LeftButton, {}, centre_of(b, {4, 4}));
    // Exactly one action shows that the presses made during the pause were dropped and not kept
    // for later.
    EXPECT_EQ(g->world->meta["actions"], 1);
}

TEST_F(MinesBoardInput, ALostFieldShowsItsMinesAndKeepsItsFlags)
{
    lay(*g->world, {"**.......", "........."});
    // Index 1 of the first chunk is cell (1, 0), the second of the two mines.
    g->world->tile({0, 0})->flags[1] = 1;
    g->choose({0, 0}, false);
    ASSERT_EQ(g->world->outcome(), "lost");
    EXPECT_EQ(g->status->text(), "Мина!");
    EXPECT_TRUE(w.button("MinesResult"));
    MinesWindow::flush();
    const QImage shot = b->grab().toImage();
    const auto pink = [&](Cell c) {
        const QPointF corner = b->screen(QPointF(c.x, c.y));
        // Samples the middle of the cell. Widget coordinates are used directly as image
        // coordinates, which holds at a device pixel ratio of 1.
        const QColor px = shot.pixelColor((corner + QPointF(b->unit() / 2, b->unit() / 2)).toPoint());
        return px.red() > 200 && px.green() < 180;
    };
    EXPECT_TRUE(pink({0, 0}));
    EXPECT_FALSE(pink({1, 0})) << "the flagged mine keeps its flag";
}

// The clue digits are drawn in the semibold font at their own size, so a digit
// fills a good half of its cell at every zoom, not the widget's small default.
TEST_F(MinesBoardInput, ClueDigitsAreDrawnAtTheirSizeAtEveryZoom)
{
    lay(*g->world, {"**.......", "........."});
    // (0, 1) touches two mines, (2, 1) one.
    MinesTilePtr t = g->world->tile({0, 0});
    // The cells are marked open directly in the tile, which avoids a real move and the further
    // cells it could open.
    t->opened[size_t(g->world->index({0, 1}))] = 1;
    t->opened[size_t(g->world->index({2, 1}))] = 1;
    const Cell clues[] = {{0, 1}, {2, 1}};
    for (double zoom : {0.6, 1.0, 2.2}) {
        b->zoom = zoom;
        b->center = QPointF(1.5, 1.5);
        MinesWindow::flush();
        const QImage shot = b->grab().toImage();
        const double s = b->unit();
        // The expected font size is 0.53 of the cell with a floor of 12. A cell of 92.4 px gives
        // 48 px, so the digit must be 29 to 48 px high; a cell of 14.4 px would give 7 and is
        // raised to 12.
        const int pixels = std::max(12, int(s * 0.53));
        for (const auto &clue : clues) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + " clue at " + std::to_string(clue.x));
            const QPoint corner = b->screen(QPointF(clue.x, clue.y)).toPoint();
            int top = -1, bottom = -1;
            // The 3 px margin keeps the cell's border out of the scan. top keeps the first light
            // row and bottom the last.
            for (int y = 3; y < int(s) - 3; ++y)
                for (int x = 3; x < int(s) - 3; ++x) {
                    const QPoint at = corner + QPoint(x, y);
                    if (!shot.rect().contains(at))
                        continue;
                    // The digits are light on a dark cell, their smoothed edges included.
                    if (shot.pixelColor(at).lightness() > 100) {
                        top = top < 0 ? y : top;
                        bottom = y;
                    }
                }
            ASSERT_GE(top, 0) << "no digit drawn";
            // A digit's height is about 0.71 of the font's pixel size.
            const int height = bottom - top + 1;
            EXPECT_GE(height, int(pixels * 0.62)) << "font " << pixels << " px in a " << s << " px cell";
            EXPECT_LE(height, pixels);
        }
    }
}
