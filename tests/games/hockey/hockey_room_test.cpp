// The server's air-hockey room: the match stepped at 120 a second by the program's own
// rules, each seat steering its own paddle, a snapshot after every step, the match held
// while a player is missing, and goals and the end reported as room changes.
#include "games/hockey/hockey_room_protocol.h"
#include "online/room_protocol.h"

#include <gtest/gtest.h>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

// Steps until `done` or `limit` steps; the results of every step are summed up.
struct Steps {
    int steps = 0, snapshots = 0, changes = 0;
};
Steps run_steps(HockeyRoomSession &room, int limit, const std::function<bool()> &done = [] { return false; })
{
    Steps r;
    while (r.steps < limit && !done()) {
        const auto result = room.step();
        ++r.steps;
        r.snapshots += result.snapshot;
        r.changes += result.room_changed;
    }
    return r;
}

// A puck sent straight into seat 1's goal from just in front of it.
void shot_at_top_goal(json &state)
{
    state["puck"] = {0.5, 0.05};
    state["velocity"] = {0.0, -2.0};
    state["countdown"] = 0.0;
}

} // namespace

TEST(HockeyRoom, EveryStepIsASnapshotAndEachSeatSteersItsOwnPaddle)
{
    HockeyRoomSession room;
    EXPECT_DOUBLE_EQ(room.step_seconds(), 1.0 / 120.0);
    room.start_round(1, 2);
    EXPECT_FALSE(room.round_over());
    EXPECT_EQ(room.state()["paused"], false);
    room.input(1, 0.2, 0.3);   // seat 1 plays paddle 0, at the bottom: clamped to its half
    room.input(2, 1.4, 1.6);   // seat 2 plays paddle 1, at the top
    room.input(3, 0.5, 0.5);
    EXPECT_EQ(room.state()["targets"], json({{0.2, 0.94}, {0.925, 0.76}}));
    const Steps r = run_steps(room, 120);
    EXPECT_EQ(r.snapshots, 120);
    EXPECT_EQ(r.changes, 0);
    EXPECT_EQ(room.state()["seq"], 120);
    EXPECT_EQ(room.state_for(1), room.state_for(2)) << "nothing is hidden in air hockey";
    const Vec bottom = HockeyRules::vector(room.state()["paddles"][0]);
    EXPECT_NEAR(bottom.x, 0.2, 1e-9);
    EXPECT_NEAR(bottom.y, 0.94, 1e-9);
    EXPECT_EQ(room.command(1, "move", json::object()), "UNKNOWN-ACTION");
}

TEST(HockeyRoom, AMissingPlayerHoldsTheMatchUntilBothAreBack)
{
    HockeyRoomSession room;
    room.start_round(1, 2);
    run_steps(room, 240);   // past the countdown: the puck is moving
    const json before = room.state();
    room.seat_online(2, false);
    EXPECT_EQ(room.state()["paused"], true);
    const Steps held = run_steps(room, 120);
    EXPECT_EQ(held.snapshots, 120) << "snapshots keep coming, so the other player knows why";
    json now = room.state();
    EXPECT_EQ(now["seq"], before["seq"].get<int>() + 120);
    for (const char *key : {"puck", "velocity", "paddles", "score"})
        EXPECT_EQ(now[key], before[key]) << key;

    room.seat_online(2, true);
    EXPECT_EQ(room.state()["paused"], false);
    EXPECT_GE(room.state()["countdown"].get<double>(), 1.5) << "the puck waits again after the break";
    run_steps(room, 60);
    EXPECT_EQ(room.state()["puck"], before["puck"]) << "still counting down";

    room.seat_left(1);
    EXPECT_EQ(room.state()["paused"], true);
}

TEST(HockeyRoom, GoalsChangeTheRoomAndTheSeventhEndsTheMatch)
{
    HockeyRoomSession room;
    room.start_round(1, 2);
    for (int goal = 1; goal <= 7; ++goal) {
        shot_at_top_goal(room.state());
        const Steps r = run_steps(room, 30, [&] { return HockeyRules::score(room.state(), 0) == goal; });
        EXPECT_EQ(r.changes, 1) << goal;
    }
    EXPECT_TRUE(room.round_over());
    EXPECT_EQ(room.state()["outcome"], "X");
    EXPECT_EQ(room.scores()["X"], 1);
    const json end = room.state();
    const Steps after = run_steps(room, 60);
    EXPECT_EQ(after.changes, 0);
    EXPECT_EQ(room.scores()["X"], 1) << "counted once";
    EXPECT_EQ(room.state()["puck"], end["puck"]);

    // The next match starts from the beginning, and its steps go on counting upward.
    const long long seq = room.state()["seq"];
    room.start_round(2, 2);
    EXPECT_EQ(room.state()["score"], json({0, 0}));
    EXPECT_EQ(room.state()["seq"], seq);
    room.step();
    EXPECT_GT(room.state()["seq"].get<long long>(), seq);
}

TEST(HockeyRoom, TheRoomBookHoldsTheMatchWhileAMemberIsOffline)
{
    unsigned n = 0;
    RoomBook book([&n](unsigned bound) { return (n++ * 7u) % bound; });
    book.set_online("a", true);
    book.set_online("b", true);
    ASSERT_EQ(book.command("a", {{"action", "create"}, {"payload", {{"game", "hockey"}, {"visibility", "private"}}}}).error, "");
    const json room = book.view("a");
    ASSERT_EQ(book.command("b", {{"action", "join"}, {"payload", {{"invite", room["invite"]}}}}).error, "");
    EXPECT_TRUE(book.has_clocked_rooms());
    const RoomBook::Tick t = book.tick(0.1);
    EXPECT_EQ(t.snapshots.size(), 1u);
    EXPECT_NEAR(book.snapshot("b")["state"]["seq"].get<double>(), 12, 1) << "0.1 s at 120 steps a second";
    EXPECT_EQ(book.snapshot("b")["state"]["paused"], false);

    // An input of seat 2 moves the top paddle's target.
    EXPECT_TRUE(book.input("b", {{"room", room["id"]}, {"round", 1}, {"seq", 1}, {"x", 0.3}, {"y", 0.2}}));
    EXPECT_EQ(book.snapshot("a")["state"]["targets"][1], json({0.3, 0.2}));

    book.set_online("b", false);
    EXPECT_EQ(book.snapshot("a")["state"]["paused"], true);
    book.set_online("b", true);
    EXPECT_EQ(book.snapshot("a")["state"]["paused"], false);
}
