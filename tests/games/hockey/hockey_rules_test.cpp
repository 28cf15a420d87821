/*
 * Checks the match rules on plain JSON states, with no screen, server or clock. A test builds a
 * state from the starting values or with running(), may set a paddle's target, advances it by
 * step() or substep() and reads the result from the same object. Most physics cases use one
 * substep of 1/240 s, short enough to work out the expected numbers by hand. Paddles, targets and
 * scores are indexed by seat from 0, while `serve` holds 1 or 2. Seat 0 has the end with the
 * larger y.
 */
#include "games/hockey/hockey_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

// A running match with the puck at `puck` moving at `velocity`, the countdown over.
json running(Vec puck, Vec velocity, Vec paddle0 = {0.5, 1.43}, Vec paddle1 = {0.5, 0.27})
{
    // Starts from a complete valid state and replaces only what the case needs. The targets are
    // set to the paddles' places, so both paddles stand still until a test calls target(); a
    // moving paddle would change the strike.
    json s = HockeyRules::initial();
    s["countdown"] = 0.0;
    s["puck"] = HockeyRules::array(puck);
    s["velocity"] = HockeyRules::array(velocity);
    s["paddles"] = json::array({HockeyRules::array(paddle0), HockeyRules::array(paddle1)});
    s["targets"] = s["paddles"];
    return s;
}

// The key must exist: indexing a const json does not add a missing one.
Vec at(const json &s, const char *key)
{
    return HockeyRules::vector(s[key]);
}

double speed(const json &s)
{
    const Vec v = at(s, "velocity");
    return std::hypot(v.x, v.y);
}

} // namespace

TEST(HockeyRules, InitialStateHoldsTheStartingValues)
{
    const json s = HockeyRules::initial();
    EXPECT_EQ(s["puck"], json::array({0.5, 0.85}));
    EXPECT_EQ(s["paddles"], json::parse("[[0.5,1.43],[0.5,0.27]]"));
    EXPECT_EQ(s["targets"], s["paddles"]);
    EXPECT_EQ(s["score"], json::array({0, 0}));
    EXPECT_DOUBLE_EQ(s["countdown"].get<double>(), 1.5);
    // Counted from 1, unlike the indexes: 1 serves toward larger y, to seat 0, and 2 toward seat
    // 1.
    EXPECT_EQ(s["serve"], 1);
    EXPECT_EQ(s["outcome"], "");
    EXPECT_EQ(s["actions"], 0);
    EXPECT_EQ(s["paused"], false);
    EXPECT_TRUE(HockeyRules::valid(s));
}

TEST(HockeyRules, TargetsClampToTheSeatsZone)
{
    // The cases touch each edge of both zones: x from 0.075 to 0.925, y from 0.94 to 1.625 for
    // seat 0 and from 0.075 to 0.76 for seat 1. The zones mirror each other about the centre line
    // at 0.85, so neither paddle can reach it.
    struct Case {
        int seat;
        Vec point, stored;
    } cases[] = {
        {0, {0.5, 0.5}, {0.5, 0.94}},     {1, {1.2, 1.0}, {0.925, 0.76}}, {0, {-3, 9}, {0.075, 1.625}},
        {1, {0.4, -1}, {0.4, 0.075}},     {0, {0.3, 1.2}, {0.3, 1.2}},
    };
    for (const Case &c : cases) {
        json s = HockeyRules::initial();
        HockeyRules::target(s, c.seat, c.point);
        const Vec t = HockeyRules::vector(s["targets"][size_t(c.seat)]);
        EXPECT_DOUBLE_EQ(t.x, c.stored.x) << c.seat << " " << c.point.x << "," << c.point.y;
        EXPECT_DOUBLE_EQ(t.y, c.stored.y) << c.seat << " " << c.point.x << "," << c.point.y;
        // The other seat's target stays.
        EXPECT_EQ(s["targets"][size_t(1 - c.seat)], HockeyRules::initial()["targets"][size_t(1 - c.seat)]);
    }
}

TEST(HockeyRules, StepAdvancesAtMostOneTickAndIgnoresBadFrameTimes)
{
    // The puck moves at speed 1, so the distance it covers equals the time the step accepted. A
    // long frame is cut to 1/120 s, but an infinite one counts as bad input and moves nothing,
    // like NaN, zero and negative times.
    struct Case {
        double dt, advanced;
    } cases[] = {
        {0.5, 1.0 / 120}, {1.0 / 120, 1.0 / 120}, {1.0 / 240, 1.0 / 240}, {0.0, 0.0}, {-0.1, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0}, {std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const Case &c : cases) {
        json s = running({0.5, 0.85}, {0, 1});
        HockeyRules::step(s, c.dt);
        EXPECT_NEAR(at(s, "puck").y, 0.85 + c.advanced, 1e-12) << c.dt;
        EXPECT_TRUE(HockeyRules::valid(s)) << c.dt;
    }
}

TEST(HockeyRules, PaddlesMoveAtTheirTopSpeed)
{
    json s = running({0.5, 0.85}, {0, 1});
    HockeyRules::target(s, 0, {0.5, 1.0});
    HockeyRules::step(s, 1.0 / 120);
    // The top speed is 3.5, about 0.029 a tick, far less than the 0.43 to the target, so the
    // paddle goes the full tick's distance.
    EXPECT_NEAR(HockeyRules::vector(s["paddles"][0]).y, 1.43 - 3.5 / 120, 1e-12);
    // A close target is reached and held.
    HockeyRules::target(s, 1, {0.5, 0.28});
    HockeyRules::step(s, 1.0 / 120);
    // Only 0.01 away, less than a tick's reach, so the paddle must stop on the target and not run
    // past it.
    EXPECT_NEAR(HockeyRules::vector(s["paddles"][1]).y, 0.28, 1e-12);
}

TEST(HockeyRules, CountdownHoldsThePuckWhilePaddlesMove)
{
    json s = HockeyRules::initial();
    HockeyRules::target(s, 0, {0.2, 1.43});
    // 100 ticks are about 0.83 s, well inside the 1.5 s countdown.
    for (int i = 0; i < 100; ++i)
        HockeyRules::step(s, 1.0 / 120);
    EXPECT_EQ(s["puck"], json::array({0.5, 0.85}));
    EXPECT_EQ(s["velocity"], json::array({0.0, 0.0}));
    EXPECT_LT(HockeyRules::vector(s["paddles"][0]).x, 0.5);
}

TEST(HockeyRules, TheServeStartsAfterTheSubstepInWhichTheCountdownEnds)
{
    struct Case {
        int serve;
        double vy;
    } cases[] = {{1, 1.15}, {2, -1.15}};
    for (const Case &c : cases) {
        json s = HockeyRules::initial();
        s["serve"] = c.serve;
        // The countdown reaches zero in the first substep, which sets the serve velocity but
        // leaves the puck in place. Movement begins with the second, by 0.38/240 in x and 1.15/240
        // in y.
        s["countdown"] = 1.0 / 240;   // ends in the first substep
        HockeyRules::substep(s, 1.0 / 240);
        EXPECT_DOUBLE_EQ(s["countdown"].get<double>(), 0.0);
        EXPECT_EQ(s["puck"], json::array({0.5, 0.85})) << "the puck waits out that substep";
        EXPECT_EQ(s["velocity"], json::array({0.38, c.vy}));
        HockeyRules::substep(s, 1.0 / 240);
        EXPECT_NEAR(at(s, "puck").x, 0.5 + 0.38 / 240, 1e-12);
        EXPECT_NEAR(at(s, "puck").y, 0.85 + c.vy / 240, 1e-12);
    }
}

TEST(HockeyRules, AMovingPuckKeepsItsVelocityThroughARestartedCountdown)
{
    json s = running({0.5, 0.85}, {0.9, -0.4});
    // Runs out within the step. The serve velocity is for a puck at rest; this one is in flight,
    // as after a break in an online match, and must fly on. Its speed of about 0.98 lies inside
    // the speed limits, so they change nothing either.
    s["countdown"] = 0.001;
    HockeyRules::step(s, 1.0 / 120);
    EXPECT_EQ(s["velocity"], json::array({0.9, -0.4}));
}

TEST(HockeyRules, PaddleContacts)
{
    // One formula covers the first two strikes: the puck's velocity changes by 1.92 times the
    // closing speed. Against a still paddle 1 - 1.92 * 1 = -0.92; against one coming up at 3.5 the
    // closing speed is 4.5 and 1 - 1.92 * 4.5 = -7.64. The third puck is still inside contact
    // range after moving, but no longer closing.
    struct Case {
        const char *name;
        Vec puck, velocity, paddle0, paddle0_target;
        Vec expected_velocity;
        int actions;
    } cases[] = {
        // Straight down onto a still paddle: back up at 92%.
        {"still paddle", {0.5, 1.43 - 0.1015}, {0, 1}, {0.5, 1.43}, {0.5, 1.43}, {0, -0.92}, 1},
        // A paddle moving up adds 1.92 times its approach speed.
        {"moving paddle", {0.5, 1.43 - 0.11}, {0, 1}, {0.5, 1.43}, {0.5, 1.0}, {0, -(0.92 + 1.92 * 3.5)}, 1},
        // Already leaving: only pushed out, no strike counted.
        {"leaving", {0.5, 1.43 - 0.09}, {0, -1}, {0.5, 1.43}, {0.5, 1.43}, {0, -1}, 0},
    };
    for (const Case &c : cases) {
        json s = running(c.puck, c.velocity, c.paddle0);
        HockeyRules::target(s, 0, c.paddle0_target);
        HockeyRules::substep(s, 1.0 / 240);
        const Vec v = at(s, "velocity");
        // The expected velocity is written without the speed limit and scaled down here: 7.64
        // becomes 2.7 in the same direction, and slower results keep a factor of 1.
        const double top = std::min(HockeyRules::MAX_SPEED, std::hypot(c.expected_velocity.x, c.expected_velocity.y));
        const double k = top / std::hypot(c.expected_velocity.x, c.expected_velocity.y);
        EXPECT_NEAR(v.x, c.expected_velocity.x * k, 1e-9) << c.name;
        EXPECT_NEAR(v.y, c.expected_velocity.y * k, 1e-9) << c.name;
        EXPECT_EQ(s["actions"], c.actions) << c.name;
        const Vec p = at(s, "puck");
        const Vec k0 = HockeyRules::vector(s["paddles"][0]);
        // Whatever happened to the velocity, the puck must not be left overlapping the paddle, or
        // the next substep would start in contact.
        EXPECT_GE(std::hypot(p.x - k0.x, p.y - k0.y), HockeyRules::PADDLE_CONTACT - 1e-9) << c.name;
    }
}

TEST(HockeyRules, APuckOnThePaddleCentreGoesTowardTheOpponent)
{
    for (int seat = 0; seat < 2; ++seat) {
        // With puck and paddle on the same point there is no direction to push along, so the rules
        // choose one: toward smaller y for seat 0 and larger y for seat 1, by the full contact
        // distance of 0.101.
        const Vec centre = seat == 0 ? Vec{0.5, 1.43} : Vec{0.5, 0.27};
        json s = running(centre, {0, 0});
        s["velocity"] = json::array({0.0, 0.0});
        HockeyRules::substep(s, 1.0 / 240);
        const Vec p = at(s, "puck");
        EXPECT_NEAR(p.x, 0.5, 1e-9);
        EXPECT_NEAR(p.y, centre.y + (seat == 0 ? -0.101 : 0.101), 1e-9) << seat;
    }
}

TEST(HockeyRules, WallsPostsAndGoalMouths)
{
    // At speed 1.2 a substep covers 0.005. The left wall case goes from 0.03 to 0.025, past the
    // limit of 0.026, and is put back there with its speed reversed. Inside the mouth the same
    // move along y meets no wall. The post at x 0.325, y 0 holds the puck 0.04 away, so 0.038
    // becomes 0.04.
    struct Case {
        const char *name;
        Vec puck, velocity;
        Vec expected_puck, expected_velocity;
    } cases[] = {
        {"left wall", {0.03, 0.85}, {-1.2, 0}, {0.026, 0.85}, {1.2, 0}},
        {"right wall", {0.97, 0.85}, {1.2, 0}, {0.974, 0.85}, {-1.2, 0}},
        {"top end beside the goal", {0.2, 0.03}, {0, -1.2}, {0.2, 0.026}, {0, 1.2}},
        {"bottom end beside the goal", {0.8, 1.67}, {0, 1.2}, {0.8, 1.674}, {0, -1.2}},
        {"just outside the post", {0.28, 0.03}, {0, -1.2}, {0.28, 0.026}, {0, 1.2}},
        {"inside the mouth", {0.5, 0.03}, {0, -1.2}, {0.5, 0.03 - 1.2 / 240}, {0, -1.2}},
        // Straight onto the post at x 0.325: reversed at full speed.
        {"post", {0.325, 0.043}, {0, -1.2}, {0.325, 0.04}, {0, 1.2}},
    };
    for (const Case &c : cases) {
        json s = running(c.puck, c.velocity);
        HockeyRules::substep(s, 1.0 / 240);
        const Vec p = at(s, "puck"), v = at(s, "velocity");
        EXPECT_NEAR(p.x, c.expected_puck.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.expected_puck.y, 1e-9) << c.name;
        EXPECT_NEAR(v.x, c.expected_velocity.x, 1e-9) << c.name;
        EXPECT_NEAR(v.y, c.expected_velocity.y, 1e-9) << c.name;
    }
}

TEST(HockeyRules, AnElasticPostKeepsTheSpeed)
{
    // The puck starts about 0.034 from the post at 0.675, 1.7, already within contact range and
    // heading into it. Its speed of about 1.2 is inside the limits, so a loss in the bounce could
    // not be hidden by them.
    json s = running({0.69, 1.67}, {-0.8, 0.9});
    const double before = speed(s);
    for (int i = 0; i < 10; ++i)
        HockeyRules::substep(s, 1.0 / 240);
    EXPECT_NEAR(speed(s), before, 1e-9);
    const Vec p = at(s, "puck");
    // Ten substeps later the puck must be clear of the post and not caught inside its contact
    // circle.
    EXPECT_GE(std::hypot(p.x - 0.675, p.y - 1.7), HockeyRules::POST_CONTACT - 1e-9);
}

TEST(HockeyRules, GoalsScoreResetAndServeTowardTheSeatThatConceded)
{
    // One substep at speed 2 covers about 0.0083, enough to take either puck fully over its end. A
    // goal at the top counts for index 0 and serves to 2, the seat that conceded; the bottom is
    // the reverse.
    struct Case {
        Vec puck, velocity;
        json score;
        int serve;
    } cases[] = {
        {{0.5, -0.025}, {0, -2}, json::array({1, 0}), 2},
        {{0.5, 1.725}, {0, 2}, json::array({0, 1}), 1},
    };
    for (const Case &c : cases) {
        // Both paddles start away from their home places, so the check below proves that a goal
        // sends them back.
        json s = running(c.puck, c.velocity, {0.3, 1.2}, {0.7, 0.5});
        HockeyRules::substep(s, 1.0 / 240);
        EXPECT_EQ(s["score"], c.score);
        EXPECT_EQ(s["serve"], c.serve);
        // A goal counts as an action too; no paddle was struck here.
        EXPECT_EQ(s["actions"], 1);
        EXPECT_EQ(s["puck"], json::array({0.5, 0.85}));
        EXPECT_EQ(s["velocity"], json::array({0.0, 0.0}));
        EXPECT_EQ(s["paddles"], json::parse("[[0.5,1.43],[0.5,0.27]]"));
        EXPECT_EQ(s["targets"], s["paddles"]);
        EXPECT_DOUBLE_EQ(s["countdown"].get<double>(), 1.5);
        EXPECT_EQ(s["outcome"], "");
    }
}

TEST(HockeyRules, TheSeventhGoalEndsTheMatchAndFreezesEverything)
{
    json s = running({0.5, 1.725}, {0, 2});
    // Six goals for index 1, and the puck about to cross the bottom end, so this substep brings
    // the seventh and the outcome "O".
    s["score"] = json::array({3, 6});
    HockeyRules::substep(s, 1.0 / 240);
    EXPECT_EQ(s["outcome"], "O");
    EXPECT_EQ(s["score"], json::array({3, 7}));
    HockeyRules::target(s, 0, {0.2, 1.2});
    const json frozen = s;
    // Two seconds of ticks, longer than a countdown, so a new serve after the end would show up in
    // the comparison.
    for (int i = 0; i < 240; ++i)
        HockeyRules::step(s, 1.0 / 120);
    // Targets are left out of the comparison; paddles, puck, score and the rest must match
    // exactly.
    s["targets"] = frozen["targets"];
    EXPECT_EQ(s, frozen);
}

TEST(HockeyRules, PausedMatchesDoNotMove)
{
    json s = running({0.5, 0.85}, {1, 1});
    s["paused"] = true;
    // The new target gives the paddle somewhere to go, so the equal states below show that a pause
    // holds paddles as well as the puck.
    HockeyRules::target(s, 0, {0.2, 1.2});
    const json before = s;
    HockeyRules::step(s, 1.0 / 120);
    EXPECT_EQ(s, before);
}

TEST(HockeyRules, SpeedLimits)
{
    // Speeds are kept between 0.65 and 2.7 without turning the puck: 3, 4 has speed 5 and
    // direction 0.6, 0.8, so it becomes 1.62, 2.16. A puck at rest has no direction and gets 0.32,
    // 1 scaled to 0.65, with the sign of y taken from `serve`. A speed of 1.0 is left alone.
    struct Case {
        Vec velocity;
        int serve;
        Vec expected;
    } cases[] = {
        {{0, 0.3}, 1, {0, 0.65}},
        {{3.0, 4.0}, 1, {2.7 * 0.6, 2.7 * 0.8}},
        {{0, 0}, 1, {0.65 * 0.32 / std::hypot(0.32, 1.0), 0.65 / std::hypot(0.32, 1.0)}},
        {{0, 0}, 2, {0.65 * 0.32 / std::hypot(0.32, 1.0), -0.65 / std::hypot(0.32, 1.0)}},
        {{1.0, 0}, 1, {1.0, 0}},
    };
    for (const Case &c : cases) {
        json s = running({0.5, 0.85}, c.velocity);
        s["serve"] = c.serve;
        HockeyRules::substep(s, 1.0 / 240);
        const Vec v = at(s, "velocity");
        EXPECT_NEAR(v.x, c.expected.x, 1e-9) << c.velocity.x << "," << c.velocity.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-9) << c.velocity.x << "," << c.velocity.y;
    }
}

TEST(HockeyRules, TheSameInputsGiveTheSameMatchAlsoAfterJson)
{
    // The server and both clients must agree: a state read back from its JSON text
    // (all numbers reals) runs on exactly as the original does.
    json a = HockeyRules::initial();
    for (int tick = 0; tick < 1200; ++tick) {
        // After five seconds of play the match splits into a copy read back from text and a direct
        // one. Both get the same targets for another 600 ticks, with `t` running on from where it
        // was, and the test ends there.
        if (tick == 600) {
            json b = json::parse(a.dump());
            json c = a;
            for (int i = 0; i < 600; ++i) {
                const double t = (tick + i) / 120.0;
                for (json *s : {&b, &c}) {
                    HockeyRules::target(*s, 0, {0.5 + 0.3 * std::sin(t * 3), 1.3 + 0.2 * std::cos(t * 2)});
                    HockeyRules::target(*s, 1, {0.5 + 0.3 * std::cos(t * 2.5), 0.35});
                    HockeyRules::step(*s, 1.0 / 120);
                }
            }
            // Compared as text, so the smallest difference in a number fails the test. The direct
            // copy also goes through text once, which gives both sides the same number types.
            EXPECT_EQ(b.dump(), json::parse(c.dump()).dump());
            break;
        }
        const double t = tick / 120.0;
        HockeyRules::target(a, 0, {0.5 + 0.3 * std::sin(t * 3), 1.3 + 0.2 * std::cos(t * 2)});
        HockeyRules::target(a, 1, {0.5 + 0.3 * std::cos(t * 2.5), 0.35});
        HockeyRules::step(a, 1.0 / 120);
    }
}

TEST(HockeyRules, ValidRefusesHostileStates)
{
    // Changes one key of an otherwise valid state, so a refusal can only be due to that key.
    const auto with = [](const char *key, json value) {
        json s = HockeyRules::initial();
        s[key] = std::move(value);
        return s;
    };
    // Covers wrong containers, lists that are too short, wrong types and values out of range: a
    // score of 8 is over the seven that end a match, 1e300 is finite but far beyond a puck's
    // speed, and 1 is a number where `paused` needs a boolean.
    const json bad[] = {
        json(),
        json::array(),
        with("puck", json::array({0.5})),
        with("puck", json::array({0.5, "x"})),
        with("velocity", json::array({1e300, 0})),
        with("paddles", json::array({json::array({0.5, 1.4})})),
        with("targets", json::parse("[[0.5,1.4],[0.5]]")),
        with("score", json::array({8, 0})),
        with("score", json::array({-1, 0})),
        with("score", json::array({1.5, 0})),
        with("countdown", -1),
        with("countdown", "1"),
        with("serve", 3),
        with("outcome", "Z"),
        with("actions", -2),
        with("paused", 1),
    };
    for (const json &s : bad)
        EXPECT_FALSE(HockeyRules::valid(s)) << s.dump();
    // The opposite check: a normal state that has been through text must still pass, or the rules
    // would refuse their own matches.
    EXPECT_TRUE(HockeyRules::valid(json::parse(HockeyRules::initial().dump())));
}
