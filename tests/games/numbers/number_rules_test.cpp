/*
 * Checks the number rules on plain JSON states and on flat fields of nine cells to a row, where 0
 * is an emptied cell. Linking and pair search are compared with a separate slow reading over
 * random fields, then pinned down by small drawn fields. The remaining tests follow a state from
 * deal through pairs and adds to a solved or redealt field, and finish with states that must be
 * refused. Positions count from 0, while moves name cells by id, which in a fresh state is the
 * position plus one.
 */
#include "games/numbers/number_rules.h"
#include "number_fixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstdlib>
#include <random>
#include <set>
#include <vector>

using nlohmann::json;

namespace {

// An independent reading of "linked": walk the cells of the segment in row and
// column coordinates, and the reading order for the wrap into the next row.
bool oracle_linked(const std::vector<int8_t> &b, int p, int q)
{
    if (p == q)
        return false;
    // With p before q in reading order, the row step below is never negative; only the column step
    // can be.
    if (p > q)
        std::swap(p, q);
    // Indexes without a range check, so callers must pass positions inside the field, as the loops
    // of the random test do.
    const int x = b[size_t(p)], y = b[size_t(q)];
    if (x == 0 || y == 0 || (x != y && x + y != 10))
        return false;
    const int r1 = p / 9, c1 = p % 9, r2 = q / 9, c2 = q % 9;
    const int dr = r2 - r1, dc = c2 - c1;
    // Same row, same column or a true diagonal. Positions 2 and 18 are (0,2) and (2,0): dr is 2
    // and dc is -2, so the steps are 1 and -1 and the one cell between is position 10.
    if (dr == 0 || dc == 0 || std::abs(dr) == std::abs(dc)) {
        const int n = std::max(std::abs(dr), std::abs(dc));
        const int sr = dr == 0 ? 0 : dr / std::abs(dr), sc = dc == 0 ? 0 : dc / std::abs(dc);
        bool open = true;
        // Looks only at cells strictly between the two ends. Neighbours have n = 1, so the loop
        // does not run and the line counts as open.
        for (int k = 1; k < n; ++k)
            open = open && b[size_t((r1 + k * sr) * 9 + c1 + k * sc)] == 0;
        if (open)
            return true;
    }
    // A blocked line ends here as well: lines between adjacent rows have no cell in between that
    // could block them, so what is blocked lies in one row or at least two rows apart.
    if (r2 != r1 + 1)
        return false;
    // The wrap follows reading order: for 6 and 11 the cells 7, 8, 9 and 10 must all be empty.
    for (int k = p + 1; k < q; ++k)
        if (b[size_t(k)] != 0)
            return false;
    return true;
}

} // namespace

TEST(NumberRules, FindPairAgreesWithABruteForceSearchOverRandomFields)
{
    std::mt19937 rng(20261231);
    int with_pair = 0, without_pair = 0;
    for (int round = 0; round < 4000; ++round) {
        const int rows = 1 + int(rng() % 8);
        // Many zeros make long lines over emptied cells; few make crowded fields.
        const int zero_share = int(rng() % 95);
        std::vector<int8_t> b(size_t(rows * 9));
        for (int8_t &v : b)
            v = int8_t(int(rng() % 100) < zero_share ? 0 : 1 + int(rng() % 9));
        int first = -1, second = -1;
        // The outer loop stops after the first p that has a partner, but the inner loop finishes
        // that p, so linked is still compared for its remaining q.
        for (int p = 0; p < int(b.size()) && first < 0; ++p)
            for (int q = p + 1; q < int(b.size()); ++q) {
                ASSERT_EQ(NumberRules::linked(b, p, q), oracle_linked(b, p, q)) << p << "," << q;
                if (first < 0 && oracle_linked(b, p, q))
                    first = p, second = q;
            }
        const auto found = NumberRules::find_pair_positions(b);
        if (first < 0) {
            EXPECT_FALSE(found) << "a pair where none exists, round " << round;
            ++without_pair;
        } else {
            ASSERT_TRUE(found) << "missed " << first << "," << second << " in round " << round;
            // Only the first position is fixed: it must be the lowest one that has a partner. The
            // second may be any cell linked to it, which the next check confirms, so a search is
            // free to try directions in its own order.
            EXPECT_EQ(found->first, first);
            EXPECT_TRUE(oracle_linked(b, found->first, found->second));
            ++with_pair;
        }
    }
    // Guards the test itself: if nearly all fields fell on one side, the other branch would pass
    // without having been tried.
    EXPECT_GT(with_pair, 500);
    EXPECT_GT(without_pair, 100) << "the random fields should also hold dead ends";
}

TEST(NumberRules, LinkedCases)
{
    struct Case {
        const char *what;
        // A vector, since the array behind an initializer list in a member would not
        // outlive the table's own initialisation.
        std::vector<const char *> rows;
        // Positions in the joined rows, not ids: the first cell of the third row is 18.
        int a, b;
        bool linked;
    };
    // The last two cases differ in one cell. From 0 to 11 is one row down and two columns right,
    // so no line exists and only the wrap can link them; the 3 at position 2 then blocks it. The
    // case with position 9 on a single row requires linked to check the range itself.
    const std::vector<Case> cases = {
        {"neighbours in a row", {"19......."}, 0, 1, true},
        {"a row over emptied cells", {"5.......5"}, 0, 8, true},
        {"a row over a number", {"5...1...5"}, 0, 8, false},
        {"either order", {"5.......5"}, 8, 0, true},
        {"the same position", {"55......."}, 0, 0, false},
        {"outside the field", {"55......."}, 0, 9, false},
        {"not compatible", {"12......."}, 0, 1, false},
        {"emptied cells never pair", {"........."}, 0, 1, false},
        {"a column over emptied rows", {"3........", ".........", "7........"}, 0, 18, true},
        {"a column over a number", {"3........", "4........", "7........"}, 0, 18, false},
        {"down-right over an emptied cell", {"1........", ".........", "..1......"}, 0, 20, true},
        {"down-right over a number", {"1........", ".5.......", "..1......"}, 0, 20, false},
        {"down-left", {"..8......", ".........", "2........"}, 2, 18, true},
        {"down-left over a number", {"..8......", ".9.......", "2........"}, 2, 18, false},
        {"the row end into the next row", {"........4", "6........"}, 8, 9, true},
        {"the wrap over emptied cells", {"......4..", "..6......"}, 6, 11, true},
        {"the wrap over a number", {"........4", "16......."}, 8, 10, false},
        {"never across two rows", {"........4", ".........", "6........"}, 8, 18, false},
        {"the wrap over emptied cells is not a line", {"4........", "..6......"}, 0, 11, true},
        {"no line and the wrap blocked", {"4.3......", "..6......"}, 0, 11, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberRules::linked(field_of(c.rows), c.a, c.b), c.linked) << c.what;
}

TEST(NumberRules, CompatibleNumbers)
{
    // Zero is in the range on purpose: 0 and 0 are equal, and 0 and 10 add up to ten, yet an
    // emptied cell must pair with nothing.
    for (int a = 0; a <= 9; ++a)
        for (int b = 0; b <= 9; ++b)
            EXPECT_EQ(NumberRules::compatible(a, b), a > 0 && b > 0 && (a == b || a + b == 10)) << a << "," << b;
    EXPECT_TRUE(NumberRules::compatible(5, 5));
    EXPECT_TRUE(NumberRules::compatible(3, 7));
    EXPECT_FALSE(NumberRules::compatible(0, 10));
}

TEST(NumberRules, ADealStartsWithAPairAndNeverReusesAnId)
{
    QRandomGenerator random(7);
    // bounded(n) leaves out n itself, so a draw lies between 0 and n - 1.
    const NumberRules::Draw draw = [&random](unsigned n) { return unsigned(random.bounded(n)); };
    json s = NumberRules::initial("classic", draw);
    ASSERT_TRUE(NumberRules::valid(s));
    EXPECT_EQ(s["board"].size(), 45u);
    EXPECT_EQ(s["board"][0], s["board"][1]);
    EXPECT_EQ(NumberRules::find_pair(s), json::array({1, 2}));
    EXPECT_EQ(s["next_id"], 46);

    std::set<int> ids;
    for (const json &id : s["ids"])
        ids.insert(id.get<int>());
    // A second deal into the same state must go on counting: the first used ids 1 to 45, this one
    // takes 46 to 90 and leaves next_id at 91. An id that came back could make a late move hit a
    // different cell.
    NumberRules::deal(s, draw);
    for (const json &id : s["ids"])
        EXPECT_TRUE(ids.insert(id.get<int>()).second) << "id " << id << " came back";
    EXPECT_EQ(s["next_id"], 91);
    for (const json &v : s["board"])
        EXPECT_TRUE(v.get<int>() >= 1 && v.get<int>() <= 9);
}

TEST(NumberRules, APairEmptiesItsCellsAndDropsEmptyRows)
{
    json s = state_of({"12.......", "........3", "7.3......"});
    ASSERT_FALSE(NumberRules::apply(s, json{{"kind", "pair"}, {"ids", {1, 2}}})) << "1 and 2 do not pair";
    // 3 at the row end wraps to the 7 that opens the next row; the middle row then
    // stands empty and goes, and the later cells move up by nine.
    ASSERT_TRUE(NumberRules::apply(s, json{{"ids", {18, 19}}}));
    EXPECT_EQ(rows_of(s["board"]), "12.......|..3......");
    // The 3 stood at position 20 with id 21. Dropping the middle row moves it to 20 - 9 = 11, and
    // its id goes along, so a move that names ids still means the same cell.
    EXPECT_EQ(s["ids"][11], 21) << "each id moved with its cell";
    EXPECT_EQ(s["pairs"], 1);
    EXPECT_EQ(s["score"], 0) << "the classic variant keeps no score";
    EXPECT_EQ(s["actions"], 1);
    EXPECT_EQ(s["epoch"], 1);

    // The whole state is kept for comparison, so a refused move may not even touch the epoch or
    // the action counter.
    const json before = s;
    for (const json &bad : {json{{"ids", {1}}}, json{{"ids", {1, 1}}}, json{{"ids", {1, 99}}},
                            json{{"ids", {1, 2, 3}}}, json{{"ids", "1,2"}}, json{{"kind", "swap"}, {"ids", {1, 2}}}}) {
        EXPECT_FALSE(NumberRules::apply(s, bad)) << bad;
        EXPECT_EQ(s, before);
    }
}

TEST(NumberRules, ClearingAClassicFieldSolvesIt)
{
    json s = state_of({"46......."});
    ASSERT_TRUE(NumberRules::apply(s, json{{"kind", "pair"}, {"ids", {1, 2}}}));
    EXPECT_EQ(s["outcome"], "solved");
    EXPECT_EQ(s["cleared"], 1);
    EXPECT_TRUE(s["board"].empty());
    EXPECT_FALSE(NumberRules::apply(s, json{{"kind", "add"}})) << "a solved game takes nothing more";
}

TEST(NumberRules, ClearingAnEndlessFieldScoresAndDealsAgain)
{
    // Three rows use ids 1 to 27, so next_id is 28. The first pair empties the top row, which is
    // dropped, but the 1 and the 9 keep ids 18 and 19 although they now stand at positions 8 and
    // 9.
    json s = state_of({"55.......", "........1", "9........"}, "infinite");
    ASSERT_TRUE(NumberRules::apply(s, json{{"ids", {1, 2}}}));
    EXPECT_EQ(s["score"], 10);
    ASSERT_TRUE(NumberRules::apply(s, json{{"ids", {18, 19}}}));
    EXPECT_EQ(s["score"], 520) << "the last pair gives 10 + 500";
    EXPECT_EQ(s["cleared"], 1);
    EXPECT_EQ(s["outcome"], "");
    EXPECT_EQ(s["board"].size(), 45u);
    EXPECT_EQ(s["ids"][0], 28) << "the new field's ids go on from next_id";
    // The new field takes the 45 ids from 28 to 72.
    EXPECT_EQ(s["next_id"], 73);
    EXPECT_TRUE(NumberRules::valid(s));
}

TEST(NumberRules, AddCopiesTheRemainingNumbersOnlyWhenNoPairIsLeft)
{
    // Two rows hold ids 1 to 18, so the 18 copies get 19 to 36. The copies start in a new row and
    // the emptied cells before them stay empty.
    json s = state_of({"1.2.3.4..", "........."});
    ASSERT_TRUE(NumberRules::find_pair(s).empty());
    ASSERT_TRUE(NumberRules::apply(s, json{{"kind", "add"}, {"epoch", 0}}));
    // Four numbers left: four times in order, then the first two again.
    EXPECT_EQ(rows_of(s["board"]), "1.2.3.4..|.........|123412341|234123412");
    EXPECT_EQ(s["ids"][18], 19);
    EXPECT_EQ(s["ids"][35], 36);
    EXPECT_EQ(s["next_id"], 37);
    EXPECT_EQ(s["adds"], 1);
    EXPECT_EQ(s["actions"], 1);
    EXPECT_TRUE(NumberRules::valid(s));
    EXPECT_FALSE(NumberRules::apply(s, json{{"kind", "add"}})) << "the copies made pairs";

    // More than 18 left: only the first ones are copied. An odd count left gets
    // one copy fewer, or the count would stay odd and the field never empty.
    json crowded = state_of({"123412341", "341234123", "2........"});
    ASSERT_TRUE(NumberRules::find_pair(crowded).empty());
    ASSERT_TRUE(NumberRules::apply(crowded, json{{"kind", "add"}}));
    EXPECT_EQ(rows_of(crowded["board"]), "123412341|341234123|2........|123412341|34123412.");
    // Of 19 numbers left, 17 are copied, and 19 + 17 = 36 is even. Pairs remove two at a time, so
    // an odd count could never reach zero. The cell left over in the last row is filled with an
    // empty one.
    EXPECT_EQ(NumberRules::remaining(crowded), 36);
    json three = state_of({"1.2.3...."});
    ASSERT_TRUE(NumberRules::apply(three, json{{"kind", "add"}}));
    EXPECT_EQ(rows_of(three["board"]), "1.2.3....|123123123|12312312.");

    json empty = state_of({});
    EXPECT_FALSE(NumberRules::apply(empty, json{{"kind", "add"}})) << "nothing to copy";
}

TEST(NumberRules, AGreedyPlayerEmptiesSomeRandomFields)
{
    // Whether a field can be emptied at all: the count of numbers must be able to
    // reach zero, and some deals do get there by always taking the first pair.
    int solved = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        json s = NumberRules::initial("classic", [&random](unsigned n) { return unsigned(random.bounded(n)); });
        // The step limit ends games that keep growing through adds without being solved; they
        // simply do not count.
        for (int step = 0; step < 400 && s["outcome"] == ""; ++step) {
            const json pair = NumberRules::find_pair(s);
            // An add is sent only when no pair is left, since the rules refuse it otherwise. Every
            // action chosen this way must therefore be accepted.
            ASSERT_TRUE(NumberRules::apply(s, pair.empty() ? json{{"kind", "add"}} : json{{"ids", pair}}));
            ASSERT_TRUE(NumberRules::valid(s));
        }
        solved += s["outcome"] == "solved";
    }
    EXPECT_GT(solved, 5);
}

TEST(NumberRules, ValidRefusesStatesTheRulesCannotPlay)
{
    const json good = state_of({"12.......", "3........"});
    ASSERT_TRUE(NumberRules::valid(good));
    struct Case {
        const char *what;
        const char *key;
        json value;
    };
    // Each case replaces one key of a good state, so a refusal can be put down to that key alone.
    const std::vector<Case> cases = {
        {"ids shorter than the board", "ids", json::array({1, 2})},
        {"a board not in whole rows", "board", json::array({1, 2, 0})},
        {"a value above 9", "board", field_of({"1A.......", "3........"})},
        {"a negative value", "board", json::parse("[1,-2,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0]")},
        {"a board of text", "board", "123"},
        {"a repeated id", "ids", json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,1]")},
        {"an id not yet handed out", "ids", json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,99]")},
        {"an id of text", "ids", json::parse("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,\"x\"]")},
        {"an unknown variant", "variant", "easy"},
        {"an unknown outcome", "outcome", "won"},
        {"a negative score", "score", -10},
        {"a real counter", "pairs", 1.5},
        {"no next id", "next_id", nullptr},
    };
    for (const Case &c : cases) {
        json s = good;
        s[c.key] = c.value;
        EXPECT_FALSE(NumberRules::valid(s)) << c.what;
        // The result is not looked at: on a broken state the call only has to come back without
        // throwing, and find_pair must still give an array.
        NumberRules::apply(s, json{{"ids", {1, 10}}});
        EXPECT_TRUE(NumberRules::find_pair(s).is_array()) << c.what;
    }
    EXPECT_FALSE(NumberRules::valid(json::array()));
    json extra = good;
    extra["can_undo"] = true;
    extra["undo_request"] = 0;
    EXPECT_TRUE(NumberRules::valid(extra)) << "the server's own keys are kept";
}
