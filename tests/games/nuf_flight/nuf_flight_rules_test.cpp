#include "games/nuf_flight/nuf_flight_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;
using R = NufFlightRules;

namespace {

// A started flight at `y` with one obstacle, still in the air.
json flying(double y, json obstacles = json::array(), int difficulty = 1)
{
    json s = R::initial(7, difficulty);
    s["started"] = true;
    s["y"] = y;
    s["vy"] = 0.0;
    s["obstacles"] = obstacles;
    return s;
}

json obstacle(double x, double top, double bottom, bool passed = false)
{
    return {{"x", x}, {"gap_top", top}, {"gap_bottom", bottom}, {"passed", passed}};
}

} // namespace

TEST(NufFlightRules, TheCourseGeneratorIsTheFixedLehmerSequence)
{
    // The first draws of x 48271 mod 2^31 - 1 from 1, as every implementation gives them.
    json s = {{"seed", 1}};
    for (long long expected : {48271LL, 182605794LL, 1291394886LL, 1914720637LL, 2078669041LL, 407355683LL}) {
        const int value = R::random_value(s, 1000);
        EXPECT_EQ(s["seed"], expected);
        EXPECT_EQ(value, expected % 1000);
    }
    // A copied state repeats the same course.
    json a = R::initial(12345, 2), b = a;
    R::spawn(a, 1.2);
    R::spawn(b, 1.2);
    EXPECT_EQ(a, b);
    EXPECT_NE(R::initial(0, 1)["seed"], 0);
}

TEST(NufFlightRules, StartAndLevelTables)
{
    for (int level = 0; level < 3; ++level) {
        const json s = R::initial(99, level);
        EXPECT_EQ(s["y"], 0.5);
        EXPECT_EQ(s["started"], false);
        ASSERT_EQ(s["obstacles"].size(), 2u);
        EXPECT_EQ(s["obstacles"][0]["x"], 1.08);
        EXPECT_EQ(s["obstacles"][1]["x"], 1.62);
        for (const json &o : s["obstacles"]) {
            EXPECT_NEAR(o["gap_bottom"].get<double>() - o["gap_top"].get<double>(), R::LEVEL_TABLE[level].gap, 1e-12);
            EXPECT_GE(o["gap_top"].get<double>(), 0.24 - 1e-12);
            EXPECT_LE(o["gap_bottom"].get<double>(), 0.76 + 1e-12);
        }
    }
    EXPECT_EQ(R::initial(5, 9)["difficulty"], 2);
    EXPECT_EQ(R::initial(5, -3)["difficulty"], 0);

    // The smallest gap and the top speed are reached at the scores the tables give.
    struct Limit { int level, gap_score, speed_score; };
    for (const Limit &l : {Limit{0, 67, 34}, Limit{1, 43, 29}, Limit{2, 39, 27}}) {
        json s = R::initial(3, l.level);
        const R::Level &t = R::LEVEL_TABLE[l.level];
        s["score"] = l.gap_score - 1;
        EXPECT_GT(R::gap(s), t.smallest_gap) << l.level;
        s["score"] = l.gap_score;
        EXPECT_NEAR(R::gap(s), t.smallest_gap, 1e-9) << l.level;
        s["score"] = l.speed_score - 1;
        EXPECT_LT(R::speed(s), t.top_speed) << l.level;
        s["score"] = l.speed_score;
        EXPECT_NEAR(R::speed(s), t.top_speed, 1e-9) << l.level;
        s["score"] = 500;
        EXPECT_EQ(R::gap(s), t.smallest_gap);
        EXPECT_EQ(R::speed(s), t.top_speed);
    }
}

TEST(NufFlightRules, TheBirdsEdgeOnTheTopOrTheGroundEndsTheFlight)
{
    // A step of no time checks the position as it stands.
    struct Case { double y; const char *outcome; };
    for (const Case &c : {Case{0.034, "lost"}, Case{0.0341, ""}, Case{1 - 0.034, "lost"}, Case{0.9659, ""},
                          Case{-0.2, "lost"}, Case{1.3, "lost"}}) {
        json s = flying(c.y);
        R::step(s, 0);
        EXPECT_EQ(s["outcome"], c.outcome) << c.y;
    }
    // Nothing moves before the first flap or after a crash, and a crash takes no flap.
    json waiting = R::initial(4, 1);
    const json before = waiting;
    R::step(waiting, 0.5);
    EXPECT_EQ(waiting, before);
    json crashed = flying(0.01);
    R::step(crashed, 0);
    const json wreck = crashed;
    R::flap(crashed);
    R::step(crashed, 0.1);
    EXPECT_EQ(crashed, wreck);
}

TEST(NufFlightRules, AStepFallsScoresAndCollidesInOrder)
{
    const double W = R::OBSTACLE_WIDTH, X = R::NUF_X, dt = R::STEP;
    const double v = R::LEVEL_TABLE[1].speed;
    // The trailing edge passes the bird in this step while the column still
    // overlaps it, and the bird is above the gap: a point and a crash at once.
    json s = flying(0.3, {obstacle(X - W / 2 + v * dt / 2, 0.45, 0.75), obstacle(0.9, 0.3, 0.6)});
    R::step(s, dt);
    EXPECT_EQ(s["score"], 1);
    EXPECT_EQ(s["obstacles"][0]["passed"], true);
    EXPECT_EQ(s["outcome"], "lost");
    // The point already speeds up the obstacle after it in the same step.
    EXPECT_NEAR(s["obstacles"][1]["x"].get<double>(), 0.9 - (v + R::LEVEL_TABLE[1].gain) * dt, 1e-12);

    // Inside the gap the same pass is only a point. The speed rises after the flap.
    json clear = flying(0.6, {obstacle(X - W / 2 + v * dt / 2, 0.45, 0.75)});
    R::flap(clear);
    R::step(clear, dt);
    EXPECT_EQ(clear["score"], 1);
    EXPECT_EQ(clear["outcome"], "");
    EXPECT_NEAR(clear["vy"].get<double>(), R::FLAP_SPEED + R::GRAVITY * dt, 1e-12);
    EXPECT_NEAR(clear["y"].get<double>(), 0.6 + clear["vy"].get<double>() * dt, 1e-12);
    // The last obstacle is far behind 0.68, so a new one comes in at 1.16.
    ASSERT_EQ(clear["obstacles"].size(), 2u);
    EXPECT_EQ(clear["obstacles"][1]["x"], 1.16);

    // An obstacle beyond -width is dropped; a box edge just touching a column is not a hit.
    json edge = flying(0.5, {obstacle(-W - 0.01, 0.1, 0.2, true), obstacle(X + W / 2 + R::NUF_RADIUS + 0.004, 0.0, 0.1),
                             obstacle(1.0, 0.3, 0.7)});
    R::step(edge, dt);
    EXPECT_EQ(edge["outcome"], "");
    EXPECT_EQ(edge["obstacles"].size(), 2u);
}

TEST(NufFlightRules, AFrameRunsAtMostTwelveFixedSteps)
{
    struct Case { double frame; int steps; };
    for (const Case &c : {Case{0.25, 12}, Case{0.1, 12}, Case{1.0 / 60, 2}, Case{0.004, 0}, Case{-1, 0}}) {
        json s = flying(0.5, {obstacle(1.2, 0.2, 0.8)});
        R::flap(s);
        double accumulator = 0;
        EXPECT_EQ(R::run_frame(s, accumulator, c.frame), c.steps) << c.frame;
        EXPECT_GE(accumulator, 0);
        EXPECT_LT(accumulator, R::STEP);
    }
    // A long frame moves the course as far as 0.1 s does, not further.
    json s = flying(0.5, {obstacle(1.2, 0.2, 0.8)});
    R::flap(s);
    double accumulator = 0;
    R::run_frame(s, accumulator, 0.25);
    EXPECT_NEAR(s["distance"].get<double>(), 0.1 * R::LEVEL_TABLE[1].speed, 1e-9);
    // Two short frames add up to a step.
    accumulator = 0;
    EXPECT_EQ(R::run_frame(s, accumulator, 0.005), 0);
    EXPECT_EQ(R::run_frame(s, accumulator, 0.005), 1);
}

TEST(NufFlightRules, OnlyWellFormedStatesAreContinued)
{
    const json good = R::initial(8, 1);
    EXPECT_TRUE(R::valid(good));
    std::vector<std::pair<const char *, json>> bad = {
        {"seed", 0}, {"seed", 2147483647LL}, {"y", "high"}, {"score", -1}, {"score", 1.5},
        {"obstacles", json::object()}, {"started", 1}, {"outcome", 0}, {"difficulty", "hard"}};
    for (const auto &[key, value] : bad) {
        json s = good;
        s[key] = value;
        EXPECT_FALSE(R::valid(s)) << key << " " << value.dump();
    }
    json s = good;
    s["obstacles"][0].erase("gap_top");
    EXPECT_FALSE(R::valid(s));
    EXPECT_FALSE(R::valid(json::object()));
    EXPECT_FALSE(R::valid(json::array()));
}
