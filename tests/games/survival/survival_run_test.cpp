/*
 * Plays survival runs headlessly, through the rules functions alone, and checks the JSON state
 * after chosen steps. The short tests take a state from the fixture, set a field such as xp or
 * online by hand, and step it at 30 steps a second to see phases, cards and pauses change. The
 * golden and long runs build a seeded state with fresh and let play feed it scripted input, so a
 * run depends only on its seed, hero count and step limit. In the long runs expect_sound then
 * checks limits, positions and the validity test.
 */
#include "survival_fixture.h"

#include <cmath>
#include <set>

using nlohmann::json;
using R = SurvivalRules;

namespace {

// A scripted player: circles the arena, pausing now and then, and takes the
// first card at once when cards are on offer.
void play(json &s, int steps)
{
    // The step count starts at 0 on each call, so the path starts over as well. A call of 300
    // steps turns the aim through 3 radians, a little under half a circle, and the next call jumps
    // back to the starting angle.
    for (int k = 0; k < steps; ++k) {
        for (json &p : s["players"]) {
            int seat = p["seat"];
            // The card index varies with step and seat so that different cards get taken: seat 2
            // at step 100 picks (100 + 2) % 3 = 0.
            if (s["phase"] == "upgrade" && !p["chosen"].get<bool>())
                R::choose(p, (k + seat) % 3);
            double angle = k * 0.01 + seat;
            // A cycle is 180 steps: 135 with a new target each step, then 45 (1.5 s) with none.
            if ((k / 45) % 4 != 3)
                R::target(s, seat, std::cos(angle), std::sin(angle));
        }
        R::step(s, 1.0 / 30);
        if (s["phase"] == "ended")
            return;
    }
}

// An ASSERT in a helper leaves only the helper, not the test that called it, so the caller goes on
// after a failure here.
void expect_sound(const json &s)
{
    const double world = SurvivalWorld::balance().world_size;
    ASSERT_LE(int(s["enemies"].size()), SurvivalWorld::balance().enemy_limit);
    ASSERT_LE(int(s["shots"].size()), SurvivalWorld::balance().shot_limit);
    for (const char *list : {"players", "enemies", "shots"})
        for (const json &e : s[list]) {
            double x = e["x"].get<double>(), y = e["y"].get<double>();
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << list;
            ASSERT_GE(x, 0.0) << list;
            ASSERT_LE(x, world) << list;
            ASSERT_GE(y, 0.0) << list;
            ASSERT_LE(y, world) << list;
            if (e.contains("hp"))
                ASSERT_TRUE(std::isfinite(e["hp"].get<double>())) << list;
        }
    // The small margin lets through rounding in the sums that heal a hero up to full health.
    for (const json &p : s["players"])
        ASSERT_LE(p["hp"].get<double>(), p["health"].get<double>() + 1e-9);
    // The online screen adopts only states that pass this check: a sound state the
    // server sends must never be refused, or the screen would freeze on the last one.
    ASSERT_TRUE(R::valid(s)) << s.dump();
}

json fresh(int heroes, std::int64_t seed)
{
    json s = R::initial();
    // The seed goes in before the heroes and the start, so whatever those calls draw already comes
    // from it.
    s["rng"] = seed;
    for (int seat = 1; seat <= heroes; ++seat)
        R::add_player(s, seat);
    R::start(s);
    return s;
}

} // namespace

TEST_F(SurvivalTest, TwoLevelsOfExperienceGiveTwoCardPhasesInARow)
{
    json s = run(2);
    // The first level takes 12 and leaves 21, which is still over the next need of 20, so a second
    // card phase is due.
    s["xp"] = 33.0; // 12 for level 2, then 20 for level 3
    R::step(s, 1.0 / 30);
    EXPECT_EQ(s["phase"], "upgrade");
    EXPECT_EQ(s["level"], 2);
    EXPECT_DOUBLE_EQ(n(s, "xp"), 21.0);
    EXPECT_DOUBLE_EQ(n(s, "need"), 20.0);
    for (json &p : s["players"]) {
        ASSERT_EQ(p["cards"].size(), 3u);
        std::set<std::string> keys;
        for (const json &c : p["cards"])
            keys.insert(c["key"].get<std::string>());
        // A set drops duplicates, so three keys mean three different cards.
        EXPECT_EQ(keys.size(), 3u);
        R::choose(p, 0);
    }
    // One step closes the card phase and the following one opens the next, with the clock still at
    // zero.
    R::step(s, 1.0 / 30);
    EXPECT_EQ(s["phase"], "running");
    R::step(s, 1.0 / 30);
    EXPECT_EQ(s["phase"], "upgrade");
    EXPECT_EQ(s["level"], 3);
    EXPECT_EQ(n(s, "time"), 0.0) << "no running play between the two";
}

TEST_F(SurvivalTest, CardTimerWaitsWhileEveryoneIsOffline)
{
    json s = run(2);
    s["players"][1]["online"] = false;
    // Exactly the amount needed, so reaching the need is enough to level up.
    s["xp"] = 12.0;
    R::step(s, 1.0 / 30);
    EXPECT_TRUE(s["players"][1]["chosen"].get<bool>()) << "an offline hero's card is taken at once";
    EXPECT_FALSE(s["players"][0]["chosen"].get<bool>());
    s["players"][0]["online"] = false;
    // With both heroes offline a step must leave the whole state alone, which comparing a full
    // copy shows for every field, not just the timer.
    json before = s;
    R::step(s, 1.0 / 30);
    EXPECT_EQ(s, before);
    s["players"][0]["online"] = true;
    R::step(s, 1.0 / 30);
    // Only one step has been taken off the 15 s: neither the step that opened the phase nor the
    // offline one counted.
    EXPECT_NEAR(n(s, "choice_left"), 15 - 1.0 / 30, 1e-12);
    // 449 steps of 1/30 s remain, so 450 leaves one to spare for rounding. The phase check ends
    // the loop as soon as the card is picked.
    for (int k = 0; k < 450 && s["phase"] == "upgrade"; ++k)
        R::step(s, 1.0 / 30);
    EXPECT_EQ(s["phase"], "running") << "the timer ran out and a card was picked";
    EXPECT_TRUE(s["players"][0]["chosen"].get<bool>());
}

TEST_F(SurvivalTest, CardsApplyTheirValueOnce)
{
    json p = run()["players"][0];
    p["hp"] = 40.0;
    p["cards"] = json::array({json{{"key", "health"}, {"value", 15.0}, {"rare", false}}});
    // Only card 0 is on offer, so index 1 is out of range and must change nothing, not even the
    // chosen mark.
    R::choose(p, 1);
    EXPECT_FALSE(p["chosen"].get<bool>());
    R::choose(p, 0);
    // The second call finds the card already taken. Applied twice, health would be 130 and hp 70
    // instead of 115 and 55.
    R::choose(p, 0);
    EXPECT_DOUBLE_EQ(n(p, "health"), 115);
    EXPECT_DOUBLE_EQ(n(p, "hp"), 55);
    // A hero at 0 hp gains the higher maximum but stays down: a health card must not revive
    // anyone.
    json fallen = run()["players"][0];
    fallen["hp"] = 0.0;
    fallen["cards"] = p["cards"];
    R::choose(fallen, 0);
    EXPECT_DOUBLE_EQ(n(fallen, "hp"), 0);
    EXPECT_DOUBLE_EQ(n(fallen, "health"), 115);
}

TEST_F(SurvivalTest, AllHeroesOfflinePausesTheRun)
{
    json s = run();
    s["players"][0]["online"] = false;
    // A value set beforehand shows that a disconnect pause leaves this field as it was.
    s["pause_by"] = 3;
    R::step(s, 1.0 / 30);
    EXPECT_TRUE(s["paused"].get<bool>());
    EXPECT_EQ(s["pause_reason"], "disconnect");
    EXPECT_EQ(s["pause_by"], 3);
    EXPECT_EQ(n(s, "time"), 0.0);
}

// Whole runs from fixed seeds: any change to the order of draws or to the
// arithmetic of a step moves these numbers.
TEST_F(SurvivalTest, GoldenRuns)
{
    struct Golden {
        int heroes;
        std::int64_t seed;
        // An upper bound: play returns early once the run has ended.
        int steps;
        std::int64_t rng, kills, level, enemies, next_id;
        double time;
    };
    const Golden cases[] = {
        {1, 73129, 1800, 400574584, 15, 2, 19, 81, 47.8},
        {3, 99991, 2700, 1826159790, 53, 3, 35, 252, 62.8},
    };
    for (const Golden &g : cases) {
        json s = fresh(g.heroes, g.seed);
        play(s, g.steps);
        json again = fresh(g.heroes, g.seed);
        play(again, g.steps);
        // Comparing two runs in one process also catches state kept outside the JSON, which the
        // second run would inherit from the first.
        EXPECT_EQ(s, again) << "the same seed and input give the same run";
        // Printed before the checks, so a failing case shows its full row of actual values
        // together.
        std::printf("golden %d %lld: rng %lld kills %lld level %lld enemies %zu next_id %lld time %.9f\n",
                    g.heroes, (long long)g.seed, (long long)s["rng"].get<std::int64_t>(),
                    (long long)s["kills"].get<std::int64_t>(), (long long)s["level"].get<std::int64_t>(),
                    s["enemies"].size(), (long long)s["next_id"].get<std::int64_t>(), s["time"].get<double>());
        EXPECT_EQ(s["rng"].get<std::int64_t>(), g.rng);
        EXPECT_EQ(s["kills"].get<std::int64_t>(), g.kills);
        EXPECT_EQ(s["level"].get<std::int64_t>(), g.level);
        EXPECT_EQ(std::int64_t(s["enemies"].size()), g.enemies);
        EXPECT_EQ(s["next_id"].get<std::int64_t>(), g.next_id);
        EXPECT_NEAR(s["time"].get<double>(), g.time, 1e-9);
    }
}

TEST_F(SurvivalTest, LongRunsStaySoundAndWithinTheLimits)
{
    for (int heroes = 1; heroes <= 4; ++heroes) {
        json s = fresh(heroes, 1000 + heroes);
        // Strong heroes, so the run lasts and the field fills to its limit.
        for (json &p : s["players"]) {
            // Health goes up along with hp, because expect_sound rejects a hero whose hp is above
            // health.
            p["regen"] = 40.0;
            p["health"] = 400.0;
            p["hp"] = 400.0;
        }
        // At most 30 × 300 = 9000 steps, or 300 s at 30 steps a second. The state is checked after
        // each chunk, the one in which the run ends included.
        for (int chunk = 0; chunk < 30 && s["phase"] != "ended"; ++chunk) {
            play(s, 300);
            expect_sound(s);
            if (s["phase"] == "ended")
                break;
        }
        EXPECT_GT(s["time"].get<double>(), 30.0) << heroes;
    }
}
