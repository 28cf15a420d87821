/*
 * Plays the survival rules directly on a JSON state, with no window, network or real clock. A
 * typical case takes a started run from the fixture, plants heroes, enemies or shots by hand,
 * advances it by steps of a thirtieth of a second and reads the same state back. Planted enemies
 * have zero speed, and a hero whose own shots would interfere gets a long cooldown, so the checked
 * effect stands alone. Random draws come from the rng number inside the state, which makes runs
 * repeatable and shows whether a draw was made.
 */
#include "survival_fixture.h"

#include <cmath>
#include <limits>
#include <random>
#include <set>

using nlohmann::json;
using R = SurvivalRules;

TEST_F(SurvivalTest, GeneratorIsTheMinimalStandardLehmer)
{
    json s = R::initial();
    s["rng"] = 1;
    for (int k = 0; k < 10000; ++k)
        R::random(s);
    // The C++ standard gives this same value as the 10000th output of minstd_rand with its default
    // seed of 1.
    EXPECT_EQ(s["rng"].get<std::int64_t>(), 399268537);

    json t = R::initial();
    // The seed must equal the rng that initial() stores, because t is not reseeded here.
    std::minstd_rand reference(73129);
    for (int k = 0; k < 500; ++k) {
        double draw = R::random(t);
        std::uint32_t v = reference();
        ASSERT_EQ(t["rng"].get<std::int64_t>(), std::int64_t(v));
        ASSERT_DOUBLE_EQ(draw, double(v) / 2147483647.0);
        ASSERT_GT(draw, 0.0);
        ASSERT_LT(draw, 1.0);
    }
}

TEST_F(SurvivalTest, ResumedGeneratorOutsideItsRangeIsNormalised)
{
    // Zero and 2147483647 are both zero modulo the generator's modulus and would stay there. The
    // others are negative, far too large or fractional.
    const double cases[] = {0.0, -5.0, 2147483647.0, 1e15, -1e18, 7.9};
    for (double stored : cases) {
        json s = R::initial();
        s["rng"] = stored;
        double draw = R::random(s);
        std::int64_t r = s["rng"].get<std::int64_t>();
        EXPECT_GE(r, 1) << stored;
        EXPECT_LE(r, 2147483646) << stored;
        EXPECT_GT(draw, 0.0) << stored;
        EXPECT_LT(draw, 1.0) << stored;
    }
    json s = R::initial();
    s["rng"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isfinite(R::random(s)));
}

TEST_F(SurvivalTest, InputIsClampedAndScaled)
{
    struct Case {
        double x, y, dx, dy;
    };
    // Each axis is clamped to 1 before the length is: (3, -2) becomes (1, -1) and then (0.707,
    // -0.707). Scaling the raw vector would give (0.832, -0.555) instead.
    const Case cases[] = {
        {0.5, 0, 0.5, 0}, {1, 1, M_SQRT1_2, M_SQRT1_2}, {3, -2, M_SQRT1_2, -M_SQRT1_2}, {0, -0.2, 0, -0.2},
    };
    for (const Case &c : cases) {
        json s = run();
        R::target(s, 1, c.x, c.y);
        EXPECT_NEAR(n(s["players"][0], "dx"), c.dx, 1e-12) << c.x << "," << c.y;
        EXPECT_NEAR(n(s["players"][0], "dy"), c.dy, 1e-12) << c.x << "," << c.y;
    }
    json s = run();
    R::target(s, 1, 0.5, 0);
    R::step(s, 1.0 / 30);
    EXPECT_NEAR(n(s["players"][0], "x"), 3000 + 0.5 * 125 / 30, 1e-6) << "half a tilt walks at half speed";

    // The starting dx of 0.25 makes a refused call visible even if it merely reset the direction.
    // NaN, infinity, an unknown seat and an offline hero must leave the state untouched.
    json before = run();
    before["players"][0]["dx"] = 0.25;
    json after = before;
    R::target(after, 1, std::numeric_limits<double>::quiet_NaN(), 0);
    R::target(after, 1, 0, std::numeric_limits<double>::infinity());
    R::target(after, 9, 1, 0);
    after["players"][0]["online"] = false;
    R::target(after, 1, 1, 0);
    after["players"][0]["online"] = true;
    EXPECT_EQ(after, before);
}

TEST_F(SurvivalTest, HeroWithoutInputStopsAfterAFewTenths)
{
    json s = run();
    R::target(s, 1, 1, 0);
    // Twelve steps add up to 0.4 s, when the last input still holds; the next step reaches 0.433 s
    // and clears it.
    for (int k = 0; k < 12; ++k)
        R::step(s, 1.0 / 30);
    EXPECT_EQ(n(s["players"][0], "dx"), 1.0);
    R::step(s, 1.0 / 30);
    EXPECT_EQ(n(s["players"][0], "dx"), 0.0) << "13 steps are past 0.4 s";
    double x = n(s["players"][0], "x");
    R::step(s, 1.0 / 30);
    EXPECT_EQ(n(s["players"][0], "x"), x);
}

TEST_F(SurvivalTest, StepIsCappedAtOneThirtieth)
{
    json s = run();
    R::step(s, 5.0);
    EXPECT_NEAR(n(s, "time"), 1.0 / 30, 1e-15);
    R::step(s, 0.01);
    EXPECT_NEAR(n(s, "time"), 1.0 / 30 + 0.01, 1e-15);
    // Outside a running phase a step changes nothing, not even the time.
    json lobby = R::initial();
    R::add_player(lobby, 1);
    json copy = lobby;
    R::step(lobby, 0.03);
    EXPECT_EQ(lobby, copy);
}

// Revival needs a living hero nearby, which a solo run cannot have, so it ends within the same
// step as the fall.
TEST_F(SurvivalTest, SoloHeroWhoFallsEndsTheRunAtOnce)
{
    json s = run();
    s["players"][0]["hp"] = 1.0;
    json e = enemy(1, 0, 3000, 3000);
    e["damage"] = 50.0;
    s["enemies"].push_back(e);
    R::step(s, 1.0 / 30);
    EXPECT_EQ(s["phase"], "ended");
    EXPECT_EQ(s["outcome"], "defeat");
    EXPECT_FALSE(s["paused"].get<bool>());
}

TEST_F(SurvivalTest, FallenHeroRisesBesideALivingOne)
{
    json s = run(2);
    s["players"][1]["hp"] = 0.0;
    s["players"][1]["x"] = 3000 + 75.0; // exactly at the revive radius
    int steps = 0;
    // The bound of 400 steps keeps a hero who never rises from hanging the test.
    while (n(s["players"][1], "hp") <= 0 && steps < 400) {
        R::step(s, 1.0 / 30);
        ++steps;
    }
    EXPECT_EQ(steps, 150) << "five seconds at 30 steps";
    EXPECT_DOUBLE_EQ(n(s["players"][1], "hp"), 50.0);
    EXPECT_DOUBLE_EQ(n(s["players"][1], "invuln"), 0.5);
    EXPECT_EQ(n(s["players"][1], "revive"), 0.0);

    // Half a unit beyond the radius, a single step throws away all three seconds of progress
    // instead of letting them run down.
    json far = run(2);
    far["players"][1]["hp"] = 0.0;
    far["players"][1]["revive"] = 3.0;
    far["players"][1]["x"] = 3000 + 75.5;
    R::step(far, 1.0 / 30);
    EXPECT_EQ(n(far["players"][1], "revive"), 0.0);
}

TEST_F(SurvivalTest, FullFieldSpawnsNothingAndKeepsTheCursor)
{
    tune({{"enemy_limit", 2}});
    json s = run();
    s["enemies"].push_back(enemy(1, 0, 100, 100));
    s["enemies"].push_back(enemy(2, 0, 200, 100));
    s["next_id"] = 3;
    json before = s;
    // Comparing the whole state also shows that a refused spawn draws no random number and uses up
    // no id.
    R::spawn(s, R::living(s));
    EXPECT_EQ(s, before);

    s["enemies"].erase(1);
    R::spawn(s, R::living(s));
    EXPECT_EQ(s["enemies"].size(), 2u);
    EXPECT_EQ(s["spawn_cursor"], 1);
    EXPECT_NE(s["rng"], before["rng"]);
    const json &e = s["enemies"][1];
    EXPECT_EQ(e["kind"], 0) << "only orcs in the first 20 s";
    // A spawn lies on a circle of 860 around the hero. The corner of the 680 by 440 box is about
    // 810 away, so every direction on the circle falls outside that box.
    EXPECT_NEAR(std::hypot(n(e, "x") - 3000, n(e, "y") - 3000), 860, 1e-9);
    EXPECT_TRUE(std::fabs(n(e, "x") - 3000) >= 680 || std::fabs(n(e, "y") - 3000) >= 440);
}

TEST_F(SurvivalTest, SpawnKindsAndStrengthFollowTheClock)
{
    struct Case {
        double time;
        int kinds;
        double power;
    };
    // Further kinds join at 20, 45 and 60 seconds. The last column multiplies the health from the
    // table.
    const Case cases[] = {{0, 1, 1}, {19.9, 1, 1}, {20, 2, 1}, {45, 3, 1}, {60, 4, 1}, {150, 4, 1.25}};
    for (const Case &c : cases) {
        std::set<int> kinds;
        for (int seed = 1; seed < 200; ++seed) {
            json s = run();
            s["time"] = c.time;
            // Small neighbouring seeds would all give first draws near zero: 199 yields about
            // 0.004. Multiplying by 7919 moves the first draw by about 0.178 per seed, so each
            // kind gets its turn.
            s["rng"] = seed * 7919;
            R::spawn(s, R::living(s));
            ASSERT_EQ(s["enemies"].size(), 1u);
            const json &e = s["enemies"][0];
            int kind = e["kind"];
            kinds.insert(kind);
            EXPECT_DOUBLE_EQ(n(e, "health"), shipped["enemy_health"][kind].get<double>() * c.power);
            EXPECT_DOUBLE_EQ(n(e, "radius"), kind == 2 ? 24.0 : 16.0);
        }
        EXPECT_EQ(int(kinds.size()), c.kinds) << c.time;
    }
}

TEST_F(SurvivalTest, EnemiesOnOneSpotArePushedApartAlongX)
{
    json s = run();
    // Two centres on one spot give no direction to push in, so x is used. Speed is zero and the
    // hero is far out of range, which leaves the push as the only movement: 35 / 30, or about 1.17
    // each.
    s["enemies"].push_back(enemy(1, 0, 1000, 1000));
    s["enemies"].push_back(enemy(2, 0, 1000, 1000));
    R::step(s, 1.0 / 30);
    const json &a = s["enemies"][0], &b = s["enemies"][1];
    EXPECT_NEAR(n(a, "x"), 1000 - 35.0 / 30, 1e-6);
    EXPECT_NEAR(n(b, "x"), 1000 + 35.0 / 30, 1e-6);
    EXPECT_DOUBLE_EQ(n(a, "y"), 1000);
    EXPECT_DOUBLE_EQ(n(b, "y"), 1000);
}

TEST_F(SurvivalTest, ShotAtADeadTargetVanishesAndOverkillGivesNoVampirism)
{
    json s = run();
    json &hero = s["players"][0];
    hero["cooldown"] = 10.0;
    hero["hp"] = 50.0;
    hero["vamp"] = 100.0;
    // The enemy has 4 health and both shots deal 10. The first kills it, the second finds no
    // target, and a vamp of 100 returns the 4 really dealt: 50 becomes 54.
    s["enemies"].push_back(enemy(7, 0, 3100, 3000, 4));
    for (int id : {1, 2})
        s["shots"].push_back(json{{"id", id}, {"owner", 1}, {"target", 7}, {"x", 3095}, {"y", 3000},
                                  {"dx", 0}, {"dy", 0}, {"damage", 10.0}, {"life", 4.0}});
    R::step(s, 1.0 / 30);
    EXPECT_TRUE(s["enemies"].empty());
    EXPECT_TRUE(s["shots"].empty());
    EXPECT_DOUBLE_EQ(n(s["players"][0], "hp"), 54.0) << "4 dealt, not 10, and only once";
    EXPECT_EQ(s["kills"], 1);
    EXPECT_EQ(s["players"][0]["kills"], 1);
    EXPECT_DOUBLE_EQ(n(s, "xp"), 1.0);
}

TEST_F(SurvivalTest, ExactRangeFiresForHeroesButNotForTrolls)
{
    json s = run();
    // The hero's range of 420 includes its end, while a troll at the same distance holds its throw
    // and needs to be nearer, as at 419.
    s["enemies"].push_back(enemy(1, 0, 3000 + 420.0, 3000));
    R::step(s, 1.0 / 30);
    ASSERT_EQ(s["shots"].size(), 1u);
    EXPECT_EQ(s["shots"][0]["target"], 1);
    EXPECT_NEAR(n(s["players"][0], "cooldown"), 0.9, 1e-12);

    json t = run();
    t["players"][0]["cooldown"] = 10.0;
    json troll = enemy(1, 3, 3000 + 420.0, 3000);
    troll["cooldown"] = 0.0;
    t["enemies"].push_back(troll);
    R::step(t, 1.0 / 30);
    EXPECT_TRUE(t["shots"].empty());
    t["enemies"][0]["x"] = 3000 + 419.0;
    json rng = t["rng"];
    R::step(t, 1.0 / 30);
    ASSERT_EQ(t["shots"].size(), 1u);
    EXPECT_EQ(t["shots"][0]["owner"], 0);
    EXPECT_NE(t["rng"], rng) << "the lead is drawn only when the throw happens";
    EXPECT_NEAR(std::hypot(n(t["shots"][0], "dx"), n(t["shots"][0], "dy")), 330, 1e-9);
}

TEST_F(SurvivalTest, ThrowFromTheAimPointItselfStaysFinite)
{
    json s = run();
    s["players"][0]["cooldown"] = 10.0;
    // Troll and hero share one point, so the throw has a direction of zero length, and dividing by
    // that length would spread NaN through the state.
    json troll = enemy(1, 3, 3000, 3000);
    troll["cooldown"] = 0.0;
    s["enemies"].push_back(troll);
    R::step(s, 1.0 / 30);
    ASSERT_EQ(s["shots"].size(), 0u) << "the standing throw hit the hero at once";
    EXPECT_TRUE(std::isfinite(n(s["enemies"][0], "x")));
    EXPECT_LT(n(s["players"][0], "hp"), 100.0);
}

TEST_F(SurvivalTest, TrollAim)
{
    json troll = enemy(1, 3, 1000, 1000);
    json p = run()["players"][0];
    p["x"] = 1000.0;
    p["y"] = 1300.0;
    p["dx"] = 1.0;
    EXPECT_EQ(R::enemy_aim(troll, p, false), QPointF(1000, 1300));
    QPointF lead = R::enemy_aim(troll, p, true);
    // The hero crosses at 125 and the shot flies at 330, with 300 between them: t = 300 /
    // sqrt(330² - 125²), about 0.98 s, so the aim lies near x = 1123.
    double t = (lead.x() - 1000) / 125;
    EXPECT_GT(t, 0);
    EXPECT_NEAR(std::hypot(lead.x() - 1000, lead.y() - 1000), 330 * t, 1e-6) << "a true intercept";

    // An input older than 0.4 s no longer moves the hero, so there is nothing to lead.
    json stale = p;
    stale["input_age"] = 0.5;
    EXPECT_EQ(R::enemy_aim(troll, stale, true), QPointF(1000, 1300));

    json wall = p;
    wall["x"] = 6000 - 18.0;
    QPointF blocked = R::enemy_aim(troll, wall, true);
    EXPECT_EQ(blocked, QPointF(6000 - 18.0, 1300)) << "no lead into the wall";

    json fast = p;
    fast["speed"] = 1000.0;
    EXPECT_EQ(R::enemy_aim(troll, fast, true), QPointF(1000, 1300)) << "unreachable: aim at the hero";

    // The shot gains only 130 - 125 = 5 a second on a hero 100 away, hence 20 s. Cut to 5 s, the
    // aim is 1100 + 625 = 1725. This case comes last because the cases above need the shipped shot
    // speed.
    tune({{"enemy_shot_speed", 130.0}});
    json away = p;
    away["x"] = 1000.0;
    away["y"] = 1100.0;
    away["dx"] = 0.0;
    away["dy"] = 1.0;
    QPointF capped = R::enemy_aim(troll, away, true);
    EXPECT_NEAR(capped.y(), 1100 + 125 * 5.0, 1e-9) << "20 s ahead, shortened to 5 s";
}
