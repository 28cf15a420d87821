/*
 * Sends synthetic touch and mouse events to the board and checks what they change in the match
 * state. Each test opens its own HockeyWindow and starts a mode with play, which detaches the
 * screen from the frame driver, so match time passes only in the test's own calls to frame.
 * Positions are written in rink units and turned into widget pixels by point; whole-pixel rounding
 * is why most targets are compared within 0.01. Drawing is checked through the paints counter, the
 * trail and the wind phase.
 */
#include "hockey_fixture.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

// Created on the first call and shared from then on, so successive touch sequences come from one
// device and a finger pressed in one can be held, moved or released in the next.
QPointingDevice *touchscreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// The event is delivered before sendEvent returns, so no flush is needed afterwards. The source
// argument lets a test pass the move off as one synthesized from a touch.
void mouse_move(QWidget *w, QPointF at, Qt::MouseEventSource source = Qt::MouseEventNotSynthesized)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier, source);
    QApplication::sendEvent(w, &e);
}

// Reads where a paddle has been asked to go, not where it is, so input can be checked without
// playing a frame.
Vec target(const HockeyGame *g, int seat)
{
    return HockeyRules::vector(g->state["targets"][size_t(seat)]);
}

} // namespace

TEST(HockeyBoard, TwoFingersAtOneDeviceEachTakeTheirOwnHalf)
{
    HockeyWindow w;
    HockeyGame *g = w.play("local");
    ASSERT_TRUE(g);
    HockeyBoard *b = g->board;
    ASSERT_TRUE(b);
    // The rink is 1.7 long with its middle at 0.85, so y = 1.3 lies in seat 0's half and y = 0.4
    // in seat 1's.
    const QPoint bottom = b->point({0.3, 1.3}).toPoint();
    const QPoint top = b->point({0.7, 0.4}).toPoint();
    // The touch event is sent when the temporary sequence is destroyed at the end of the
    // statement, so both presses arrive together.
    QTest::touchEvent(b, touchscreen()).press(0, bottom, b).press(1, top, b);
    HockeyWindow::flush();
    // touches maps a finger's id to the seat whose paddle it holds.
    EXPECT_EQ(b->touches.value(0), 0);
    EXPECT_EQ(b->touches.value(1), 1);
    EXPECT_NEAR(target(g, 0).x, 0.3, 0.01);
    EXPECT_NEAR(target(g, 1).x, 0.7, 0.01);
    EXPECT_EQ(g->state["paused"], false);

    // A third finger on a held half does nothing.
    QTest::touchEvent(b, touchscreen()).stationary(0).stationary(1).press(2, b->point({0.9, 1.5}).toPoint(), b);
    HockeyWindow::flush();
    EXPECT_FALSE(b->touches.contains(2));
    EXPECT_NEAR(target(g, 0).x, 0.3, 0.01);

    // Dragged fingers move both paddles at once, even across the line (the rules clamp).
    QTest::touchEvent(b, touchscreen())
        .move(0, b->point({0.6, 0.5}).toPoint(), b)
        .move(1, b->point({0.2, 0.3}).toPoint(), b)
        .stationary(2);
    HockeyWindow::flush();
    EXPECT_NEAR(target(g, 0).x, 0.6, 0.01);
    // The finger is at y = 0.5, beyond the middle; seat 0's target stops at 0.94, which is 0.09
    // short of the middle line at 0.85.
    EXPECT_DOUBLE_EQ(target(g, 0).y, 0.94);
    EXPECT_NEAR(target(g, 1).x, 0.2, 0.01);

    // A lifted finger frees its half for another.
    QTest::touchEvent(b, touchscreen()).release(0, b->point({0.6, 0.5}).toPoint(), b).stationary(1).stationary(2);
    HockeyWindow::flush();
    EXPECT_FALSE(b->touches.contains(0));
    QTest::touchEvent(b, touchscreen()).stationary(1).stationary(2).press(3, b->point({0.5, 1.6}).toPoint(), b);
    HockeyWindow::flush();
    // Seat 0 is also the default value of an int, so the fallback of -1 tells a missing finger
    // from one that holds seat 0.
    EXPECT_EQ(b->touches.value(3, -1), 0);
}

TEST(HockeyBoard, AloneAFingerInTheComputersHalfAndTheMouseThereDoNothing)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    HockeyBoard *b = g->board;
    QTest::touchEvent(b, touchscreen()).press(0, b->point({0.3, 0.4}).toPoint(), b);
    HockeyWindow::flush();
    EXPECT_TRUE(b->touches.isEmpty());
    // A new match waits paused until a paddle is moved, so the flag shows that the finger was
    // ignored.
    EXPECT_EQ(g->state["paused"], true);
    QTest::touchEvent(b, touchscreen()).release(0, b->point({0.3, 0.4}).toPoint(), b);
    HockeyWindow::flush();

    // The mouse moves only the bottom paddle, with no button held.
    // A mouse event made from a touch is not the mouse.
    mouse_move(b, b->point({0.2, 1.2}), Qt::MouseEventSynthesizedBySystem);
    EXPECT_EQ(g->state["paused"], true);
    mouse_move(b, b->point({0.2, 0.3}));
    // The pointer is in the computer's half, yet seat 0 still follows its x, while y is held at
    // the 0.94 limit.
    EXPECT_NEAR(target(g, 0).x, 0.2, 0.01);
    EXPECT_DOUBLE_EQ(target(g, 0).y, 0.94);
    EXPECT_EQ(g->state["targets"][1], json::array({0.5, 0.27}));
    EXPECT_EQ(g->state["paused"], false);
}

TEST(HockeyBoard, TheMouseAtOneDeviceMovesOnlyTheBottomPaddle)
{
    HockeyWindow w;
    HockeyGame *g = w.play("local");
    ASSERT_TRUE(g);
    HockeyBoard *b = g->board;
    mouse_move(b, b->point({0.8, 0.3}));
    EXPECT_NEAR(target(g, 0).x, 0.8, 0.01);
    EXPECT_EQ(g->state["targets"][1], json::array({0.5, 0.27}));
}

TEST(HockeyBoard, InputStopsWhileADialogIsOpen)
{
    HockeyWindow w;
    HockeyGame *g = w.play("local");
    ASSERT_TRUE(g);
    HockeyBoard *b = g->board;
    auto *dialog = new Modal(&w.m);
    dialog->title = "x";
    dialog->popup_centered();
    HockeyWindow::flush();
    g->move_paddle(0, {0.2, 1.2});
    // The refused move must not start the waiting match either.
    EXPECT_EQ(g->state["paused"], true);
    const json before = g->state;
    g->frame(0.1);
    // Comparing the whole state catches a change to the countdown, the paddles or the puck alike.
    EXPECT_EQ(g->state, before);
    dialog->dispose();
    HockeyWindow::flush();
    g->move_paddle(0, {0.2, 1.2});
    EXPECT_EQ(g->state["paused"], false);
    (void)b;
}

TEST(HockeyBoard, MappingRoundTripsAndTheRinkKeepsItsShape)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    HockeyBoard *b = g->board;
    const QRectF r = b->rink();
    // In rink units the width is 1 and the length 1.7, so the ratio must hold whatever the
    // widget's size.
    EXPECT_NEAR(r.height() / r.width(), 1.7, 1e-9);
    EXPECT_LE(r.right(), b->width() - 8 + 1e-9);
    EXPECT_LE(r.bottom(), b->height() - 8 + 1e-9);
    for (const Vec p : {Vec{0, 0}, Vec{1, 1.7}, Vec{0.3, 1.1}}) {
        const Vec back = b->world(b->point(p));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // Seat 0's end is at the bottom of the screen.
    EXPECT_GT(b->point({0.5, 1.43}).y(), b->point({0.5, 0.27}).y());
}

TEST(HockeyBoard, TrailOnlyWithMotionAndNeverWithReducedMotion)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    g->move_paddle(0, {0.5, 1.3});
    // Twenty frames of 0.1 s make 2 s, enough to outlast the 1.5 s countdown and set the puck
    // moving.
    for (int i = 0; i < 20; ++i)
        g->frame(0.1);
    ASSERT_EQ(g->state["countdown"].get<double>(), 0.0);
    EXPECT_TRUE(g->board->trail_shown());
    const double phase = g->board->wind_phase;
    g->frame(0.1);
    EXPECT_NE(g->board->wind_phase, phase);
    w.m.settings["reduced_motion"] = true;
    // No frame is played after the setting changes: the answer must follow it at once.
    EXPECT_FALSE(g->board->trail_shown());
}

TEST(HockeyBoard, ARestingRinkIsNotRedrawn)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    // A forced paint first, so that a pending first drawing is not counted against the resting
    // frames.
    g->board->repaint();
    HockeyWindow::flush();
    const int paints = g->board->paints;
    for (int i = 0; i < 10; ++i) {
        g->frame(1.0 / 60);
        HockeyWindow::flush();
    }
    EXPECT_EQ(g->board->paints, paints);
    // A change of the picture is drawn.
    g->move_paddle(0, {0.2, 1.3});
    g->frame(1.0 / 60);
    HockeyWindow::flush();
    EXPECT_GT(g->board->paints, paints);
}

TEST(HockeyBoard, TheCursorHidesOverTheRinkAndComesBackAsItWas)
{
    HockeyWindow w;
    HockeyGame *g = w.play("solo");
    ASSERT_TRUE(g);
    HockeyBoard *b = g->board;
    b->setCursor(Qt::CrossCursor);
    b->set_cursor_hidden(true);
    EXPECT_TRUE(b->cursor_hidden);
    EXPECT_EQ(b->cursor().shape(), Qt::BlankCursor);
    b->set_cursor_hidden(false);
    EXPECT_EQ(b->cursor().shape(), Qt::CrossCursor);
    // A cursor already hidden by someone else is left to them.
    b->setCursor(Qt::BlankCursor);
    b->set_cursor_hidden(true);
    // The flag records that the board itself did the hiding; while it is false there is no earlier
    // cursor to restore.
    EXPECT_FALSE(b->cursor_hidden);
    b->setCursor(Qt::ArrowCursor);
    // Leaving the tree shows the cursor again.
    b->set_cursor_hidden(true);
    g->stop();
    EXPECT_FALSE(b->cursor_hidden);
    EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
}
