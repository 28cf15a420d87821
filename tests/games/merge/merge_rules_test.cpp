/*
 * Checks the merge rules through MergeRules alone, with the game held as a plain json state that
 * the calls change in place. Many tests lay out a board as text rows, make a drop, and compare the
 * board, the score and the frames that the drop returns. Random tiles are predicted by running the
 * same recurrence beside the rules, so the order in which values are consumed is checked too. The
 * later tests cover labels, replay from one seed, and what restore accepts, corrects or refuses.
 */
#include "merge_boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using nlohmann::json;
using namespace merge_test;
using Rows = std::vector<std::string>;

namespace {

// Boards are eight rows of five characters, top row first, and a cell's index is row * 5 + column,
// so the floor is cells 35 to 39. A dot is an empty cell, and levels past 9 go on as letters: 'c'
// is 12.
const Rows kEmpty{".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."};

// The generator written out here on its own, to check the rules against.
std::int64_t lehmer(std::int64_t seed)
{
    return seed * 48271 % 2147483647;
}

int max_chain(const json &frames)
{
    int best = 0;
    for (const json &f : frames)
        best = std::max(best, f.value("chain", 0));
    return best;
}

} // namespace

TEST(MergeRules, TheGeneratorIsTheLehmerRecurrenceAndANewGameDrawsTwoTiles)
{
    // random_value stores the advanced seed and returns it modulo the bound. Seed 1 moves to
    // 48271, giving 271 below 1000, and then to 48271 * 48271 - 2147483647 = 182605794, giving 94
    // below 100.
    json s{{"seed", 1}};
    EXPECT_EQ(MergeRules::random_value(s, 1000), 48271 % 1000);
    EXPECT_EQ(s["seed"], 48271);
    EXPECT_EQ(MergeRules::random_value(s, 100), 182605794 % 100);
    EXPECT_EQ(s["seed"], 182605794);

    // Products stay exact near the top of the range.
    s["seed"] = 2147483646;
    MergeRules::random_value(s, 7);
    EXPECT_EQ(s["seed"], lehmer(2147483646));

    const json g = MergeRules::initial(4242, 1);
    EXPECT_EQ(g["board"], json(std::vector<int>(40, 0)));
    EXPECT_EQ(g["peak"], 1);
    EXPECT_EQ(g["score"], 0);
    EXPECT_EQ(g["actions"], 0);
    EXPECT_EQ(g["cleared"], 0);
    EXPECT_EQ(g["variant"], "merge");
    EXPECT_EQ(g["outcome"], "");
    // Two tiles on an empty board at peak 1 draw one roll each.
    const std::int64_t first = lehmer(4242), second = lehmer(first);
    // Rolls 0 to 49 give level 1, 50 to 79 level 2 and the rest level 3. Seed 4242 moves to
    // 204765582, a roll of 82, so the current tile is 3; then to 1519665228, a roll of 28, so the
    // next tile is 1.
    const auto normal = [](std::int64_t v) { const int roll = int(v % 100); return roll < 50 ? 1 : roll < 80 ? 2 : 3; };
    EXPECT_EQ(g["current"], normal(first));
    EXPECT_EQ(g["next"], normal(second));
    EXPECT_EQ(g["seed"], second);

    const json drawn = MergeRules::initial(0, 5);
    EXPECT_GE(drawn["seed"].get<std::int64_t>(), 1);
    EXPECT_LE(drawn["seed"].get<std::int64_t>(), 2147483646);
    EXPECT_EQ(drawn["difficulty"], 2);
}

TEST(MergeRules, TileDrawsFollowTheTablesOfEachDifficultyAndPeak)
{
    // cumulative holds the upper bounds of the rolls, and low is the level of the first band. With
    // {50, 80, 100} and low 1, a roll of 71 passes 50 and stops at 80, which gives level 2. The
    // last bound is 100, so the walk below ends inside the table.
    struct Case {
        int difficulty, peak, low;
        std::vector<int> cumulative;
    };
    const Case cases[] = {
        {0, 1, 1, {60, 100}},
        {1, 6, 1, {50, 80, 100}},
        {2, 3, 1, {32, 57, 76, 90, 100}},
        {0, 7, 2, {60, 100}},
        {1, 7, 1, {40, 70, 90, 100}},
        {1, 12, 6, {40, 70, 90, 100}},
        {2, 7, 1, {25, 47, 65, 80, 92, 100}},
        {2, 20, 13, {25, 47, 65, 80, 92, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " peak " << c.peak);
        std::vector<int> seen(c.cumulative.size(), 0);
        for (std::int64_t seed = 1; seed < 3000; seed += 7) {
            // An empty board has no old levels, so one roll decides.
            json s{{"board", board_from(kEmpty)}, {"peak", c.peak}, {"difficulty", c.difficulty}, {"seed", seed}};
            const int roll = int(lehmer(seed) % 100);
            int k = 0;
            while (roll >= c.cumulative[size_t(k)])
                ++k;
            ASSERT_EQ(MergeRules::draw(s), c.low + k) << "seed " << seed;
            EXPECT_EQ(s["seed"], lehmer(seed)) << "one value drawn";
            ++seen[size_t(k)];
        }
        for (int n : seen)
            EXPECT_GT(n, 0) << "every level of the range comes up";
    }
}

TEST(MergeRules, OldSmallTilesKeepAChanceOfAPartner)
{
    // Normal at peak 12: the range starts at 6, so the 3 and the 1 are old levels,
    // listed in the order the scan from cell 0 meets them.
    const Rows rows{".....", ".....", ".....", ".....", ".....", "..3..", "c.1..", "7.3.1"};
    int repeats = 0;
    for (std::int64_t seed = 1; seed < 20000; seed += 13) {
        json s = game_with(rows, 2, seed, 1);
        s["seed"] = seed;
        const std::int64_t r = lehmer(seed);
        const int level = MergeRules::draw(s);
        // The first value decides whether an old level comes back, and a second value then picks
        // from the old levels or from the usual range. Seed 1 gives 48271, a roll of 71, so the
        // range is used; the second value, 182605794, rolls 94 and the level is 6 + 3 = 9.
        if (r % 100 < 15) {
            const std::int64_t pick = lehmer(r);
            ASSERT_EQ(level, pick % 2 == 0 ? 3 : 1);
            EXPECT_EQ(s["seed"], pick);
            ++repeats;
        } else {
            const int roll = int(lehmer(r) % 100);
            ASSERT_EQ(level, 6 + (roll < 40 ? 0 : roll < 70 ? 1 : roll < 90 ? 2 : 3));
        }
    }
    EXPECT_GT(repeats, 100);
}

TEST(MergeRules, LandingGroupsAndGravity)
{
    const json board = board_from({".....", ".....", ".....", ".....", "2....", "2.3..", "23344", "1233."});
    struct Landing { int column, cell; };
    // landing gives the lowest empty cell of a column. Column 4 shows it: the 4 at cell 34 hangs
    // over the free cell 39, and 39 is the answer. Columns outside 0 to 4 give -1, as a full one
    // does.
    for (const Landing &l : {Landing{0, 15}, Landing{1, 26}, Landing{4, 39}, Landing{-1, -1}, Landing{5, -1}})
        EXPECT_EQ(MergeRules::landing(board, l.column), l.cell) << l.column;
    json full = board_from({"1....", "2....", "3....", "4....", "5....", "6....", "7....", "8...."});
    EXPECT_EQ(MergeRules::landing(full, 0), -1);

    // Breadth first from the start: up, down, left, right of each cell in turn.
    EXPECT_EQ(MergeRules::group(board, 32), (std::vector<int>{32, 27, 37, 31, 38}));
    EXPECT_EQ(MergeRules::group(board, 20), (std::vector<int>{20, 25, 30}));
    EXPECT_EQ(MergeRules::group(board, 35), (std::vector<int>{35}));
    EXPECT_TRUE(MergeRules::group(board, 0).empty());
    // Diagonal neighbours are no group.
    EXPECT_EQ(MergeRules::group(board_from({".....", ".....", ".....", ".....", ".....", ".....", "4....", ".4..."}), 30).size(), 1u);

    json s{{"board", board_from({".....", ".....", ".....", "1....", ".....", "..5..", "2....", "....."})}};
    json frames = json::array();
    // The last argument is a cell to follow, and the result is where its tile ends up. The 1 at 15
    // sinks to 30, because the 2 beneath it takes the floor cell 35.
    EXPECT_EQ(MergeRules::gravity(s, frames, 15), 30);
    EXPECT_EQ(rows_of(s["board"]), (Rows{".....", ".....", ".....", ".....", ".....", ".....", "1....", "2.5.."}));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["kind"], "fall");
    // Moves are listed column by column, and from the bottom up within a column, so the 2 comes
    // before the 1 that lands on it.
    EXPECT_EQ(frames[0]["moves"], (json{{{"from", 30}, {"to", 35}, {"level", 2}},
                                        {{"from", 15}, {"to", 30}, {"level", 1}},
                                        {{"from", 27}, {"to", 37}, {"level", 5}}}));
    EXPECT_EQ(MergeRules::gravity(s, frames, 30), 30);
    EXPECT_EQ(frames.size(), 1u) << "nothing moved, no frame";
}

TEST(MergeRules, RefusedDropsGiveNoFramesAndLeaveEveryKeyTheSeedIncluded)
{
    json full_column = game_with({"3....", "4....", "5....", "6....", "7....", "8....", "9....", "a...."}, 1);
    json finished = game_with(kEmpty, 1);
    finished["outcome"] = "solved";
    for (json *s : {&full_column, &finished}) {
        const json before = *s;
        EXPECT_TRUE(MergeRules::drop(*s, 0).empty());
        EXPECT_EQ(*s, before);
    }
    json s = game_with(kEmpty, 1);
    const json before = s;
    EXPECT_TRUE(MergeRules::drop(s, 7).empty());
    EXPECT_EQ(s, before);
}

TEST(MergeRules, ADropWithoutAGroupFallsFromAboveTheFieldAndMovesTheTilesOn)
{
    json s = game_with({".....", ".....", ".....", ".....", ".....", ".....", ".....", "1...."}, 2);
    const int next = s["next"].get<int>();
    const std::int64_t seed = s["seed"].get<std::int64_t>();
    const json frames = MergeRules::drop(s, 2);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["kind"], "fall");
    // A tile from above the field has no cell, so its start is coded as -1 - column, here -3.
    // Column 0 then gives -1, which cannot be taken for the real cell 0.
    EXPECT_EQ(frames[0]["moves"], (json{{{"from", -3}, {"to", 37}, {"level", 2}}}));
    EXPECT_EQ(frames[0]["before"], board_from({".....", ".....", ".....", ".....", ".....", ".....", ".....", "1...."}));
    EXPECT_EQ(frames[0]["board"], s["board"]);
    EXPECT_EQ(s["current"], next);
    EXPECT_NE(s["seed"], seed) << "the next tile was drawn";
    EXPECT_EQ(s["actions"], 1);
    EXPECT_EQ(s["score"], 0);
    EXPECT_EQ(s["peak"], 2);
}

TEST(MergeRules, MergesChainsAndScoresAsTables)
{
    // A merge of n tiles of level L makes one tile of level M = L + n - 1 and scores 2^M times the
    // chain step. Three 2s make a 4 for 16 points; four 3s make a 6 for 64. In these rows cleared
    // grows by one where a merge takes three or more tiles, which is also where bonus is set.
    struct Case {
        const char *name;
        Rows board;
        int current, column;
        Rows after;
        std::int64_t score;
        int cleared, chain;
        bool bonus;
    };
    // In the last row the 2 lands on 39 and merges with 38 into a 3 for 8 points. The 4 at 33 then
    // falls to 38, beside the 4 at 37. The scan from the bottom right meets 38 first, so the 5
    // appears there and adds 2 * 32.
    const Case cases[] = {
        {"a pair makes the next level at the landing cell",
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "3...."}, 3, 0,
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "4...."}, 16, 0, 1, false},
        {"an L-shaped three goes two levels up with a bonus",
         {".....", ".....", ".....", ".....", ".....", ".....", "2....", "21..."}, 2, 1,
         {".....", ".....", ".....", ".....", ".....", ".....", ".4...", ".1..."}, 16, 1, 1, true},
        {"a bent four goes three levels up",
         {".....", ".....", ".....", ".....", ".....", ".....", ".3...", "33..."}, 3, 2,
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "..6.."}, 64, 1, 1, true},
        {"the merged tile touches its equal at once: chain step 2 scores 2 x 2^L",
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "4.3.."}, 3, 1,
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", ".5..."}, 16 + 2 * 32, 0, 2, false},
        {"the merged tile falls beside its equal",
         {".....", ".....", ".....", ".....", ".....", ".....", "23...", "65..."}, 2, 0,
         {".....", ".....", ".....", ".....", ".....", ".....", "4....", "65..."}, 8 + 2 * 16, 0, 2, false},
        {"a group the falling tiles make elsewhere merges too, found from the bottom right",
         {".....", ".....", ".....", ".....", ".....", ".....", "...4.", "..42."}, 2, 4,
         {".....", ".....", ".....", ".....", ".....", ".....", ".....", "...53"}, 8 + 2 * 32, 0, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        json s = game_with(c.board, c.current);
        const json frames = MergeRules::drop(s, c.column);
        EXPECT_EQ(rows_of(s["board"]), c.after);
        EXPECT_EQ(s["score"], c.score);
        EXPECT_EQ(s["cleared"], c.cleared);
        EXPECT_EQ(max_chain(frames), c.chain);
        // Indexing a const json requires the key to exist, so the frames visited here must have
        // bonus, the fall frames included. A missing chain is allowed, as max_chain reads it with
        // a default.
        const bool bonus = std::any_of(frames.begin(), frames.end(), [](const json &f) { return f["bonus"] == true; });
        EXPECT_EQ(bonus, c.bonus);
        EXPECT_EQ(s["outcome"], "");
    }
}

TEST(MergeRules, MergeFramesCarryTheGroupToTheTargetThenTheTilesFall)
{
    json s = game_with({".....", ".....", ".....", ".....", ".....", "5....", "2....", "21..."}, 2);
    const json frames = MergeRules::drop(s, 1);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]["kind"], "fall");
    EXPECT_EQ(frames[1]["kind"], "merge");
    EXPECT_EQ(frames[1]["chain"], 1);
    EXPECT_EQ(frames[1]["bonus"], true);
    // The dropped 2 landed on the 1 at cell 31; the merged tile goes there.
    EXPECT_EQ(frames[1]["moves"], (json{{{"from", 31}, {"to", 31}, {"level", 2}},
                                        {{"from", 30}, {"to", 31}, {"level", 2}},
                                        {{"from", 35}, {"to", 31}, {"level", 2}}}));
    EXPECT_EQ(frames[1]["before"], frames[0]["board"]);
    EXPECT_EQ(rows_of(frames[1]["board"]), (Rows{".....", ".....", ".....", ".....", ".....", "5....", ".4...", ".1..."}));
    // The 5 that stood on the group falls to the floor.
    EXPECT_EQ(frames[2]["kind"], "fall");
    EXPECT_FALSE(frames[2].contains("chain"));
    EXPECT_EQ(frames[2]["moves"], (json{{{"from", 25}, {"to", 35}, {"level", 5}}}));
    EXPECT_EQ(frames[2]["board"], s["board"]);
}

TEST(MergeRules, TheGameEndsOnlyWhenAllTopCellsHoldTilesAfterTheMerges)
{
    // No two neighbours are equal, and only the top left cell is free.
    const Rows almost{".2345", "23456", "34567", "45678", "56789", "6789a", "789ab", "89abc"};
    json fills = game_with(almost, 9);
    ASSERT_EQ(MergeRules::drop(fills, 0).size(), 1u);
    EXPECT_EQ(fills["outcome"], "solved");
    EXPECT_TRUE(MergeRules::drop(fills, 0).empty());

    // A 2 in the last top cell merges with the 2s beside and beneath it, and
    // the merged tile falls out of the top row: the game goes on.
    json merges = game_with(almost, 2);
    // The 2s in cells 0, 1 and 5 make a 4 in cell 0. Cell 5 is then empty, so the 4 drops into it.
    // An end test made before the merges would have seen a full top row and stopped the game.
    MergeRules::drop(merges, 0);
    EXPECT_EQ(merges["outcome"], "");
    EXPECT_EQ(merges["board"][0], 0);
    EXPECT_GE(MergeRules::landing(merges["board"], 0), 0);
}

TEST(MergeRules, ScoresStopAtTheCapAndLevelsAboveFiftyScoreAsFifty)
{
    json high = game_with({".....", ".....", ".....", ".....", ".....", ".....", ".....", "z...."}, 35);
    // The 60s replace the z and the current tile by hand. They make a 61, which scores as level
    // 50, and the expected 2^50 needs a 64-bit shift.
    high["board"][35] = 60;
    high["current"] = 60;
    MergeRules::drop(high, 0);
    EXPECT_EQ(high["board"][35], 61);
    EXPECT_EQ(high["score"], std::int64_t(1) << 50);

    high["board"][30] = 0;
    high["current"] = 61;
    // Two 61s would add another 2^50, but only 5 points are left below the cap, so the sum stops
    // at 2^52 - 1.
    high["score"] = MergeRules::MAX_SCORE - 5;
    MergeRules::drop(high, 0);
    EXPECT_EQ(high["score"], std::int64_t(4503599627370495));
    EXPECT_EQ(MergeRules::MAX_SCORE, std::int64_t(4503599627370495));
}

TEST(MergeRules, NumberLabels)
{
    // A label shows 2^level in full up to 65536, then in thousands or millions with one decimal,
    // and from level 30 as a power. Level 17 is 131072, hence 131.1. The unit letters are
    // Cyrillic, so look-alike Latin ones would not match.
    const std::pair<int, const char *> labels[] = {
        {1, "2"},        {10, "1024"},     {16, "65536"},    {17, "131.1К"},   {18, "262.1К"},
        {19, "524.3К"},  {20, "1.0М"},     {21, "2.1М"},     {22, "4.2М"},     {23, "8.4М"},
        {24, "16.8М"},   {25, "33.6М"},    {26, "67.1М"},    {27, "134.2М"},   {28, "268.4М"},
        {29, "536.9М"},  {30, "2^30"},     {52, "2^52"},
    };
    for (const auto &[level, text] : labels)
        EXPECT_EQ(MergeRules::number(level), QString::fromUtf8(text)) << level;
}

TEST(MergeRules, TheSameSeedAndDropsReplayTheSameGame)
{
    json a = MergeRules::initial(99991, 2), b = MergeRules::initial(99991, 2);
    const json start = a;
    int moves = 0;
    for (int i = 0; i < 400 && !MergeRules::over(a); ++i) {
        // The columns run 0, 2, 4, 2, 4, 1 and so on. A drop on a full column is refused without
        // frames and is not counted as a move.
        const int column = (i * 7 + i / 3) % 5;
        const json fa = MergeRules::drop(a, column), fb = MergeRules::drop(b, column);
        ASSERT_EQ(fa, fb);
        ASSERT_EQ(a, b);
        if (!fa.empty())
            ++moves;
    }
    EXPECT_GT(moves, 20);
    // Restoring the start state brings back the very same tiles.
    json again = start;
    json replay = MergeRules::drop(again, 0);
    json first = start;
    EXPECT_EQ(MergeRules::drop(first, 0), replay);
    EXPECT_EQ(again, first);
}

TEST(MergeRules, RestoreNormalisesTheSeedAndRefusesBoardsNoGameCouldMake)
{
    const json good = MergeRules::initial(5, 1);
    // The stored seed is reduced modulo 2147483647, a negative remainder gets the modulus added,
    // and 0 becomes 1. So -1 gives 2147483646, and 2147483647 gives 0 and then 1. A 0 must not
    // survive, since the generator would stay at 0 from then on.
    struct SeedCase { std::int64_t stored, restored; };
    for (const SeedCase &c : {SeedCase{0, 1}, SeedCase{2147483647, 1}, SeedCase{2147483648, 1},
                              SeedCase{-1, 2147483646}, SeedCase{2147483646 + 2147483647LL, 2147483646},
                              SeedCase{12345, 12345}}) {
        json s = good;
        s["seed"] = c.stored;
        const auto r = MergeRules::restore(s);
        ASSERT_TRUE(r) << c.stored;
        EXPECT_EQ((*r)["seed"], c.restored) << c.stored;
        // A normalised generator keeps moving.
        json g = *r;
        MergeRules::random_value(g, 10);
        EXPECT_NE(g["seed"], 0);
    }

    // Each spoil changes one thing in a valid new game, so a refusal has one cause. That game's
    // board is empty: the bad levels go into cell 39 on the floor, where they leave no gap
    // beneath, while the 2 at cell 30 hangs over the empty cell 35.
    struct Broken { const char *name; std::function<void(json &)> spoil; };
    const Broken broken[] = {
        {"39 cells", [](json &s) { s["board"].erase(0); }},
        {"41 cells", [](json &s) { s["board"].push_back(0); }},
        {"a negative level", [](json &s) { s["board"][39] = -1; }},
        {"a level past the top", [](json &s) { s["board"][39] = MergeRules::MAX_LEVEL + 1; }},
        {"a text cell", [](json &s) { s["board"][39] = "2"; }},
        {"a tile over a gap", [](json &s) { s["board"][30] = 2; }},
        {"no current tile", [](json &s) { s["current"] = 0; }},
        {"a real next tile", [](json &s) { s["next"] = 1.5; }},
        {"a negative score", [](json &s) { s["score"] = -1; }},
        {"a score past the cap", [](json &s) { s["score"] = MergeRules::MAX_SCORE + 1; }},
        {"an unknown outcome", [](json &s) { s["outcome"] = "won"; }},
        {"no seed", [](json &s) { s.erase("seed"); }},
        {"not an object", [](json &s) { s = json::array(); }},
    };
    for (const Broken &b : broken) {
        json s = good;
        b.spoil(s);
        EXPECT_FALSE(MergeRules::restore(s)) << b.name;
    }
    json odd = good;
    // Some odd values are repaired and not refused: this difficulty comes back as 2, and an
    // unknown key passes through unchanged.
    odd["difficulty"] = 9;
    odd["server_note"] = "kept";
    const auto r = MergeRules::restore(odd);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["difficulty"], 2);
    EXPECT_EQ((*r)["server_note"], "kept");
}
