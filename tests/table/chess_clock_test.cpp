/*
 * Drives ChessClock with a hand-moved time source and a fake screen, so no test waits for real
 * time. Each fixture test puts a game state into the fake, attaches the clock with setup, adds
 * milliseconds to now and then calls settle, tick, report or reset. In local play the clock writes
 * the time used into the state's own record; online it leaves the record alone and only computes
 * what to show from the last reported snapshot. The counters in the fake tell which actions the
 * clock asked of the screen.
 */
#include "chess_test_fen.h"
#include "table/chess_clock.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using json = nlohmann::json;

namespace {

// A screen as the clock sees it, with counters for what the clock asks of it.
struct FakeGame : ChessClock::Game {
    std::string mode_ = "solo";
    json state_;
    bool background_ = false;
    bool pending_ = false;
    int stops = 0, saves = 0, refreshes = 0, redraws = 0;

    std::string mode() const override { return mode_; }
    // Returned by reference, so what the clock charges or concludes lands in state_, where the
    // tests read it.
    json &state() override { return state_; }
    bool background() const override { return background_; }
    bool pending() const override { return pending_; }
    void stop_job() override { ++stops; }
    bool save_progress() override { ++saves; return true; }
    void refresh() override { ++refreshes; }
    void redraw_board() override { ++redraws; }
};

json timed(const char *fen, int64_t white, int64_t black)
{
    json state = chess_state_from_fen(fen);
    // Times are in milliseconds, with White at index 0 and Black at index 1, while the clock's own
    // calls number the sides 1 and 2.
    state["clock"] = {{"remaining", {white, black}}, {"increment", 0}};
    return state;
}

class ChessClockTest : public ::testing::Test {
protected:
    int64_t now = 1000;
    FakeGame game;
    QObject owner;
    // The lambda reads now at each call, so adding to now is all a test does to let time pass.
    ChessClock clock{[this] { return now; }};

    void start(json state)
    {
        // The state goes in before setup, which stamps the current time. A loop can therefore call
        // start again for each case without charging the time that earlier cases added to now.
        game.state_ = std::move(state);
        clock.setup(&game, &owner);
    }
};

const char *const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

} // namespace

TEST(ChessClockInitial, PresetBecomesTheClockRecord)
{
    struct Case {
        json options;
        json expected;
    };
    // Seconds become milliseconds, fractions included: 1.5 s gives 1500. A base time that is zero,
    // negative, not a number or absent means an untimed game, shown by an empty object, even if an
    // increment is given.
    const Case cases[] = {
        {{{"time_seconds", 300}, {"increment_seconds", 5}}, {{"remaining", {300000, 300000}}, {"increment", 5000}}},
        {{{"time_seconds", 60}}, {{"remaining", {60000, 60000}}, {"increment", 0}}},
        {{{"time_seconds", 1.5}, {"increment_seconds", 0.5}}, {{"remaining", {1500, 1500}}, {"increment", 500}}},
        {{{"time_seconds", 0}, {"increment_seconds", 5}}, json::object()},
        {{{"time_seconds", -10}}, json::object()},
        {{{"time_seconds", "300"}}, json::object()},
        {json::object(), json::object()},
        {json(nullptr), json::object()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChessClock::initial(c.options), c.expected) << c.options.dump();
}

// One settlement after `advance` ms, under each condition that charges or not.
TEST_F(ChessClockTest, SettleChargesTheSideToMoveOnlyInLivePlayAtTheDevice)
{
    struct Case {
        const char *name;
        json state;
        const char *mode;
        bool pending, background;
        int64_t advance;
        bool fell;
        json remaining;     // null: no clock record
        const char *outcome;
        json timeout;       // null: not set
    };
    json over = timed(kStart, 60000, 60000);
    over["outcome"] = "1";
    // When a flag falls, the time left stops at zero (1000 ms less 4000 gives 0, not -3000) and
    // timeout names the side that ran out. The opponent wins only with material that could mate: a
    // lone king or a lone bishop against a bare king draws, but a knight wins while the other side
    // still has a pawn. The row with -50 moves time backwards, which must not add any time.
    const Case cases[] = {
        {"white charged", timed(kStart, 60000, 60000), "solo", false, false, 1500, false, {58500, 60000}, "", nullptr},
        {"black charged", timed("4k3/8/8/8/8/8/8/4K3 b - - 0 1", 60000, 60000), "local", false, false, 700, false,
         {60000, 59300}, "", nullptr},
        {"not below zero", timed(kStart, 300, 60000), "solo", false, false, -50, false, {300, 60000}, "", nullptr},
        {"online", timed(kStart, 60000, 60000), "online", false, false, 1500, false, {60000, 60000}, "", nullptr},
        {"untimed", chess_state_from_fen(kStart), "solo", false, false, 1500, false, nullptr, "", nullptr},
        {"colour pending", timed(kStart, 60000, 60000), "solo", true, false, 1500, false, {60000, 60000}, "", nullptr},
        {"background", timed(kStart, 60000, 60000), "solo", false, true, 1500, false, {60000, 60000}, "", nullptr},
        {"game over", over, "solo", false, false, 1500, false, {60000, 60000}, "1", nullptr},
        {"flag, lone king cannot mate", timed("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1000, 5000), "solo", false, false,
         4000, true, {0, 5000}, "draw", 1},
        {"flag, knight mates beside a pawn", timed("4k3/8/2n5/8/8/8/4P3/4K3 w - - 0 1", 1000, 5000), "solo", false,
         false, 1000, true, {0, 5000}, "2", 1},
        {"flag, bishop alone cannot mate", timed("4k3/8/2b5/8/8/8/8/4K3 w - - 0 1", 1000, 5000), "solo", false, false,
         1000, true, {0, 5000}, "draw", 1},
        {"flag, black loses to a queen", timed("4k3/8/8/8/8/8/8/3QK3 b - - 0 1", 5000, 10), "local", false, false, 11,
         true, {5000, 0}, "1", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        game.mode_ = c.mode;
        game.pending_ = c.pending;
        game.background_ = c.background;
        start(c.state);
        now += c.advance;
        EXPECT_EQ(clock.settle(), c.fell);
        // The stamp follows now even when nothing is charged. If it stayed behind, the next
        // settlement would charge the skipped time after all.
        EXPECT_EQ(clock.stamp, now);
        EXPECT_EQ(game.state_.value("clock", json::object()).value("remaining", json()), c.remaining);
        EXPECT_EQ(game.state_["outcome"], c.outcome);
        EXPECT_EQ(game.state_.value("timeout", json()), c.timeout);
        EXPECT_EQ(game.state_.value("clock", json::object()).value("increment", json(0)), 0); // never credited here
    }
}

TEST_F(ChessClockTest, TimeNotChargedIsLostForGood)
{
    start(timed(kStart, 60000, 60000));
    // Settling while pending uses up these 5000 ms without charging them, so only the following
    // 1000 ms come off: 60000 becomes 59000.
    game.pending_ = true;
    now += 5000;
    clock.settle();
    game.pending_ = false;
    now += 1000;
    clock.settle();
    EXPECT_EQ(game.state_["clock"]["remaining"], json({59000, 60000}));

    // A long time away with no tick at all: the focus return resets the stamps.
    game.background_ = true;
    now += 600000;
    game.background_ = false;
    // Without this reset the next settlement would see 600250 ms and White's flag would fall. With
    // it only the last 250 ms count, which leaves 58750.
    clock.reset();
    now += 250;
    clock.settle();
    EXPECT_EQ(game.state_["clock"]["remaining"], json({58750, 60000}));
}

TEST_F(ChessClockTest, OnlineCountsDownFromTheLastSnapshot)
{
    game.mode_ = "online";
    json state = timed(kStart, 30000, 40000);
    state["clock"]["running"] = true;
    start(state);
    now += 2500;
    // The shown time is the snapshot less the time since it arrived, 30000 - 2500, and only for
    // the side to move. Black's value stays as reported.
    EXPECT_EQ(clock.remaining(1), 27500);
    EXPECT_EQ(clock.remaining(2), 40000);
    clock.tick();
    EXPECT_EQ(game.state_["clock"]["remaining"], json({30000, 40000})); // nothing charged locally

    // The next room state: the server's value, counted from its arrival.
    game.state_["clock"]["remaining"] = {29000, 40000};
    clock.report(2);
    EXPECT_EQ(clock.remaining(1), 29000);
    // More time passes than White has left, so the result is held at zero.
    now += 40000;
    EXPECT_EQ(clock.remaining(1), 0);

    // With the clock stopped or the game decided, the reported value is shown as it stands,
    // although 40000 ms have passed since it arrived.
    game.state_["clock"]["running"] = false;
    EXPECT_EQ(clock.remaining(1), 29000);
    game.state_["clock"]["running"] = true;
    game.state_["outcome"] = "2";
    EXPECT_EQ(clock.remaining(1), 29000);
    game.state_["clock"] = json::object();
    EXPECT_EQ(clock.remaining(1), 0);
}

TEST_F(ChessClockTest, OnlineOnlyANewReportMovesTheCountdownBack)
{
    game.mode_ = "online";
    json state = timed(kStart, 30000, 40000);
    state["clock"]["running"] = true;
    start(state);
    clock.report(5);
    // The steps share one clock and run in order, so each expected value builds on the one before.
    // A focus return or a repeat of revision 5 leaves the countdown at 27000. Revision 6 restarts
    // it at 30000 although its times are unchanged, and different times restart it even under the
    // same revision.
    struct Step {
        const char *what;
        std::function<void()> happen;
        int64_t white;   // shown for white afterwards
    } steps[] = {
        {"time passes", [&] { now += 3000; }, 27000},
        {"the window gets its focus back", [&] { clock.reset(); }, 27000},
        {"the same room again", [&] { clock.report(5); }, 27000},
        {"more time", [&] { now += 1000; }, 26000},
        {"a new revision with the same times", [&] { clock.report(6); }, 30000},
        {"time passes", [&] { now += 500; }, 29500},
        {"the same revision with other times", [&] { game.state_["clock"]["remaining"] = {29400, 40000}; clock.report(6); }, 29400},
        {"the clock stops", [&] { now += 700; game.state_["clock"]["running"] = false; clock.report(7); }, 29400},
    };
    for (const Step &s : steps) {
        s.happen();
        EXPECT_EQ(clock.remaining(1), s.white) << s.what;
        EXPECT_EQ(clock.remaining(2), 40000) << s.what;
    }
}

TEST_F(ChessClockTest, TickRedrawsOnlyWhenTheShownClockChanges)
{
    start(timed(kStart, 21500, 60000));
    struct Step {
        int64_t advance;
        bool redraw;
    };
    // Seconds are rounded up, so 21400 ms still shows 22 and 21000 ms shows 21. The colour changes
    // below 20000 ms, which is why a single millisecond can need a redraw while the number stays
    // 20.
    const Step steps[] = {
        {0, true},     // first time shown: 22 s
        {100, false},  // 21.4 s still shows 22
        {400, true},   // 21.0 s shows 21
        {900, false},  // 20.1 s
        {100, true},   // 20.0 s shows 20, not yet low
        {1, true},     // 19.999 s: still 20, now in the warning colour
        {998, false},  // 19.001 s
        {1, true},     // 19 s
    };
    int expected = 0;
    for (const Step &s : steps) {
        now += s.advance;
        clock.tick();
        // The redraw counter is never cleared, so the expected value is a running total.
        expected += s.redraw ? 1 : 0;
        EXPECT_EQ(game.redraws, expected) << "after " << s.advance;
    }
    EXPECT_EQ(game.stops + game.saves + game.refreshes, 0);
}

TEST_F(ChessClockTest, FlagFallInTickStopsSavesAndRefreshesOnce)
{
    start(timed("4k3/8/8/8/8/8/8/3QK3 b - - 0 1", 5000, 150));
    // This first tick draws the clock and accounts for one of the two redraws expected below.
    clock.tick();
    // 200 ms exceed Black's 150, so the next tick drops the flag and asks for one stop, one save
    // and one refresh. The outcome is then set, and the later tick finds nothing left to charge or
    // draw.
    now += 200;
    clock.tick();
    EXPECT_EQ(game.state_["outcome"], "1");
    EXPECT_EQ(game.stops, 1);
    EXPECT_EQ(game.saves, 1);
    EXPECT_EQ(game.refreshes, 1);
    EXPECT_EQ(game.redraws, 2);
    now += 200;
    clock.tick();
    EXPECT_EQ(game.saves, 1);
    EXPECT_EQ(game.redraws, 2);
}

TEST_F(ChessClockTest, UntimedGameIsNeverDrawnAndShowsZero)
{
    start(chess_state_from_fen(kStart));
    for (int i = 0; i < 5; ++i) {
        now += 1000;
        clock.tick();
    }
    EXPECT_EQ(game.redraws, 0);
    EXPECT_EQ(clock.remaining(1), 0);
    EXPECT_EQ(clock.remaining(2), 0);
    // Without a clock record no shown value is ever stored, so the ticks have nothing to compare
    // or redraw.
    EXPECT_FALSE(clock.shown_clock.has_value());
}

TEST_F(ChessClockTest, MalformedClockChargesNothing)
{
    // In turn: one entry missing, a string, a fraction, and a record that is no object. Each must
    // stay exactly as it was, be shown as zero and drop no flag, although 5000 ms pass.
    const json bad[] = {json({{"remaining", {1000}}}), json({{"remaining", {"a", 1000}}}),
                        json({{"remaining", {1.5, 1000}}}), json("x")};
    for (const json &record : bad) {
        json state = chess_state_from_fen(kStart);
        state["clock"] = record;
        start(state);
        now += 5000;
        EXPECT_FALSE(clock.settle()) << record.dump();
        EXPECT_EQ(game.state_["clock"], record);
        EXPECT_EQ(clock.remaining(1), 0);
    }
}

TEST_F(ChessClockTest, SetupStartsOneTickTimerOwnedByTheScreen)
{
    auto screen = std::make_unique<QObject>();
    game.state_ = timed(kStart, 60000, 60000);
    now = 5000;
    clock.setup(&game, screen.get());
    // A second setup on the same screen must not leave two timers running. The timer is a child of
    // the screen object, which is how findChildren can count it.
    clock.setup(&game, screen.get());
    const auto timers = screen->findChildren<QTimer *>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers.front()->isActive());
    EXPECT_EQ(timers.front()->interval(), 100);
    EXPECT_EQ(clock.stamp, 5000);
    EXPECT_EQ(clock.snapshot_stamp, 5000);
    // The screen goes first; the clock outlives its timer without harm.
    screen.reset();
}
