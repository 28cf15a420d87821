/*
 * Checks the 2 x 2 number blocks of the kakuro rules: solving a block, dealing one, marking
 * conflicting cells, and entering digits or asking for hints. A block is four sums and four values
 * in one fixed cell order, which the helpers below share with the rules. The solver is first
 * compared with a full enumeration, and the deal test then relies on it to count solutions. The
 * remaining tests overwrite the blocks of a dealt state so that each case starts from known
 * digits.
 */
#include "collection_fixtures.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <map>

using namespace collection_test;
using R = CollectionRules;

namespace {

using Fill = std::array<int, 4>;

// Cells run top left, top right, bottom left, bottom right. Only rows and columns are compared, so
// the diagonal pairs 0/3 and 1/2 may be equal.
bool distinct_lines(const Fill &d) { return d[0] != d[1] && d[2] != d[3] && d[0] != d[2] && d[1] != d[3]; }

// Row sums come first, then column sums: 1 2 / 3 4 gives {3, 7, 4, 6}.
Fill sums_of(const Fill &d) { return {d[0] + d[1], d[2] + d[3], d[0] + d[2], d[1] + d[3]}; }

json kakuro(const json &blocks)
{
    QRandomGenerator rng(2);
    return with(R::initial("kakuro", 1, 1, &rng), {{"blocks", blocks}});
}

json block(const Fill &sums, const Fill &values) { return {{"sums", sums}, {"values", values}}; }

} // namespace

// Every fill of nine digits whose rows and columns hold two different digits,
// grouped by its sums: the solver must find exactly the fills of each group.
TEST(KakuroRules, SolverAgreesWithBruteForce)
{
    std::map<Fill, std::vector<Fill>> by_sums;
    int fills = 0;
    for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b)
            for (int c = 1; c <= 9; ++c)
                for (int d = 1; d <= 9; ++d) {
                    // 4104 of the 6561 combinations pass the filter below.
                    const Fill f = {a, b, c, d};
                    if (!distinct_lines(f))
                        continue;
                    by_sums[sums_of(f)].push_back(f);
                    ++fills;
                }
    int unique = 0;
    for (const auto &[sums, expected] : by_sums) {
        // This compares whole vectors, so order matters too: the loops push fills in ascending
        // order, and the solver has to return them the same way.
        ASSERT_EQ(R::kakuro_solutions(sums), expected);
        if (expected.size() == 1)
            ++unique;
    }
    // Each unique fill is alone in its group, so this is the share of draws accepted.
    const double share = static_cast<double>(unique) / fills;
    EXPECT_GT(share, 1.0 / 9);
    EXPECT_LT(share, 1.0 / 5);
    EXPECT_TRUE(R::kakuro_solutions({2, 3, 3, 3}).empty()) << "1 + 1 repeats a digit";
    // The two fills are 1 2 / 2 1 and 2 1 / 1 2.
    EXPECT_EQ(R::kakuro_solutions({3, 3, 3, 3}).size(), 2u) << "the diagonals may repeat";
}

TEST(KakuroRules, DealtBlocksHaveOneSolution)
{
    for (quint32 seed = 0; seed < 100; ++seed) {
        QRandomGenerator rng(seed);
        const json s = R::initial("kakuro", 1, 1, &rng);
        ASSERT_EQ(s["blocks"].size(), 4u);
        for (const json &b : s["blocks"]) {
            EXPECT_EQ(R::kakuro_solutions(b["sums"].get<Fill>()).size(), 1u);
            EXPECT_EQ(b["values"], json({0, 0, 0, 0}));
        }
    }
}

TEST(KakuroRules, Conflicts)
{
    // Sums: top 3, bottom 7, left 4, right 6; the solution is 1 2 / 3 4.
    struct Case {
        Fill values;
        std::array<bool, 4> conflicts;
        const char *why;
    };
    // A line that still has a gap conflicts only when it is already impossible. In {2, 1, 0, 0}
    // the columns hold 2 of 4 and 1 of 6, so nothing is marked, while the lone 5 already exceeds
    // both 3 and 4. A full line with a wrong total marks both of its cells.
    const Case cases[] = {
        {{1, 2, 3, 4}, {false, false, false, false}, "the solution"},
        {{0, 0, 0, 0}, {false, false, false, false}, "empty cells never conflict"},
        {{1, 1, 0, 0}, {true, true, false, false}, "a digit twice in a row"},
        {{2, 1, 0, 0}, {false, false, false, false}, "the row is right, the columns still open"},
        {{5, 0, 0, 0}, {true, false, false, false}, "beyond the row and column sums"},
        {{0, 0, 2, 4}, {false, false, true, true}, "a full row with the wrong total"},
        {{1, 0, 2, 0}, {true, false, true, false}, "a full column with the wrong total"},
    };
    for (const Case &c : cases) {
        // Only block 0 carries the case's digits; the other three stay blank.
        const json s = kakuro({block({3, 7, 4, 6}, c.values), block({3, 7, 4, 6}, {0, 0, 0, 0}),
                               block({3, 7, 4, 6}, {0, 0, 0, 0}), block({3, 7, 4, 6}, {0, 0, 0, 0})});
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(R::conflict(s, 0, i), c.conflicts[i]) << c.why << " cell " << i;
    }
}

TEST(KakuroRules, DigitsToggleAndTheHintGoesInOrder)
{
    const json solved = block({3, 7, 4, 6}, {1, 2, 3, 4});
    json s = kakuro({solved, block({3, 7, 4, 6}, {1, 5, 0, 0}), block({3, 7, 4, 6}, {0, 0, 0, 0}), solved});
    ASSERT_TRUE(R::enter_digit(s, 2, 3, 4));
    EXPECT_EQ(s["blocks"][2]["values"][3], 4);
    ASSERT_TRUE(R::enter_digit(s, 2, 3, 4)) << "the same digit erases";
    EXPECT_EQ(s["blocks"][2]["values"][3], 0);
    // Digit 0 clears a cell and is accepted even when the cell is already empty.
    ASSERT_TRUE(R::enter_digit(s, 2, 3, 0));
    EXPECT_EQ(s["actions"], 3) << "an entry that changes nothing still counts";
    // Blocks run from 0 to 3 and digits from 0 to 9, so both calls are refused and add nothing to
    // the action count.
    EXPECT_FALSE(R::enter_digit(s, 4, 0, 1));
    EXPECT_FALSE(R::enter_digit(s, 0, 0, 10));

    // The hint fixes the wrong 5 of block 1 first, then the empty cells in order.
    const std::array<int, 2> expected[] = {{1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    for (const auto &cell : expected) {
        // Checked before each hint, so only the seventh and last one may finish the game.
        EXPECT_EQ(s["outcome"], "");
        EXPECT_EQ(R::hint(s), cell);
    }
    EXPECT_EQ(s["outcome"], "X");
    // Three entries and seven hints; each hint counts as an action.
    EXPECT_EQ(s["actions"], 10);
    EXPECT_EQ(R::hint(s), std::nullopt);
    EXPECT_FALSE(R::enter_digit(s, 0, 0, 5));
}
