#include "traffic_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

using nlohmann::json;

TEST(TrafficBoard, SpriteFramesFollowTheLaneChange)
{
    const struct { double phase, current, target; bool turns; const char *motion; int frame; } cases[] = {
        {0.0, 2.0, 2.0, true, "drive", 0},
        {0.26, 2.0, 2.0, true, "drive", 5},       // 20 frames a second of phase
        {1.25, 2.0, 2.01, true, "drive", 1},      // 25 mod 24; a gap of 0.01 is no turn
        {-0.03, 1.0, 1.0, true, "drive", 23},     // before zero the loop runs backward into 23
        {0.0, 2.0, 3.0, true, "right", 0},        // a whole lane to go: the change begins
        {0.0, 2.5, 3.0, true, "right", 12},       // half way
        {0.0, 2.98, 3.0, true, "right", 23},      // nearly there
        {0.0, 1.0, 0.0, true, "left", 0},
        {0.0, 0.25, 0.0, true, "left", 17},
        {0.0, 3.0, 0.0, true, "left", 0},         // farther than a lane still starts at 0
        {0.5, 0.0, 1.0, false, "drive", 10},      // the police car never turns
    };
    for (const auto &c : cases) {
        const TrafficBoard::Sprite s = TrafficBoard::sprite_frame(c.phase, c.current, c.target, c.turns);
        EXPECT_EQ(s.motion.toStdString(), c.motion) << c.current << " → " << c.target;
        EXPECT_EQ(s.frame, c.frame) << c.current << " → " << c.target << " at " << c.phase;
    }
}

TEST(TrafficBoard, TheStickArmsOnceAPushAndGivesTheThrottle)
{
    TrafficWindow w;
    TrafficGame *g = w.play();
    ASSERT_TRUE(g && g->road);
    TrafficBoard *road = g->road;
    QSignalSpy lanes(road, &TrafficBoard::lane_requested);
    const QPointF o(120, 400);
    road->press(o, 3);
    EXPECT_EQ(road->holder, 3);
    EXPECT_TRUE(road->lane_armed);
    road->press(o + QPointF(10, 0), 4);   // a second finger does not take it over
    EXPECT_EQ(road->holder, 3);
    road->drag(o + QPointF(27, 0), 3);    // 0.6 of the radius
    ASSERT_EQ(lanes.count(), 1);
    EXPECT_EQ(lanes.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(road->lane_armed);
    road->drag(o + QPointF(200, 0), 3);   // held further: still one change, the stick at length 1
    EXPECT_EQ(lanes.count(), 1);
    EXPECT_DOUBLE_EQ(road->stick.x(), 1.0);
    road->drag(o + QPointF(12, 0), 3);    // 0.27: not yet back in the middle
    road->drag(o + QPointF(30, 0), 3);
    EXPECT_EQ(lanes.count(), 1);
    road->drag(o + QPointF(10, 0), 3);    // 0.22 re-arms
    EXPECT_TRUE(road->lane_armed);
    road->drag(o + QPointF(-27, 0), 3);
    ASSERT_EQ(lanes.count(), 2);
    EXPECT_EQ(lanes.at(1).at(0).toInt(), -1);

    // Pushed up is gas, down is brake; a stick near the middle leaves the keys in charge.
    road->drag(o + QPointF(0, -22.5), 3);
    EXPECT_NEAR(g->throttle(), 0.5, 1e-9);
    road->drag(o + QPointF(0, 45), 3);
    EXPECT_NEAR(g->throttle(), -1.0, 1e-9);
    g->held_keys = {Qt::Key_W};
    road->drag(o + QPointF(0, 3), 3);     // 0.067 of the radius
    EXPECT_EQ(g->throttle(), 1.0);
    g->held_keys = {Qt::Key_W, Qt::Key_S};
    EXPECT_EQ(g->throttle(), 0.0);
    g->held_keys = {Qt::Key_Down};
    EXPECT_EQ(g->throttle(), -1.0);

    road->release(4);                     // another finger's release leaves it held
    EXPECT_EQ(road->holder, 3);
    road->release(3);
    EXPECT_EQ(road->holder, TrafficBoard::NOBODY);
    EXPECT_EQ(road->stick, QPointF());

    // While the race is held every pointer event only resets the stick.
    road->press(o, TrafficBoard::MOUSE);
    road->drag(o + QPointF(20, 0), TrafficBoard::MOUSE);
    g->toggle_pause();
    road->drag(o + QPointF(40, 0), TrafficBoard::MOUSE);
    EXPECT_EQ(road->holder, TrafficBoard::NOBODY);
    EXPECT_EQ(road->stick, QPointF());
    road->press(o, 5);
    EXPECT_EQ(road->holder, TrafficBoard::NOBODY);
    EXPECT_EQ(lanes.count(), 2);
}

TEST(TrafficBoard, TheRoadIsAtMost720PixelsWideAndCentred)
{
    TrafficWindow w;
    TrafficGame *g = w.play();
    ASSERT_TRUE(g && g->road);
    TrafficBoard board(g);
    board.resize(1000, 600);
    const QRectF r = board.road_rect();
    EXPECT_EQ(r, QRectF(140, 0, 720, 600));
    EXPECT_DOUBLE_EQ(board.verge(), 720 * 0.018);
    EXPECT_NEAR(board.lane_width(), (720 - 2 * 720 * 0.018) / 4, 1e-9);
    EXPECT_DOUBLE_EQ(board.vehicle_side(), 128.0);
    board.resize(300, 600);
    EXPECT_EQ(board.road_rect(), QRectF(0, 0, 300, 600));
    EXPECT_DOUBLE_EQ(board.verge(), 5.4);
    EXPECT_NEAR(board.vehicle_side(), (300 - 10.8) / 4 * 1.18, 1e-9);
}

// The road drawn on a pool thread and copied back is the road drawn in place,
// pixel for pixel: at both pixel ratios, onto both kinds of picture it is drawn
// apart for, away from the picture's corner, under a clip that is no rectangle,
// and on wide boards whose road stops short of the edges. Where the copy could
// differ, the road is drawn in place.
TEST(TrafficBoard, TheRoadDrawnApartIsTheRoadDrawnInPlace)
{
    TrafficWindow w;
    TrafficGame *g = w.play();
    ASSERT_TRUE(g && g->road);
    // Mid-scroll, so the lane markings start part way into a pixel; and after twelve
    // frames of a thirtieth, which leaves their edges a hair's breadth short of
    // whole pixels.
    double frames = 0;
    for (int i = 0; i < 12; ++i)
        frames += 1.0 / 30;
    g->visual["time"] = 12.345;
    const auto RGB = QImage::Format_RGB32, PREMULTIPLIED = QImage::Format_ARGB32_Premultiplied;
    const struct {
        QSize size;
        double ratio;
        QImage::Format format;
        QPoint offset;
        bool holed;
        bool apart;
    } cases[] = {
        {{402, 700}, 1, RGB, {}, false, true},
        {{402, 700}, 2, PREMULTIPLIED, {}, false, true},
        {{402, 700}, 1, PREMULTIPLIED, {3, 5}, true, true},
        {{374, 662}, 1, PREMULTIPLIED, {14, 116}, false, true},
        {{402, 700}, 2, RGB, {3, 5}, true, true},
        {{1000, 600}, 1, RGB, {}, false, true},    // the road from 140 to 860
        {{1001, 600}, 1, RGB, {}, false, false},   // from 140.5: in place
        {{1001, 600}, 2, RGB, {}, false, true},    // 281 pixels in: whole again
        {{402, 700}, 1.5, RGB, {}, false, false},
        {{402, 700}, 1, QImage::Format_ARGB32, {}, false, false},
    };
    for (const double scroll : {3.2171, frames})
    for (const auto &c : cases) {
        g->visual["road_scroll"] = scroll;
        TrafficBoard board(g);
        board.resize(c.size);
        ASSERT_TRUE(board.sheets_loaded());
        const auto picture = [&](bool apart) {
            board.road_on_pool = apart;
            board.road_layer = QImage();
            QImage image((c.size + QSize(c.offset.x(), c.offset.y())) * c.ratio, c.format);
            image.setDevicePixelRatio(c.ratio);
            image.fill(QColor(0x33, 0x66, 0x99));
            QRegion region(board.rect());
            if (c.holed)
                region -= QRect(50, 80, 120, 90);
            board.render(&image, c.offset, region);
            return image;
        };
        const QImage in_place = picture(false);
        const QImage apart = picture(true);
        const QString where = QStringLiteral("%1x%2 at %3, scrolled %4")
                                  .arg(c.size.width())
                                  .arg(c.size.height())
                                  .arg(c.ratio)
                                  .arg(scroll);
        EXPECT_EQ(!board.road_layer.isNull(), c.apart) << qPrintable(where);
        int differing = 0;
        for (int y = 0; y < in_place.height(); ++y)
            for (int x = 0; x < in_place.width(); ++x)
                differing += in_place.pixel(x, y) != apart.pixel(x, y);
        EXPECT_EQ(differing, 0) << qPrintable(where);
    }
}

// The first board of a run gets its pictures from a worker, on the main thread's
// event loop; every later board shares the same decoded sheets at once.
TEST(TrafficBoard, TheSheetsArriveWhileTheRaceIsShownAndStayForTheNextBoard)
{
    TrafficWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    TrafficGame *g = w.game();
    ASSERT_TRUE(g && g->road);
    QElapsedTimer waited;
    waited.start();
    while (!g->road->sheets_loaded() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(g->road->sheets_loaded());
    EXPECT_EQ(g->road->sheets.size(), 27);

    TrafficBoard next(g);
    EXPECT_TRUE(next.sheets_loaded());
    ASSERT_EQ(next.sheets.size(), 27);
    for (auto it = next.sheets.constBegin(); it != next.sheets.constEnd(); ++it)
        EXPECT_EQ(it->constBits(), g->road->sheets.value(it.key()).constBits()) << qPrintable(it.key());
}
