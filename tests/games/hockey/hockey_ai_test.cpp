#include "games/hockey/hockey_ai.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;
using Vec = HockeyAI::Vec;

namespace {

json board(Vec puck, Vec velocity, Vec paddle1 = {0.5, 0.27})
{
    json s = HockeyRules::initial();
    s["countdown"] = 0.0;
    s["puck"] = HockeyRules::array(puck);
    s["velocity"] = HockeyRules::array(velocity);
    s["paddles"][1] = HockeyRules::array(paddle1);
    return s;
}

} // namespace

TEST(HockeyAI, AimExamples)
{
    struct Case {
        const char *name;
        Vec puck, velocity, paddle;
        int level;
        Vec aim;
    } cases[] = {
        {"guard, puck at rest", {0.5, 1.2}, {0, 0}, {0.5, 0.27}, 1, {0.5, 0.24}},
        {"guard, clamped toward the goal", {0.9, 1.0}, {1, 0}, {0.5, 0.27}, 1, {0.7, 0.24}},
        {"strike", {0.5, 0.5}, {0, 0}, {0.5, 0.3}, 1, {0.5, 0.62}},
        {"sidestep", {0.5, 0.5}, {0, 0}, {0.5, 0.6}, 1, {0.28, 0.6}},
        {"behind along the side wall", {0.05, 0.5}, {0, 0}, {0.5, 0.27}, 1, {0.075, 0.35}},
        {"clear from the own end", {0.5, 0.1}, {0, 0}, {0.5, 0.3}, 1, {0.5, -0.02}},
        // Level 2 leads the puck by 35 ms: seen at (0.5, 0.43), struck to 0.12 beyond.
        {"lead at level 2", {0.5, 0.5}, {0, -2}, {0.5, 0.27}, 2, {0.5, 0.55}},
        {"no lead at level 1", {0.5, 0.5}, {0, -2}, {0.5, 0.27}, 1, {0.5, 0.62}},
        {"no lead at level 0", {0.5, 0.5}, {0, -2}, {0.5, 0.27}, 0, {0.5, 0.62}},
    };
    for (const Case &c : cases) {
        const Vec a = HockeyAI::aim(board(c.puck, c.velocity, c.paddle), c.level);
        EXPECT_NEAR(a.x, c.aim.x, 1e-9) << c.name;
        EXPECT_NEAR(a.y, c.aim.y, 1e-9) << c.name;
    }
    const Vec cleared = HockeyAI::clamp_aim({0.5, -0.02});
    EXPECT_DOUBLE_EQ(cleared.y, 0.075);
}

TEST(HockeyAI, SteeringIsLimitedBySpeedAndAcceleration)
{
    // From rest toward a point 0.1 away: 0.9 wanted, 8/120 reached in one tick.
    const Vec v = HockeyAI::steering({0.5, 0.3}, {0.5, 0.4}, {0, 0}, 1.0 / 120, 1);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 8.0 / 120, 1e-12);
    for (int level = 0; level < 3; ++level) {
        // A far point asks for no more than the level's top speed, however long it steers.
        Vec w{0, 0};
        for (int i = 0; i < 240; ++i)
            w = HockeyAI::steering({0.5, 0.3}, {0.9, 0.7}, w, 1.0 / 120, level);
        EXPECT_NEAR(std::hypot(w.x, w.y), HockeyAI::SPEEDS[size_t(level)], 1e-9) << level;
    }
    // A small change is made whole at once, and levels out of range are clamped.
    const Vec near = HockeyAI::steering({0.5, 0.3}, {0.5, 0.301}, {0, 0}, 1.0 / 120, 7);
    EXPECT_NEAR(near.y, 0.009, 1e-12);
}

TEST(HockeyAI, KeepsItsPaddleInItsOwnHalfThroughAMatch)
{
    // The screen's loop in miniature: aim, steer, target, step; the computer
    // must reach the puck and make strikes on every level.
    for (int level = 0; level < 3; ++level) {
        json s = HockeyRules::initial();
        Vec velocity{0, 0}, aim{0.5, 0.27};
        double left = 0;
        for (int tick = 0; tick < 120 * 20; ++tick) {
            left -= 1.0 / 120;
            if (left <= 0) {
                left = HockeyAI::REACTIONS[size_t(level)];
                aim = HockeyAI::clamp_aim(HockeyAI::aim(s, level));
            }
            const Vec k = HockeyRules::vector(s["paddles"][1]);
            velocity = HockeyAI::steering(k, aim, velocity, 1.0 / 120, level);
            HockeyRules::target(s, 1, {k.x + velocity.x / 120, k.y + velocity.y / 120});
            HockeyRules::step(s, 1.0 / 120);
            ASSERT_LE(HockeyRules::vector(s["paddles"][1]).y, 0.76 + 1e-9);
        }
        EXPECT_GT(s["actions"].get<int>(), 3) << level;
    }
}
