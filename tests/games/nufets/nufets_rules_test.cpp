/*
 * Checks the rules of the bird-seating game without a window, by calling NufetsRules on JSON
 * states. Eight seats form four branches: seat 2b is the trunk and seat 2b + 1 the tip of branch
 * b. `next` counts the birds already taken from `queue`, and `place` changes the state it is given
 * and reports whether it did. state_of builds the positions, the generated puzzles are solved by
 * replaying the generator's shuffles, and states of older versions are upgraded first whole and
 * then damaged.
 */
#include "foundation/damaged_fields.h"
#include "games/nufets/nufets_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using nlohmann::json;

namespace {

// A state with the given queue and seats, written the way a test reads it.
json state_of(int difficulty, std::vector<int> seats, std::vector<int> limits, int next, const char *outcome = "")
{
    // The queue holds the kind of each bird, while `slots` holds indexes into the queue, with -1
    // for a free seat. `actions` equals `next`, as in a game where birds were only seated and none
    // was moved.
    return json{{"rules_version", 3}, {"difficulty", difficulty}, {"queue", {3, 0, 1, 2, 3, 0}},
                {"slots", seats},     {"limits", limits},         {"next", next},
                {"actions", next},    {"outcome", outcome}};
}

} // namespace

TEST(NufetsRules, MultipliersAndLoads)
{
    // Factors are whole tenths, so 17 stands for ×1.7. On level 0 even the tip counts as 10
    // tenths, and on level 2 the trunk still does.
    EXPECT_EQ(NufetsRules::factor_tenths(0, 1), 10);
    EXPECT_EQ(NufetsRules::factor_tenths(1, 1), 17);
    EXPECT_EQ(NufetsRules::factor_tenths(2, 0), 10);
    const json easy = state_of(0, {-1, -1, -1, -1, -1, -1, -1, -1}, {400, 400, 400, 400}, 0);
    const json normal = state_of(1, {-1, -1, -1, -1, -1, -1, -1, -1}, {400, 400, 400, 400}, 0);
    // With every factor at ×1 on the easy level there is nothing to tell the player, so the text
    // is empty for all eight seats.
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(NufetsRules::multiplier_text(easy, s), QString());
    EXPECT_EQ(NufetsRules::multiplier_text(normal, 0), QStringLiteral("×1"));
    EXPECT_EQ(NufetsRules::multiplier_text(normal, 7), QStringLiteral("×1,7"));
    // Bird 1 is 100 g at the trunk, bird 0 is 300 g at the tip: 100 + 510.
    json s = state_of(1, {1, 0, -1, -1, -1, -1, -1, -1}, {700, 400, 400, 400}, 2);
    EXPECT_EQ(NufetsRules::torque(s, 0), 610);
    EXPECT_DOUBLE_EQ(NufetsRules::ratio(s, 0), 610.0 / 700.0);
    // Easy drops the tip factor, so the same two birds weigh 100 + 300 = 400.
    s["difficulty"] = 0;
    EXPECT_EQ(NufetsRules::torque(s, 0), 400);
    // Without a level the state plays as normal.
    s.erase("difficulty");
    EXPECT_EQ(NufetsRules::torque(s, 0), 610);
    EXPECT_EQ(NufetsRules::multiplier_text(s, 1), QStringLiteral("×1,7"));
}

TEST(NufetsRules, RefusedPlacementsChangeNothing)
{
    const json start = state_of(1, {0, -1, -1, -1, -1, -1, -1, -1}, {900, 900, 900, 900}, 1);
    // In order: a taken seat, a seat past the last, a negative seat, a move from an empty seat, a
    // move from outside the tree, and a move of a bird onto its own seat. A source of -1 takes the
    // next bird from the queue.
    const struct {
        int target, source;
    } cases[] = {{0, -1}, {8, -1}, {-1, -1}, {2, 3}, {2, 8}, {0, 0}};
    for (const auto &c : cases) {
        json s = start;
        EXPECT_FALSE(NufetsRules::place(s, c.target, c.source)) << c.target << " " << c.source;
        EXPECT_EQ(s, start);
    }
    // Seat 6 is free and no limit is near, so the refusal can only come from the queue, whose six
    // birds are all seated.
    json full = state_of(0, {0, 1, 2, 3, 4, 5, -1, -1}, {900, 900, 900, 900}, 6);
    const json before = full;
    EXPECT_FALSE(NufetsRules::place(full, 6));
    EXPECT_EQ(full, before);
    // Seat 4 is free and birds are left, but a game that ended with awake birds takes no more
    // placements.
    json awake = state_of(1, {0, -1, -1, -1, -1, -1, -1, -1}, {100, 900, 900, 900}, 1, "awake");
    EXPECT_FALSE(NufetsRules::place(awake, 4));
}

TEST(NufetsRules, LimitIsInclusive)
{
    // Bird 0 (300 g) at a tip on normal weighs 510: a limit of 510 holds, 509 wakes.
    for (int limit : {510, 509}) {
        json s = state_of(1, {-1, -1, -1, -1, -1, -1, -1, -1}, {limit, 900, 900, 900}, 0);
        ASSERT_TRUE(NufetsRules::place(s, 1));
        EXPECT_EQ(s["outcome"], limit == 510 ? "" : "awake");
        // The bird that wakes the others still counts as seated: `next` and `actions` advance for
        // both limits.
        EXPECT_EQ(s["next"], 1);
        EXPECT_EQ(s["actions"], 1);
    }
}

TEST(NufetsRules, MovesTestOnlyTheTargetBranch)
{
    // 300 g at the trunk (300) moved to the tip of the same branch (510): +210.
    json s = state_of(1, {0, -1, -1, -1, -1, -1, -1, -1}, {500, 900, 900, 900}, 1);
    EXPECT_EQ(NufetsRules::torque(s, 0), 300);
    ASSERT_TRUE(NufetsRules::place(s, 1, 0));
    // The load is 510 and not 810, so the old seat is emptied when the bird moves.
    EXPECT_EQ(NufetsRules::torque(s, 0), 510);
    EXPECT_EQ(s["outcome"], "awake");
    // A move takes no bird from the queue, so `next` stays at 1.
    EXPECT_EQ(s["next"], 1);
    // Branch 1 is over its limit already; moving its bird away tests branch 2 only.
    json t = state_of(1, {-1, -1, 0, -1, -1, -1, -1, -1}, {900, 200, 900, 900}, 1);
    ASSERT_TRUE(NufetsRules::place(t, 4, 2));
    EXPECT_EQ(t["outcome"], "");
    EXPECT_EQ(t["slots"][4], 0);
    EXPECT_EQ(t["slots"][2], -1);
}

TEST(NufetsRules, SixthBirdWithinLimitsSolves)
{
    json s = state_of(0, {0, 1, 2, 3, 4, -1, -1, -1}, {900, 900, 900, 900}, 5);
    // Bird 5 weighs 100 g and joins the 300 g bird 4 on branch 2: 400 against 900. It is the last
    // in the queue, so the game ends here.
    ASSERT_TRUE(NufetsRules::place(s, 5));
    EXPECT_EQ(s["outcome"], "solved");
    // Seat 6 is free and seat 0 is taken, so this move is refused only because the game is solved.
    EXPECT_FALSE(NufetsRules::place(s, 6, 0));
}

TEST(NufetsRules, DrawIsFrozen)
{
    // Pins the exact numbers drawn from a seed. Both ends of the range are included, as the 7 and
    // the 0 in the list show. Another way of drawing would give every seed a different puzzle.
    NufetsRules::Rng rng(12345);
    std::vector<int> got;
    for (int i = 0; i < 12; ++i)
        got.push_back(NufetsRules::draw(rng, 0, 7));
    EXPECT_EQ(got, (std::vector<int>{6, 2, 4, 2, 5, 7, 5, 1, 7, 0, 3, 4}));
    NufetsRules::Rng again(2026);
    const json g = NufetsRules::generate(again, 1);
    // Object keys are dumped in alphabetical order, so the text can be compared whole.
    EXPECT_EQ(g.dump(), R"({"actions":0,"difficulty":1,"limits":[710,370,300,440],"next":0,"outcome":"",)"
              R"("queue":[3,1,0,0,3,2],"rules_version":3,"slots":[-1,-1,-1,-1,-1,-1,-1,-1]})");
}

TEST(NufetsRules, WitnessSolvesEveryGeneratedPuzzle)
{
    // 400 seeds on three levels make 1200 puzzles. The seed and level are printed when a placement
    // wakes the birds.
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        for (unsigned seed = 1; seed <= 400; ++seed) {
            NufetsRules::Rng rng(seed);
            json s = NufetsRules::generate(rng, difficulty);
            ASSERT_TRUE(NufetsRules::valid(s));
            // Replay the generator's own shuffles to find the witness seats.
            NufetsRules::Rng replay(seed);
            // The starting order and the order of draws must match the generator: five draws for
            // the queue, then seven for the seats. One draw more or less before the end would
            // shift everything after it.
            std::vector<int> queue{0, 0, 1, 2, 3, 3}, seats{0, 1, 2, 3, 4, 5, 6, 7};
            for (int i = 5; i >= 1; --i)
                std::swap(queue[i], queue[NufetsRules::draw(replay, 0, i)]);
            for (int i = 7; i >= 1; --i)
                std::swap(seats[i], seats[NufetsRules::draw(replay, 0, i)]);
            // Confirms that the replay is in step with the generator before its seats are relied
            // on.
            EXPECT_EQ(s["queue"].get<std::vector<int>>(), queue);
            int witness_total = 0, lifted = 0;
            for (int i = 0; i < 6; ++i) {
                // Bird i goes to seats[i]; the last two of the shuffled seats stay free. Loads
                // only grow while birds are seated, so no step may pass a limit that the finished
                // tree keeps.
                ASSERT_TRUE(NufetsRules::place(s, seats[i]));
                ASSERT_NE(s["outcome"], "awake") << "seed " << seed << " level " << difficulty;
            }
            EXPECT_EQ(s["outcome"], "solved");
            for (int b = 0; b < 4; ++b) {
                const int limit = s["limits"][b].get<int>();
                const int load = NufetsRules::torque(s, b);
                EXPECT_GE(limit, 100);
                if (difficulty == 0) {
                    EXPECT_GE(limit, 400);
                }
                if (difficulty == 2) {
                    witness_total += load;
                    // The two free seats can be both seats of one branch. Its load is then 0, but
                    // its limit is still 100, and the sum below has to count that 100.
                    lifted += load == 0 ? 100 : 0;
                    // On the hardest level there is no slack: the limit is exactly the witness
                    // load, or 100 for an empty branch.
                    EXPECT_EQ(limit, std::max(100, load));
                }
            }
            if (difficulty == 2) {
                int sum = 0;
                for (int b = 0; b < 4; ++b)
                    sum += s["limits"][b].get<int>();
                EXPECT_EQ(sum, witness_total + lifted);
            }
        }
}

TEST(NufetsRules, MigratesOlderStates)
{
    // Version 1, normal: 45 → 500 → 850.
    json v1 = state_of(1, {-1, -1, -1, -1, -1, -1, -1, -1}, {45, 20, 1, 30}, 0);
    // A state without a version is taken as version 1.
    v1.erase("rules_version");
    NufetsRules::migrate(v1);
    // The other limits go the same way: 20 → 200 → 340, 1 → 100 → 170 and 30 → 300 → 510.
    EXPECT_EQ(v1["limits"], json({850, 340, 170, 510}));
    EXPECT_EQ(v1["rules_version"], 3);
    // Version 1 easy only goes to hundreds.
    json easy = state_of(0, {-1, -1, -1, -1, -1, -1, -1, -1}, {45, 20, 1, 30}, 0);
    easy["rules_version"] = 1;
    NufetsRules::migrate(easy);
    EXPECT_EQ(easy["limits"], json({500, 200, 100, 300}));
    // Version 2, hard: ×1.7 rounded up, in doubles (301 × 1.7 = 511.7 → 512).
    json v2 = state_of(2, {-1, -1, -1, -1, -1, -1, -1, -1}, {300, 301, 100, 1000}, 0);
    v2["rules_version"] = 2;
    NufetsRules::migrate(v2);
    // The whole products matter as well: rounding up must leave 300 × 1.7 at 510, not push it to
    // 511.
    EXPECT_EQ(v2["limits"], json({510, 512, 170, 1700}));
    // The old overload (300 g at the tip against 400) is gone under 680: still seating.
    json awake = state_of(1, {-1, 0, -1, -1, -1, -1, -1, -1}, {400, 400, 400, 400}, 1, "awake");
    awake["rules_version"] = 2;
    NufetsRules::migrate(awake);
    EXPECT_EQ(awake["outcome"], "");
    // With limits raised from 500 to 850 the tree holds, and since all six birds are seated the
    // settled outcome is a win, not an open game.
    json all = state_of(1, {-1, 0, 1, 2, 3, 4, 5, -1}, {500, 500, 500, 500}, 6, "awake");
    all["rules_version"] = 2;
    NufetsRules::migrate(all);
    EXPECT_EQ(all["outcome"], "solved");
    // 100 becomes 170, still far below the 510 of the bird at the tip, so the birds stay awake.
    json still = state_of(1, {-1, 0, -1, -1, -1, -1, -1, -1}, {100, 400, 400, 400}, 1, "awake");
    still["rules_version"] = 2;
    NufetsRules::migrate(still);
    EXPECT_EQ(still["outcome"], "awake");
    // A missing level upgrades as normal; a current state is left alone.
    json nolevel = state_of(1, {-1, -1, -1, -1, -1, -1, -1, -1}, {45, 45, 45, 45}, 0);
    nolevel.erase("difficulty");
    nolevel.erase("rules_version");
    NufetsRules::migrate(nolevel);
    EXPECT_EQ(nolevel["limits"][0], 850);
    json current = state_of(1, {-1, -1, -1, -1, -1, -1, -1, -1}, {45, 45, 45, 45}, 0);
    const json kept = current;
    NufetsRules::migrate(current);
    EXPECT_EQ(current, kept);
}

TEST(NufetsRules, ValidRefusesDamagedStates)
{
    const json good = state_of(1, {0, -1, 1, -1, -1, -1, -1, -1}, {300, 300, 300, 300}, 2);
    EXPECT_TRUE(NufetsRules::valid(good));
    // Copies the good state and replaces one field, so each case is refused for that field alone.
    auto with = [&](const char *key, json value) {
        json s = good;
        s[key] = value;
        return s;
    };
    // The cases include a wrong mix of birds, a bird seated twice, a bird index past the queue,
    // and a bird seated before its turn: with `next` at 2 only birds 0 and 1 may sit. A `next` of
    // 3 fails the other way, since bird 2 has no seat.
    const json bad[] = {
        with("queue", {0, 0, 1, 2, 3, 2}),          with("queue", {0, 0, 1, 2, 3}),
        with("slots", {0, -1, 0, -1, -1, -1, -1, -1}), with("slots", {0, -1, 6, -1, -1, -1, -1, -1}),
        with("slots", {0, -2, 1, -1, -1, -1, -1, -1}), with("slots", {0, -1, 2, -1, -1, -1, -1, -1}),
        with("limits", {300, 0, 300, 300}),         with("next", 7),
        with("next", -1),                           with("next", 3),
        with("outcome", "lost"),                    with("slots", "none"),
        json::array(),
    };
    for (const json &s : bad)
        EXPECT_FALSE(NufetsRules::valid(s)) << s.dump();
}

// An old state that woke its birds is settled by the upgrade, which reads `next`,
// `queue` and the limits: damaged in any one field, it never throws.
TEST(NufetsRules, TheUpgradeOfADamagedOldStateNeverThrows)
{
    // There is no `rules_version`, so the upgrade goes through every step from version 1 and then
    // settles the outcome again.
    const json old{{"difficulty", 1}, {"queue", {3, 0, 1, 2, 3, 0}}, {"slots", {0, -1, -1, -1, -1, -1, -1, -1}},
                   {"limits", {45, 20, 30, 30}}, {"next", 1}, {"actions", 1}, {"outcome", "awake"}};
    DamagedFields::for_each(old, 3, [](const json &damaged, const std::string &where) {
        // migrate changes its argument, so it works on a copy; valid then sees whatever the
        // upgrade left of the damaged state.
        json s = damaged;
        EXPECT_NO_THROW(NufetsRules::migrate(s)) << where;
        EXPECT_NO_THROW(NufetsRules::valid(s)) << where;
    });
}
