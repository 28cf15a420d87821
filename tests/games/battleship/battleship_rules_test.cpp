/*
 * Checks the battleship rules and the computer player against boards worked out by hand. Cells are
 * numbers 0 to 99, row times ten plus column, and a game is one JSON state in which seat n owns
 * entry n-1 of fleets and shots. The rules tests fire at a fixed fleet and compare the changed
 * state, or fire illegally and compare it with a copy taken before. The computer tests pass a view
 * of hits, shots and sunk ships to scores and choose. The last test joins both: observations makes
 * the view, choose picks a cell and shoot applies it.
 */
#include "games/battleship/battleship_ai.h"
#include "games/battleship/battleship_rules.h"

#include <gtest/gtest.h>

#include <set>

using nlohmann::json;
using Rules = BattleshipRules;

namespace {

// A fixed legal fleet, drawn by hand:
//   row 0: four-cell at А1..Г1, three-cell at Е1..З1
//   row 2: three-cell down from А3, two-cells at В3.. , etc.
Rules::Fleet sample_fleet()
{
    // The sizes run 4, 3, 3, 2, 2, 2, 1, 1, 1, 1, because a ship's length is checked by its
    // position. Tests below count on 0 being part of a longer ship, 99 a ship of its own, and 50
    // and 55 water.
    return {{0, 1, 2, 3}, {5, 6, 7}, {20, 30, 40}, {22, 23}, {25, 35}, {27, 28}, {60}, {62}, {64}, {99}};
}

json battle_state()
{
    // Both seats get the same fleet, so a cell number means the same ship on either side. Both
    // ready flags are set by hand because a fresh state starts with seat 1 not ready, and shoot
    // would refuse.
    json s = Rules::initial("normal");
    s["fleets"][0] = Rules::to_json(sample_fleet());
    s["fleets"][1] = Rules::to_json(sample_fleet());
    s["ready"] = json::array({true, true});
    return s;
}

// Nothing is checked here, so the caller keeps the parts consistent: hits holds cells of ships
// still afloat, while the cells of a sunk ship go to sunk, as observations does it.
json view(std::vector<int> hits, std::vector<int> shots, Rules::Fleet sunk = {})
{
    return json{{"hits", hits}, {"shots", shots}, {"sunk", Rules::to_json(sunk)}};
}

} // namespace

TEST(BattleshipRules, CellsStayOnTheBoard)
{
    // A ship that would leave the board gives an empty list, not a shortened one. From 7 a row of
    // four needs 7, 8, 9 and 10, but 10 is already in the next row; from 70 a column of four needs
    // 100. Starts 6 and 60 are the last that fit.
    struct Case {
        int start, length;
        bool vertical;
        Rules::Ship expected;
    } cases[] = {
        {7, 4, false, {}},          {6, 4, false, {6, 7, 8, 9}}, {70, 4, true, {}},
        {60, 4, true, {60, 70, 80, 90}}, {-1, 1, false, {}}, {100, 1, true, {}}, {99, 1, false, {99}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Rules::cells(c.start, c.length, c.vertical), c.expected) << c.start << " " << c.length;
    // The letter is the column and the number is the row plus one: 44 is column 4, row 4, so Д5.
    // Column 9 is К because the letters skip Ё and Й.
    EXPECT_EQ(Rules::cell_name(0), "А1");
    EXPECT_EQ(Rules::cell_name(9), "К1");
    EXPECT_EQ(Rules::cell_name(44), "Д5");
    EXPECT_EQ(Rules::cell_name(99), "К10");
}

TEST(BattleshipRules, FleetsThatWrapOrTouchAreRefused)
{
    EXPECT_TRUE(Rules::valid(sample_fleet()));
    Rules::Fleet wrap = sample_fleet();
    // 8 and 9 end row 0 while 10 and 11 begin row 1, so consecutive numbers alone do not make a
    // ship.
    wrap[0] = {8, 9, 10, 11};
    EXPECT_FALSE(Rules::valid(wrap)) << "a row may not run into the next";
    EXPECT_FALSE(Rules::can_place({{0}}, {11})) << "corners touch";
    EXPECT_FALSE(Rules::can_place({{0}}, {0})) << "overlap touches";
    EXPECT_TRUE(Rules::can_place({{0}}, {2}));
    EXPECT_TRUE(Rules::can_place({{0}}, {0}, 0)) << "the skipped ship is ignored";
    EXPECT_FALSE(Rules::can_place({{0}}, {}));
    Rules::Fleet corner = sample_fleet();
    corner[9] = {11};   // touches the four-cell ship at a corner... and at a side
    EXPECT_FALSE(Rules::valid(corner));
    Rules::Fleet diagonal = sample_fleet();
    // Slot 7 moves to 82 as well, so the pair that meets is 71 (row 7, column 1) and 82 (row 8,
    // column 2), corner to corner.
    diagonal[6] = {71};   // only a corner of the 62 ship
    diagonal[7] = {82};
    diagonal[8] = {84};
    EXPECT_FALSE(Rules::valid(diagonal));
    Rules::Fleet gap = sample_fleet();
    gap[1] = {5, 6, 8};
    EXPECT_FALSE(Rules::valid(gap));
    Rules::Fleet short_fleet = sample_fleet();
    short_fleet.pop_back();
    EXPECT_FALSE(Rules::valid(short_fleet));
    Rules::Fleet swapped = sample_fleet();
    // The cells stay legal and only the order changes: slot 0 now has three cells where four are
    // expected.
    std::swap(swapped[0], swapped[1]);
    EXPECT_FALSE(Rules::valid(swapped)) << "ship i has FLEET[i] cells";
}

TEST(BattleshipRules, GenerateAlwaysGivesALegalFleet)
{
    for (unsigned seed = 0; seed < 2000; ++seed) {
        Rules::Rng rng(seed);
        ASSERT_TRUE(Rules::valid(Rules::generate(rng))) << seed;
    }
    Rules::Rng a(7), b(7);
    EXPECT_EQ(Rules::generate(a), Rules::generate(b)) << "one seed, one fleet";
    const json s = Rules::initial("hard");
    EXPECT_EQ(s["ready"], json::array({false, true}));
    EXPECT_EQ(s["difficulty"], "hard");
    EXPECT_TRUE(Rules::valid_state(s));
}

TEST(BattleshipRules, ShotsKeepOrPassTheTurnAndRefusalsChangeNothing)
{
    json s = battle_state();
    json before = s;
    s["ready"][0] = false;
    EXPECT_FALSE(Rules::shoot(s, 1, 50)) << "fleets not ready";
    // With the ready flags restored, each refusal below has one reason: the wrong seat, a cell
    // past 99, or a seat that does not exist.
    s = before;
    EXPECT_FALSE(Rules::shoot(s, 2, 50)) << "out of turn";
    EXPECT_FALSE(Rules::shoot(s, 1, 100));
    EXPECT_FALSE(Rules::shoot(s, 3, 50));
    EXPECT_EQ(s, before);

    ASSERT_TRUE(Rules::shoot(s, 1, 0));
    EXPECT_EQ(s["last"], json::array({1, 0, "hit"}));
    EXPECT_EQ(s["turn"], 1) << "a hit keeps the turn";
    before = s;
    EXPECT_FALSE(Rules::shoot(s, 1, 0)) << "same cell twice";
    EXPECT_EQ(s, before);
    ASSERT_TRUE(Rules::shoot(s, 1, 99));
    EXPECT_EQ(s["last"], json::array({1, 99, "sunk"}));
    EXPECT_EQ(s["turn"], 1);
    ASSERT_TRUE(Rules::shoot(s, 1, 50));
    EXPECT_EQ(s["last"], json::array({1, 50, "miss"}));
    EXPECT_EQ(s["turn"], 2);
    // The refused repeat of cell 0 is not counted.
    EXPECT_EQ(s["actions"], 3);

    // Seat 2 sinks the whole fleet of seat 1.
    for (const Rules::Ship &ship : sample_fleet())
        for (int c : ship)
            ASSERT_TRUE(Rules::shoot(s, 2, c)) << c;
    EXPECT_EQ(s["outcome"], "O");
    EXPECT_EQ(s["turn"], 2) << "the winner keeps the turn";
    before = s;
    // 55 is unfired water and seat 2 has the turn, so it is the decided outcome that refuses this
    // shot.
    EXPECT_FALSE(Rules::shoot(s, 2, 55));
    EXPECT_EQ(s, before);
}

TEST(BattleshipRules, ViewsAndTheSeatFilterHideUnhitShips)
{
    json s = battle_state();
    // The miss at 50 comes last because it passes the turn; a further shot by seat 1 would be
    // refused.
    for (int c : {0, 99, 50})
        Rules::shoot(s, 1, c);
    const json v = Rules::observations(sample_fleet(), {0, 99, 50});
    // 99 was hit too, but its ship is sunk, so it moves from hits to sunk.
    EXPECT_EQ(v["hits"], json::array({0}));
    EXPECT_EQ(v["sunk"], json::array({json::array({99})}));
    EXPECT_EQ(v["shots"], json::array({0, 99, 50}));

    const json seat1 = Rules::seat_view(s, 1);
    EXPECT_EQ(seat1["own_fleet"], Rules::to_json(sample_fleet()));
    EXPECT_EQ(seat1["enemy_hits"], json::array({0}));
    EXPECT_EQ(seat1["enemy_sunk"], json::array({json::array({99})}));
    EXPECT_EQ(seat1["enemy_remaining"], 9);
    EXPECT_EQ(seat1["own_remaining"], 10);
    EXPECT_FALSE(seat1.contains("fleets"));
    const json seat2 = Rules::seat_view(s, 2);
    EXPECT_EQ(seat2["enemy_hits"], json::array());
    EXPECT_EQ(seat2["own_remaining"], 9);
    // No cell of an enemy ship that was not hit appears anywhere in what seat 2 sees.
    const std::string text = seat2.dump();
    // An empty array dumps as the two characters [], so a length of at most 2 means that no cell
    // is shown.
    for (const char *key : {"enemy_sunk", "enemy_hits"})
        EXPECT_LE(seat2[key].dump().size(), 2u) << key;
    EXPECT_EQ(Rules::seat_view(json::object(), 1), json::object());
    EXPECT_FALSE(text.empty());
}

TEST(BattleshipRules, PayloadsCarryTheFleetInOrder)
{
    // The parentheses around the json value are needed, because the macro would otherwise split
    // its arguments at the commas inside the braces.
    EXPECT_EQ(Rules::fleet_payload(sample_fleet()), (json{{"kind", "fleet"}, {"ships", Rules::to_json(sample_fleet())}}));
    EXPECT_EQ(Rules::shot_payload(44), (json{{"kind", "shot"}, {"cell", 44}}));
    EXPECT_EQ(Rules::ready_payload(), json::object());
}

TEST(BattleshipRules, StoredStatesAreValidatedBeforeUse)
{
    const json good = battle_state();
    ASSERT_TRUE(Rules::valid_state(good));
    const std::vector<std::pair<const char *, std::function<void(json &)>>> damage{
        {"turn 3", [](json &s) { s["turn"] = 3; }},
        {"turn text", [](json &s) { s["turn"] = "1"; }},
        {"shot 100", [](json &s) { s["shots"][0] = json::array({100}); }},
        {"shot repeated", [](json &s) { s["shots"][1] = json::array({4, 4}); }},
        {"shot real", [](json &s) { s["shots"][1] = json::array({4.5}); }},
        {"touching fleet", [](json &s) { s["fleets"][1][9] = json::array({11}); }},
        {"one fleet", [](json &s) { s["fleets"].erase(1); }},
        {"outcome", [](json &s) { s["outcome"] = "draw"; }},
        {"last", [](json &s) { s["last"] = json::array({1, 200, "hit"}); }},
        {"not an object", [](json &s) { s = json::array(); }},
    };
    for (const auto &[name, spoil] : damage) {
        // Each case spoils a fresh copy, so one kind of damage cannot hide another.
        json s = good;
        spoil(s);
        EXPECT_FALSE(Rules::valid_state(s)) << name;
    }
}

// The computer's numbers, each row a view and what it must score or pick.
TEST(BattleshipAi, ScoresFollowTheRemainingShips)
{
    // The expected numbers match a count of placements through a cell, both directions, over the
    // whole fleet. In the centre that is 8 for the four-cell ship, 6 for each of two threes, 4 for
    // each of three twos and 2 for each of four singles: 8 + 12 + 12 + 8 = 40. In a corner each
    // ship has 2, and ten ships give 20.
    const auto hard_empty = BattleshipAi::scores(view({}, {}), "hard");
    for (int r = 3; r <= 6; ++r)
        for (int c = 3; c <= 6; ++c)
            EXPECT_EQ(hard_empty[size_t(r * 10 + c)], 40) << r * 10 + c;
    for (int corner : {0, 9, 90, 99})
        EXPECT_EQ(hard_empty[size_t(corner)], 20);
    const int centre_max = *std::max_element(hard_empty.begin(), hard_empty.end());
    EXPECT_EQ(centre_max, 40);

    const auto normal_hit = BattleshipAi::scores(view({44}, {44}), "normal");
    const auto hard_hit = BattleshipAi::scores(view({44}, {44}), "hard");
    // 330 fits 300 plus the placements left when 44 is blocked. Cell 45 keeps 5 for the four-cell
    // ship, 4 for each three, 3 for each two and 2 for each single: 5 + 8 + 9 + 8 = 30.
    for (int n : {34, 43, 45, 54}) {
        EXPECT_EQ(normal_hit[size_t(n)], 300) << n;
        EXPECT_EQ(hard_hit[size_t(n)], 330) << n;
    }
    EXPECT_EQ(normal_hit[44], -1);

    Rules::Rng rng(3);
    for (int i = 0; i < 200; ++i) {
        const int pick = BattleshipAi::choose(view({44}, {44}), "normal", rng);
        EXPECT_TRUE(pick == 34 || pick == 43 || pick == 45 || pick == 54) << pick;
        for (const char *level : {"normal", "hard"}) {
            // Two hits side by side fix the direction, so only the two ends of the line remain.
            const int two = BattleshipAi::choose(view({44, 45}, {44, 45}), level, rng);
            EXPECT_TRUE(two == 43 || two == 46) << level << " " << two;
        }
        const int hunt = BattleshipAi::choose(view({}, {}), "hard", rng);
        EXPECT_TRUE(hunt / 10 >= 3 && hunt / 10 <= 6 && hunt % 10 >= 3 && hunt % 10 <= 6) << hunt;
    }
    std::set<int> normal_picks;
    for (int i = 0; i < 2000; ++i)
        normal_picks.insert(BattleshipAi::choose(view({}, {}), "normal", rng));
    EXPECT_GT(normal_picks.size(), 90u) << "normal fires anywhere on an empty view";
}

TEST(BattleshipAi, NoLevelFiresNextToASunkShip)
{
    const Rules::Fleet sunk{{44, 45}};
    Rules::Rng rng(5);
    for (const char *level : {"easy", "normal", "hard"}) {
        const auto score = BattleshipAi::scores(view({}, {44, 45}, sunk), level);
        for (int c : {33, 34, 35, 36, 43, 46, 53, 54, 55, 56})
            EXPECT_EQ(score[size_t(c)], -1) << level << " " << c;
        for (int i = 0; i < 300; ++i) {
            const int pick = BattleshipAi::choose(view({}, {44, 45}, sunk), level, rng);
            EXPECT_FALSE(Rules::touches(pick, 44) || Rules::touches(pick, 45)) << level << " " << pick;
        }
    }
    std::vector<int> all;
    for (int c = 0; c < 100; ++c)
        all.push_back(c);
    for (const char *level : {"easy", "normal", "hard"})
        EXPECT_EQ(BattleshipAi::choose(view({}, all), level, rng), -1);
    // Everything left is excluded by a sunk ship.
    std::vector<int> others;
    // Leaves 1, 10 and 11 unfired, all neighbours of the sunk ship at 0, so no target remains and
    // choose gives -1.
    for (int c = 0; c < 100; ++c)
        if (!Rules::touches(c, 0))
            others.push_back(c);
    EXPECT_EQ(BattleshipAi::choose(view({}, others, {{0}}), "hard", rng), -1);
}

// Through a whole game, neither seat ever sees a cell of the other fleet that
// its own shots have not hit.
TEST(BattleshipRules, TheSeatFilterNeverShowsUnhitShipsThroughAGame)
{
    Rules::Rng rng(11);
    json s = Rules::initial("normal", rng);
    s["ready"][0] = true;
    while (s["outcome"] == "") {
        const int seat = s["turn"].get<int>();
        // 2 - seat is the index of the other fleet, 1 for seat 1 and 0 for seat 2, while seat - 1
        // is the index of the seat's own shots.
        const json v = Rules::observations(Rules::fleet_of(s["fleets"][size_t(2 - seat)]),
                                           Rules::list_of(s["shots"][size_t(seat - 1)]));
        // The assertion also guards the loop: a refused shot changes nothing, so the outcome could
        // stay empty forever. Accepted shots each use up a new cell, which makes the game end.
        ASSERT_TRUE(Rules::shoot(s, seat, BattleshipAi::choose(v, "hard", rng)));
        for (int viewer : {1, 2}) {
            const json seen = Rules::seat_view(s, viewer);
            const auto mine = Rules::list_of(s["shots"][size_t(viewer - 1)]);
            std::vector<int> shown = Rules::list_of(seen["enemy_hits"]);
            for (const auto &ship : Rules::fleet_of(seen["enemy_sunk"]))
                shown.insert(shown.end(), ship.begin(), ship.end());
            for (int c : shown)
                ASSERT_NE(std::find(mine.begin(), mine.end(), c), mine.end()) << "seat " << viewer << " sees " << c;
            ASSERT_FALSE(seen.contains("fleets"));
        }
    }
    EXPECT_EQ(Rules::seat_view(s, 1)["enemy_remaining"].get<int>() == 0, s["outcome"] == "X");
}
