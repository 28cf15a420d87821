#include "nufets_fixture.h"

#include "games/nufets/nufets_art.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <future>

#include <cmath>

using nlohmann::json;

namespace {

json with_bird(int slot, int type, int limit, const char *outcome)
{
    json s{{"rules_version", 3}, {"difficulty", 0}, {"queue", {type, 0, 1, 2, 3, 0}},
           {"slots", {-1, -1, -1, -1, -1, -1, -1, -1}}, {"limits", {900, 900, 900, 900}},
           {"next", 1}, {"actions", 1}, {"outcome", outcome}};
    s["slots"][size_t(slot)] = 0;
    s["limits"][size_t(slot / 2)] = limit;
    return s;
}

struct NufetsBoardTest : ::testing::Test {
    NufetsWindow w;
    NufetsGame *game = nullptr;
    NufetsBoard *board = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(w.click("Mode_solo"));
        game = w.game();
        ASSERT_TRUE(game);
        board = game->board;
        ASSERT_TRUE(board);
        ASSERT_TRUE(wait_for_pictures(game));
    }
    QPoint seat_point(int slot) const { return (board->foot(slot) - QPointF(0, 24)).toPoint(); }
};

} // namespace

TEST_F(NufetsBoardTest, GeometryFollowsTheTreeAndTheTrunk)
{
    const QRectF a = board->area();
    EXPECT_LE(a.width(), 490);
    EXPECT_DOUBLE_EQ(a.center().x(), board->width() / 2.0);
    EXPECT_DOUBLE_EQ(board->tree_height(), board->height() - 94.0);
    const QRectF source = board->forest_source();
    const double k = a.width() / source.width();
    EXPECT_NEAR(source.height() * k, a.height(), 0.5);
    for (int b = 0; b < 4; ++b) {
        const QPointF root = board->pivot(b);
        EXPECT_DOUBLE_EQ(root.y(), board->tree_height() * (0.22 + 0.2 * b));
        // The root sits on the trunk's edge: between the widest and narrowest rows.
        const double picture_x = source.left() + (root.x() + NufetsBoard::side(b) * 2 - a.left()) / k;
        if (b % 2 == 0)
            EXPECT_TRUE(picture_x >= 407 && picture_x <= 423) << picture_x;
        else
            EXPECT_TRUE(picture_x >= 542 && picture_x <= 555) << picture_x;
        EXPECT_NEAR(board->limb_width(b), std::abs((b % 2 ? a.right() - 9 : a.left() + 9) - root.x()) + 3, 1e-9);
    }
    // Seats hit from their anchors; the tray takes the bottom 77 px.
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(board->hit(board->foot(s) - QPointF(0, 24)), s);
    EXPECT_EQ(board->hit(QPointF(a.left() + 1, 2)), -1);
    EXPECT_DOUBLE_EQ(board->tray().top(), board->height() - 77.0);
    EXPECT_DOUBLE_EQ(board->next_feet().y(), board->tray().top() + 65);
    EXPECT_LT(board->nuf_width(0), board->nuf_width(3));
}

TEST_F(NufetsBoardTest, AnOverloadedBranchSnapsThenSpringsToItsCap)
{
    // 300 g against 200 g on the right branch 1: ratio 1.5.
    game->state = with_bird(2, 3, 200, "awake");
    board->reset_motion();
    EXPECT_NEAR(board->angles[1], 0.108, 1e-12);
    EXPECT_DOUBLE_EQ(board->meter_values[1], 1.0);
    for (int i = 0; i < 600; ++i)
        board->advance(1.0 / 60);
    EXPECT_NEAR(board->angles[1], 0.117, 1e-4);
    // The same on a left branch, negated.
    game->state = with_bird(0, 3, 200, "awake");
    board->reset_motion();
    EXPECT_NEAR(board->angles[0], -0.108, 1e-12);
    for (int i = 0; i < 600; ++i)
        board->advance(1.0 / 60);
    EXPECT_NEAR(board->angles[0], -0.117, 1e-4);
}

TEST_F(NufetsBoardTest, ReducedMotionFollowsAtOnce)
{
    w.m.settings["reduced_motion"] = true;
    game->state = with_bird(2, 3, 200, "awake");
    board->reset_motion();
    board->advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(board->angles[1], 0.117);
    board->animate(4, QPointF());
    EXPECT_DOUBLE_EQ(board->flight, NufetsBoard::FLIGHT_REDUCED);
}

TEST_F(NufetsBoardTest, TheHoverRingWarnsExactlyWhenTheBranchWouldWake)
{
    // On normal the heavy bird weighs 300 at a trunk, 510 at a tip.
    game->state = json{{"rules_version", 3}, {"difficulty", 1}, {"queue", {3, 0, 1, 2, 3, 0}},
                       {"slots", {-1, -1, -1, -1, -1, -1, -1, -1}}, {"limits", {300, 509, 900, 900}},
                       {"next", 0}, {"actions", 0}, {"outcome", ""}};
    EXPECT_FALSE(board->would_wake(0));
    EXPECT_TRUE(board->would_wake(3));
    EXPECT_FALSE(board->would_wake(2));
    EXPECT_TRUE(board->would_wake(1));
    game->state["limits"][0] = 299;
    EXPECT_TRUE(board->would_wake(0));
    EXPECT_EQ(game->state["next"], 0);
}

TEST_F(NufetsBoardTest, TapsAndDragsWithTheMouse)
{
    const json fresh = game->state;
    // A tap on bare sky changes nothing.
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(board->area().left() + 3, 3));
    EXPECT_EQ(game->state, fresh);
    // A tap on an empty seat seats the next bird.
    const int first = solving_seats(game->state)[0];
    QTest::mouseClick(board, Qt::LeftButton, {}, seat_point(first));
    EXPECT_EQ(game->state["next"], 1);
    EXPECT_GT(board->flight, 0);
    // Taps during the flight do nothing.
    QTest::mouseClick(board, Qt::LeftButton, {}, seat_point(first == 0 ? 1 : 0));
    EXPECT_EQ(game->state["next"], 1);
    land(game);
    // Tap the seated bird to select it, then tap an empty seat to move it there.
    QTest::mouseClick(board, Qt::LeftButton, {}, seat_point(first));
    EXPECT_EQ(board->selected, first);
    int empty = -1;
    for (int s = 0; s < 8 && empty < 0; ++s) {
        json copy = game->state;
        if (s != first && NufetsRules::place(copy, s, first) && NufetsRules::outcome(copy) != "awake")
            empty = s;
    }
    ASSERT_GE(empty, 0);
    QTest::mouseClick(board, Qt::LeftButton, {}, seat_point(empty));
    EXPECT_EQ(game->state["slots"][size_t(empty)], 0);
    EXPECT_EQ(game->state["slots"][size_t(first)], -1);
    EXPECT_EQ(game->state["next"], 1);
    land(game);
    // A drag from the tray released on an occupied seat changes nothing and clears the selection.
    const json before = game->state;
    const QPoint tray = board->tray().center().toPoint();
    QTest::mousePress(board, Qt::LeftButton, {}, tray);
    EXPECT_TRUE(board->dragging);
    QTest::mouseMove(board, seat_point(empty));
    QTest::mouseRelease(board, Qt::LeftButton, {}, seat_point(empty));
    EXPECT_EQ(game->state, before);
    EXPECT_FALSE(board->dragging);
    EXPECT_EQ(board->selected, -1);
}

TEST_F(NufetsBoardTest, OneFingerSeatsABird)
{
    QPointingDevice *screen = QTest::createTouchDevice();
    const int first = solving_seats(game->state)[0];
    QTest::touchEvent(board, screen).press(0, seat_point(first));
    QTest::touchEvent(board, screen).release(0, seat_point(first));
    EXPECT_EQ(game->state["next"], 1);
    EXPECT_EQ(board->finger, -1);
    land(game);
    // A second finger pressed while the first is tracked is not followed.
    QTest::touchEvent(board, screen).press(0, board->tray().center().toPoint());
    EXPECT_EQ(board->finger, 0);
    QTest::touchEvent(board, screen).stationary(0).press(1, seat_point(first == 0 ? 1 : 0));
    EXPECT_EQ(board->finger, 0);
    QTest::touchEvent(board, screen).release(0, board->tray().center().toPoint()).stationary(1);
    QTest::touchEvent(board, screen).release(1, seat_point(first == 0 ? 1 : 0));
    EXPECT_EQ(game->state["next"], 1);
}

// Reductions start from halvings made with the pictures, on the thread that
// loaded them; each must be the picture halved step by step as it is drawn
// at, then scaled once, whatever size is asked for.
TEST(NufetsArtTest, ReductionsFromTheKeptHalvingsMatchHalvingAfresh)
{
    NufetsArt::prepare_ahead();
    ASSERT_TRUE(NufetsArt::ready());
    const struct {
        const char *name;
        QImage image;
        QSize size;
    } cases[] = {
        {"forest, phone board", NufetsArt::forest(), {409, 640}},
        {"forest, small board", NufetsArt::forest(), {196, 300}},
        {"forest, tablet board: no halving", NufetsArt::forest(), {498, 780}},
        {"branch", NufetsArt::branch(), {155, 35}},
        {"branch, thinner than any halving kept", NufetsArt::branch(), {20, 5}},
        {"plaque", NufetsArt::plaque(), {104, 32}},
        {"bird", NufetsArt::sprites()[3], {61, 61}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage step = c.image;
        while (step.width() > c.size.width() * 2 && step.height() > c.size.height() * 2)
            step = step.scaled(step.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage want = step.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage got = NufetsArt::scaled(c.image, c.size);
        ASSERT_EQ(got.size(), c.size);
        EXPECT_TRUE(got == want);
    }
}

// The first frame at a size makes its reductions side by side and draws the
// forest on another thread, without the shared cache: the pictures must be the
// ones a frame drawing them one by one would get.
TEST(NufetsArtTest, ReductionsMadeAheadOrOnAnotherThreadMatchTheKeptOnes)
{
    NufetsArt::prepare_ahead();
    ASSERT_TRUE(NufetsArt::ready());
    const struct {
        const char *name;
        QImage image;
        QSize size;
    } cases[] = {
        {"forest, phone board", NufetsArt::forest(), {411, 643}},
        {"forest, tablet board", NufetsArt::forest(), {500, 783}},
        {"branch", NufetsArt::branch(), {157, 36}},
        {"bird", NufetsArt::sprites()[1], {57, 57}},
    };
    const auto drawn = [](const QImage &image, QSize size) {
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        NufetsArt::draw(p, image, QRectF(0, 0, size.width(), size.height()));
        return out;
    };
    std::vector<std::pair<QImage, QSize>> wanted;
    for (const auto &c : cases)
        wanted.emplace_back(c.image, c.size);
    NufetsArt::reduce_all(wanted);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage step = c.image;
        while (step.width() > c.size.width() * 2 && step.height() > c.size.height() * 2)
            step = step.scaled(step.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage want = step.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_TRUE(NufetsArt::scaled(c.image, c.size) == want) << "made ahead, side by side";
        const QImage here = drawn(c.image, c.size);
        const QImage there = std::async(std::launch::async, [&] {
                                 const NufetsArt::Uncached alone;
                                 return drawn(c.image, c.size);
                             }).get();
        EXPECT_TRUE(here == there) << "drawn on another thread without the cache";
    }
}

namespace {

// Counts the paint events a widget receives from the event loop.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// The first board of a run is shown before its pictures are in: a plain night
// where the forest goes, nothing of the tree, the plaques or the birds. Once
// they arrive, the window as the event loop paints it shows exactly what a
// board made after them draws.
TEST(NufetsBoardPictures, TheFirstBoardShowsItsLoadingLookThenWhatAFreshBoardShows)
{
    // Straight to the game, as a rebuilt window opens it: the board starts the load itself.
    GameWindow w;
    w.start(QSize(402, 860), {});
    w.m.selected_game = "nufets";
    w.m._start_game("solo");
    auto *game = qobject_cast<NufetsGame *>(w.m.table_game.data());
    ASSERT_TRUE(game && game->board);
    NufetsBoard *board = game->board;
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage early = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!game->loading())
        GTEST_SKIP() << "the pictures were in before the first frame";
    const QRect area = board->area().toAlignedRect().intersected(early.rect());
    ASSERT_GT(area.width(), 300);
    int other = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            other += early.pixel(x, y) != QColor(0x16, 0x2b, 0x30).rgb();
    EXPECT_EQ(other, 0) << "the loading look is one plain colour";
    // Nor is a tap on a board the player cannot see yet taken.
    QTest::mouseClick(board, Qt::LeftButton, {}, (board->foot(0) - QPointF(0, 24)).toPoint());
    if (game->loading()) {
        EXPECT_EQ(game->state["next"], 0) << "a tap while loading places no bird";
    }

    ASSERT_TRUE(wait_for_pictures(game));
    // What the event loop paints in the window, without a grab drawing it afresh.
    const auto painted = [&w, area](QWidget *what) {
        PaintCount count;
        what->installEventFilter(&count);
        QElapsedTimer waited;
        waited.start();
        while (count.paints == 0 && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        what->removeEventFilter(&count);
        EXPECT_GT(count.paints, 0) << "painted by the event loop";
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(w.m.winId()).toImage();
        return window.copy(QRect(what->mapTo(&w.m, area.topLeft()), area.size())).convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = painted(board);

    // A board made now, in the same place, in the same motion.
    auto *fresh = new NufetsBoard(game, game);
    fresh->angles = board->angles;
    fresh->speeds = board->speeds;
    fresh->meter_values = board->meter_values;
    fresh->elapsed = board->elapsed;
    fresh->setGeometry(board->geometry());
    board->hide();
    fresh->show();
    const QImage made = painted(fresh);
    ASSERT_EQ(shown.size(), made.size());
    EXPECT_TRUE(shown == made) << "the arrived pictures draw as on a board made after them";
    EXPECT_FALSE(shown == early.copy(area)) << "the forest replaces the loading look";
}
