/*
 * Checks the nonogram rules against a small catalogue built in memory: which entries are kept, in
 * what order they are played, and how clues, strokes, undo, stored states and hints behave. A game
 * state is a JSON object; the tests overwrite its "cells" directly and then pass it to the rules.
 * A stroke is recorded by commit, which needs the cells as they were before painting, so that copy
 * has to be taken first. The catalogue is held by the rules themselves, not by the test class, so
 * each fixture test installs it anew.
 */
#include "games/nonogram/nonogram_rules.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Cells written as text: '#' filled, 'x' crossed, '.' unmarked.
json cells_of(const std::string &text)
{
    // Starts as an explicit array because a default json value is null, so an empty text would
    // otherwise not give an empty list.
    json cells = json::array();
    for (char c : text)
        cells.push_back(c == '#' ? 1 : c == 'x' ? 0 : -1);
    return cells;
}

// The same three marks as a plain vector, because the clue function is tested on a line of ints
// and not on JSON.
std::vector<int> line_of(const std::string &text)
{
    return cells_of(text).get<std::vector<int>>();
}

// A small fixture catalogue: two packs, pictures given out of play order.
json fixture()
{
    // Two entries are broken on purpose: "bad-rows" has a first row of two cells for size 3, and
    // "zero" has no cells. That leaves four pictures in pack "a" and one in "b", matching the
    // counts given here. "p-7" stands first because the fallback test expects the first picture in
    // place of an unknown one.
    return json{{"packs", json::array({json{{"id", "a"}, {"name", "А"}, {"color", "#ff0000"}, {"count", 4}},
                                       json{{"id", "b"}, {"name", "Б"}, {"color", "red"}, {"count", 1}}})},
                {"puzzles", json::array({
                                json{{"id", "p-7"}, {"pack", "a"}, {"name", "семь"}, {"size", 10}, {"rows", json(std::vector<std::string>(10, "1111100000"))}},
                                json{{"id", "wide"}, {"pack", "a"}, {"name", "широкая"}, {"width", 20}, {"height", 5}, {"rows", json(std::vector<std::string>(5, std::string(20, '1')))}},
                                json{{"id", "p-10"}, {"pack", "a"}, {"name", "десять"}, {"size", 10}, {"rows", json(std::vector<std::string>(10, "0000011111"))}},
                                json{{"id", "tiny"}, {"pack", "a"}, {"name", "крестик"}, {"size", 3}, {"rows", {"010", "111", "010"}}},
                                json{{"id", "bad-rows"}, {"pack", "a"}, {"name", "кривая"}, {"size", 3}, {"rows", {"01", "111", "010"}}},
                                json{{"id", "zero"}, {"pack", "a"}, {"name", "пустая"}, {"size", 0}, {"rows", json::array()}},
                                json{{"id", "b1"}, {"pack", "b"}, {"name", "точка"}, {"size", 2}, {"rows", {"10", "00"}}},
                            })}};
}

class NonogramRulesTest : public ::testing::Test {
protected:
    void SetUp() override { NonogramRules::set_catalog(fixture()); }
    void TearDown() override { NonogramRules::load_catalog_file(QString()); }
    const json &tiny() { return NonogramRules::puzzle("tiny"); }
};

} // namespace

// A line with no filled cell gives the single clue 0, whereas LineSolver::clue_of returns an empty
// list for it, so the two results differ for such a line.
TEST(NonogramClues, RunsOfALine)
{
    const struct { std::string line; std::vector<int> clue; } cases[] = {
        {".##.#..###", {2, 1, 3}},
        {"..........", {0}},
        {"##########", {10}},
        {"#x#.#", {1, 1, 1}},   // crosses and unmarked cells both break runs
    };
    for (const auto &c : cases)
        EXPECT_EQ(NonogramRules::clues(line_of(c.line)), c.clue) << c.line;
}

TEST_F(NonogramRulesTest, BadPicturesAreSkippedAndFallBacksHold)
{
    const json &cat = NonogramRules::catalog();
    EXPECT_EQ(cat["puzzles"].size(), 5u);
    EXPECT_EQ(NonogramRules::puzzle("bad-rows")["id"], "p-7");   // not indexed: the first picture stands in
    EXPECT_EQ(NonogramRules::puzzle("zero")["id"], "p-7");
    // An unknown pack id falls back to the first pack, as an unknown picture id does to the first
    // picture.
    EXPECT_EQ(NonogramRules::pack("gone")["id"], "a");
    EXPECT_EQ(&NonogramRules::puzzle("tiny"), &NonogramRules::puzzle("tiny"));   // shared, never copied
}

TEST_F(NonogramRulesTest, PlayOrderByAreaThenLongerSideThenId)
{
    std::vector<std::string> ids;
    for (const json *p : NonogramRules::puzzles("a"))
        ids.push_back((*p)["id"]);
    // "tiny" leads with area 9; the other three all cover 100 cells. "wide" goes last for its side
    // of 20, and the remaining two are ordered by id as text, where "p-10" comes before "p-7"
    // because '1' sorts before '7'.
    EXPECT_EQ(ids, (std::vector<std::string>{"tiny", "p-10", "p-7", "wide"}));
    // Numbers count from 1 in play order, not in catalogue order, where "p-7" is first.
    EXPECT_EQ(NonogramRules::number(NonogramRules::puzzle("p-7")), 3);
}

TEST_F(NonogramRulesTest, CluesOfAPicture)
{
    const json clues = NonogramRules::all_clues(tiny());
    EXPECT_EQ(clues["rows"], json::parse("[[1],[3],[1]]"));
    EXPECT_EQ(clues["columns"], json::parse("[[1],[3],[1]]"));
}

TEST_F(NonogramRulesTest, SolvedIgnoresCrossesButNotWrongFills)
{
    json s = NonogramRules::initial(tiny());
    // The first three texts fill the same five cells and differ only in crosses. The last one has
    // all five as well, but the extra fill at cell 0 spoils it.
    for (const auto &[text, solved] : std::vector<std::pair<std::string, bool>>{
             {".#.###.#.", true}, {"x#x###x#x", true}, {"x#.###.#x", true},
             {".#.#x#.#.", false},   // a cross on a needed cell leaves it unfilled
             {"##.###.#.", false}}) {
        s["cells"] = cells_of(text);
        EXPECT_EQ(NonogramRules::solved(tiny(), s), solved) << text;
    }
}

TEST_F(NonogramRulesTest, CommitRecordsOneStrokeAndSkipsNoOps)
{
    json s = NonogramRules::initial(tiny());
    const json before = s["cells"];
    s["cells"] = cells_of(".#..#....");
    ASSERT_TRUE(NonogramRules::commit(tiny(), s, before));
    // One undo entry is one stroke, a list of [cell, old value, new value] that holds changed
    // cells only, here 1 and 4.
    EXPECT_EQ(s["undo"], json::parse("[[[1,-1,1],[4,-1,1]]]"));
    EXPECT_EQ(s["moves"], 1);
    // Cells that returned to their snapshot values record nothing.
    EXPECT_FALSE(NonogramRules::commit(tiny(), s, s["cells"]));
    EXPECT_EQ(s["moves"], 1);
    ASSERT_TRUE(NonogramRules::undo(s));
    EXPECT_EQ(s["cells"], before);
    // Undo counts as a move of its own, so the counter goes up from 1 to 2 and not back to 0.
    EXPECT_EQ(s["moves"], 2);
    EXPECT_FALSE(NonogramRules::undo(s));
}

TEST_F(NonogramRulesTest, HistoryKeepsTheNewestHundred)
{
    json s = NonogramRules::initial(tiny());
    for (int i = 0; i < 101; ++i) {
        const json before = s["cells"];
        // Toggling makes each stroke change exactly one cell, so commit never sees a no-op and all
        // 101 strokes are recorded.
        s["cells"][i % 9] = s["cells"][i % 9] == 1 ? -1 : 1;
        ASSERT_TRUE(NonogramRules::commit(tiny(), s, before));
    }
    ASSERT_EQ(s["undo"].size(), 100u);
    EXPECT_EQ(s["undo"][0][0][0], 1);   // the first stroke (cell 0) was dropped

    json stored = s;
    stored["undo"] = json::array();
    // Of 150 stored strokes the oldest 50 must go, so the first one kept is number 50, on cell 50
    // % 9 = 5. The numbers are written as doubles, which restore has to accept as cell indexes.
    for (int i = 0; i < 150; ++i)
        stored["undo"].push_back(json::array({json::array({double(i % 9), -1.0, 1.0})}));
    const json restored = NonogramRules::restore(tiny(), stored);
    ASSERT_EQ(restored["undo"].size(), 100u);
    EXPECT_EQ(restored["undo"][0][0][0], 50 % 9);
}

TEST_F(NonogramRulesTest, RestoreRepairsAHostileState)
{
    const json saved = json::parse(R"({"id":"tiny","cells":[5,-9,1.0,0,"x",null,1,1,1],"moves":-3,"hints":2.0,
        "outcome":"solved","undo":[[[0,7,-7],[99,1,1],[1,1]],"junk",[],[[2.0,1,0]]]})");
    const json s = NonogramRules::restore(tiny(), saved);
    // Numbers are clamped to -1..1, so 5 becomes 1 and -9 becomes -1, while text and null become
    // unmarked.
    EXPECT_EQ(s["cells"], json::parse("[1,-1,1,0,-1,-1,1,1,1]"));
    EXPECT_EQ(s["moves"], 0);
    EXPECT_EQ(s["hints"], 2);
    // [0,7,-7] is clamped to [0,1,-1]. Cell 99 is outside the nine cells and [1,1] lacks a value,
    // so both entries go; strokes that are not lists or are empty go as a whole.
    EXPECT_EQ(s["undo"], json::parse("[[[0,1,-1]],[[2,1,0]]]"));
    EXPECT_EQ(s["outcome"], "");   // recomputed, never read
    // Another picture's state or another cell count gives a fresh state.
    EXPECT_EQ(NonogramRules::restore(tiny(), json{{"id", "b1"}, {"cells", json::array({1, 1, 1, 1})}}), NonogramRules::initial(tiny()));
    EXPECT_EQ(NonogramRules::restore(tiny(), json{{"id", "tiny"}, {"cells", json::array({1})}}), NonogramRules::initial(tiny()));
    EXPECT_EQ(NonogramRules::restore(tiny(), json::object()), NonogramRules::initial(tiny()));
}

TEST_F(NonogramRulesTest, HintFixesAWrongMarkBeforeOpeningACell)
{
    json s = NonogramRules::initial(tiny());
    s["cells"] = cells_of("......#..");   // cell 6 is filled but empty in the answer
    EXPECT_EQ(NonogramRules::hint(tiny(), s), 6);
    EXPECT_EQ(s["cells"][6], 0);
    EXPECT_EQ(s["hints"], 1);
    EXPECT_EQ(s["moves"], 1);
    // With every mark right the first unmarked cell opens, here as a cross.
    EXPECT_EQ(NonogramRules::hint(tiny(), s), 0);
    EXPECT_EQ(s["cells"][0], 0);
    ASSERT_TRUE(NonogramRules::undo(s));
    EXPECT_EQ(s["cells"][0], -1);
    EXPECT_EQ(s["hints"], 2);   // an undone hint still counts
    s["cells"] = cells_of("x#x###x#x");
    // With nothing left to fix or open the result is -1, since 0 is a valid cell index.
    EXPECT_EQ(NonogramRules::hint(tiny(), s), -1);
}
