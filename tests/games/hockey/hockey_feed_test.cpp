/*
 * Checks how snapshots of an online match are accepted, buffered and played back. receive either
 * takes a message into the caller's state and the feed's buffer or refuses it and leaves both
 * alone; puck then advances a drawing clock, counted in ticks of 1/120 s, and interpolates between
 * buffered snapshots. The tests pass arrival times and elapsed seconds themselves, so nothing
 * depends on a real clock.
 */
#include "games/hockey/hockey_feed.h"

#include <gtest/gtest.h>

#include <vector>

using nlohmann::json;

namespace {

struct Snap {
    const char *room;
    int round;
    int seq;
    int score0 = 0;
    bool paused = false;
    double puck_y = 0.85;
};

// Starts from the initial state and overrides a few fields, so a snapshot is valid unless a test
// damages it afterwards.
json message(const Snap &s)
{
    json state = HockeyRules::initial();
    state["seq"] = s.seq;
    state["score"] = json::array({s.score0, 0});
    state["paused"] = s.paused;
    state["puck"] = json::array({0.5, s.puck_y});
    // Through JSON text, as the client hands it over: every number a real.
    return json::parse(json{{"type", "rt_state"}, {"room", s.room}, {"round", s.round}, {"state", state}}.dump());
}

// Lists the sequence numbers from the oldest buffered snapshot to the newest.
std::vector<int> buffered(const HockeyFeed &f)
{
    std::vector<int> out;
    for (const json &s : f.snapshots)
        out.push_back(int(HockeyFeed::seq(s)));
    return out;
}

} // namespace

TEST(HockeyFeed, TheBufferKeepsOneRoundInOrder)
{
    struct Case {
        const char *name;
        std::vector<Snap> arriving;
        std::vector<int> buffer;
        int state_seq;
        double render_tick;
    } cases[] = {
        {"in order", {{"r", 2, 10}, {"r", 2, 11}, {"r", 2, 12}}, {10, 11, 12}, 12, 1},
        {"an older one is dropped", {{"r", 2, 10}, {"r", 2, 12}, {"r", 2, 11}}, {10, 12}, 12, 1},
        {"a duplicate is taken, not buffered again", {{"r", 2, 10}, {"r", 2, 11}, {"r", 2, 11}}, {10, 11}, 11, 1},
        {"another room", {{"r", 2, 10}, {"x", 2, 11}}, {10}, 10, 1},
        {"another round", {{"r", 2, 10}, {"r", 3, 11}}, {10}, 10, 1},
        {"a goal starts the buffer anew", {{"r", 2, 10}, {"r", 2, 11}, {"r", 2, 12, 1}}, {12}, 12, 3},
        {"a hold starts it anew", {{"r", 2, 10}, {"r", 2, 11}, {"r", 2, 12, 0, true}}, {12}, 12, 3},
    };
    // The first snapshot puts the drawing clock nine ticks behind itself, and later ones leave it
    // there: 10, 11, 12 give 10 - 9 = 1. When a goal or a hold empties the buffer, the clock is
    // set again from the snapshot that caused it: 12 - 9 = 3.
    for (const Case &c : cases) {
        HockeyFeed f;
        f.online_round = 2;
        json state;
        qint64 now = 100;
        for (const Snap &s : c.arriving)
            f.receive(state, json("r"), message(s), now += 10);
        EXPECT_EQ(buffered(f), c.buffer) << c.name;
        EXPECT_EQ(int(HockeyFeed::seq(state)), c.state_seq) << c.name;
        EXPECT_DOUBLE_EQ(f.render_tick, c.render_tick) << c.name;
    }
}

TEST(HockeyFeed, AtMost32AreKeptAndAGoalIsReported)
{
    HockeyFeed f;
    f.online_round = 1;
    json state;
    for (int seq = 1; seq <= 40; ++seq)
        f.receive(state, json("r"), message({"r", 1, seq}), seq);
    EXPECT_EQ(f.snapshots.size(), 32u);
    // Of 1 to 40 the newest 32 remain, so the oldest is 40 - 32 + 1 = 9.
    EXPECT_EQ(HockeyFeed::seq(f.snapshots.front()), 9);
    const HockeyFeed::Taken goal = f.receive(state, json("r"), message({"r", 1, 41, 1}), 41);
    EXPECT_TRUE(goal.taken);
    EXPECT_TRUE(goal.score_changed);
}

TEST(HockeyFeed, HostileSnapshotsKeepThePreviousState)
{
    HockeyFeed f;
    f.online_round = 1;
    json state;
    f.receive(state, json("r"), message({"r", 1, 5}), 10);
    // Each message breaks one thing: a puck coordinate that is text, a score above the seven goals
    // that end a match, a wrong message type, and JSON that is not an object at all.
    json bad = message({"r", 1, 6});
    bad["state"]["puck"] = json::array({"x", 0});
    json deep = message({"r", 1, 7});
    deep["state"]["score"] = json::array({12, 0});
    json wrong_type = message({"r", 1, 8});
    wrong_type["type"] = "rt_input";
    for (const json &m : {bad, deep, wrong_type, json("text"), json()})
        EXPECT_FALSE(f.receive(state, json("r"), m, 20).taken) << m.dump();
    EXPECT_EQ(HockeyFeed::seq(state), 5);
    // The refused messages came at 20, but the recorded arrival stays that of the last accepted
    // one.
    EXPECT_EQ(f.snapshot_at, 10);
}

TEST(HockeyFeed, ThePuckIsDrawnBetweenSnapshotsNineStepsBehind)
{
    HockeyFeed f;
    f.online_round = 1;
    json state;
    f.receive(state, json("r"), message({"r", 1, 100, 0, false, 0.80}), 1);
    f.receive(state, json("r"), message({"r", 1, 110, 0, false, 0.90}), 2);
    // 100 - 9 = 91; the second snapshot extends the buffer without moving the clock.
    EXPECT_DOUBLE_EQ(f.render_tick, 91);
    // Clock at 91, before the first snapshot: the first puck.
    EXPECT_NEAR(f.puck(state, 0).y, 0.80, 1e-12);
    // 14 steps later (105): half way between the two.
    EXPECT_NEAR(f.puck(state, 14.0 / 120).y, 0.85, 1e-12);
    // Never ahead of the newest snapshot.
    EXPECT_NEAR(f.puck(state, 1.0).y, 0.90, 1e-12);
    EXPECT_DOUBLE_EQ(f.render_tick, 110);
}

TEST(HockeyFeed, SilenceOverASecondMeansTheLinkIsDown)
{
    HockeyFeed f;
    // A feed that has never received a snapshot counts as silent.
    EXPECT_TRUE(f.silent(5000));
    f.online_round = 1;
    json state;
    f.receive(state, json("r"), message({"r", 1, 1}), 5000);
    // Exactly 1000 ms is still in time; the link counts as down from 1001 ms.
    EXPECT_FALSE(f.silent(6000));
    EXPECT_TRUE(f.silent(6001));
    // The puck stays where the last snapshot put it.
    EXPECT_NEAR(f.puck(state, 2.0).y, 0.85, 1e-12);
    // A snapshot again brings the link back.
    f.receive(state, json("r"), message({"r", 1, 2}), 7000);
    EXPECT_FALSE(f.silent(7500));
}
