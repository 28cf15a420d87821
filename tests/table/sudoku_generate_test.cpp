/*
 * Checks generated and stored sudoku puzzles for a unique solution, the right grade and enough
 * givens. A separate backtracking solver counts the solutions, so a mistake in the rules can't
 * confirm itself. Seeded random generators make runs repeatable, and failing_seed() uses that to
 * find seeds whose attempts miss the level. The fallback tests replay such a seed with the shipped
 * puzzles, with no file and with damaged ones.
 */
#include "table/sudoku_rules.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using nlohmann::json;
using Grid = Sudoku::Grid;

namespace {

// A plain backtracking solver over the cells in index order that shares nothing
// with the rules: the check that generated puzzles really have one solution.
class BruteForce {
public:
    explicit BruteForce(const Grid &puzzle)
    {
        for (int i = 0; i < 81; ++i)
            cells_[i] = puzzle[i];
    }

    // Solutions counted up to two; the first one found is kept.
    int count()
    {
        // The search takes placed digits as given, so clashing ones have to be found first. Each
        // is lifted out while it is tested, since fits() also looks at the cell itself.
        for (int i = 0; i < 81; ++i) {
            if (cells_[i] == 0)
                continue;
            const int v = cells_[i];
            cells_[i] = 0;
            const bool ok = fits(i, v);
            cells_[i] = v;
            if (!ok)
                return 0;
        }
        return search(0);
    }
    const std::optional<std::array<int, 81>> &first() const { return first_; }

private:
    bool fits(int i, int v) const
    {
        // br and bc are the corner of the 3x3 box: for cell 40 both are 3, and k from 0 to 8 walks
        // the box from cell 30 to cell 50.
        const int r = i / 9, c = i % 9, br = r / 3 * 3, bc = c / 3 * 3;
        for (int k = 0; k < 9; ++k) {
            if (cells_[9 * r + k] == v || cells_[9 * k + c] == v)
                return false;
            if (cells_[9 * (br + k / 3) + bc + k % 3] == v)
                return false;
        }
        return true;
    }
    // Tries fitting digits in the first empty cell at or after from. All cells before from are
    // filled, so reaching 81 means a full grid. A result of 0 or 1 is exact; a larger one only
    // says that there are several.
    int search(int from)
    {
        int i = from;
        while (i < 81 && cells_[i] != 0)
            ++i;
        if (i == 81) {
            if (!first_)
                first_ = cells_;
            return 1;
        }
        int found = 0;
        for (int v = 1; v <= 9 && found < 2; ++v) {
            if (!fits(i, v))
                continue;
            cells_[i] = v;
            found += search(i + 1);
            // Emptied again, or the search for the next digit would take the cells filled later
            // for givens.
            cells_[i] = 0;
        }
        return found;
    }

    std::array<int, 81> cells_{};
    std::optional<std::array<int, 81>> first_;
};

struct Made {
    Grid givens{}, solution{};
};

// Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. 0 marks an empty
// cell in the givens but is not allowed in the solution.
Made read_state(const json &st)
{
    Made m;
    EXPECT_TRUE(Sudoku::read_grid(st.value("givens", json()), m.givens, 0, 9));
    EXPECT_TRUE(Sudoku::read_grid(st.value("solution", json()), m.solution, 1, 9));
    return m;
}

int count_givens(const Grid &g)
{
    int n = 0;
    for (int8_t v : g)
        n += v != 0;
    return n;
}

// The puzzle has exactly one solution and it is the stored one.
void expect_unique(const Made &m)
{
    // A failed ASSERT leaves only this function; the calling test carries on. Counting comes
    // first, as first() is empty until a solution is found.
    BruteForce solver(m.givens);
    ASSERT_EQ(solver.count(), 1);
    for (int i = 0; i < 81; ++i)
        ASSERT_EQ((*solver.first())[i], m.solution[i]) << "cell " << i;
}

const QString kNoSeeds = QStringLiteral("/nonexistent/sudoku_seeds.json");

// The first random seed from `from` on whose three attempts at `level` are all refused.
quint32 failing_seed(const std::string &level, quint32 from = 1)
{
    // Without stored puzzles, a refused run shows as a grade other than level. The search starts
    // at 1 or later, so 0 can mean that no seed was found.
    for (quint32 s = from; s < from + 5000; ++s) {
        QRandomGenerator random(s);
        const Made m = read_state(Sudoku::generate(level, random, kNoSeeds));
        if (Sudoku::grade(m.givens) != level)
            return s;
    }
    return 0;
}

// Gives null if the file can't be opened and a discarded value if it doesn't parse; neither is an
// object.
json shipped_seeds()
{
    QFile f(Sudoku::seeds_path());
    if (!f.open(QIODevice::ReadOnly))
        return json();
    const QByteArray text = f.readAll();
    return json::parse(text.begin(), text.end(), nullptr, false);
}

// Each call overwrites the same file, which is closed when f goes out of scope, before the caller
// uses the path.
QString write_file(const QTemporaryDir &dir, const std::string &text)
{
    const QString path = dir.filePath(QStringLiteral("sudoku_seeds.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.data(), qint64(text.size()));
    return path;
}

// Sorted so that the order of rows doesn't matter: counts of 5, 3 and 4 compare equal to 3, 4 and
// 5.
std::vector<int> row_given_counts(const Grid &g)
{
    std::vector<int> counts(9, 0);
    for (int i = 0; i < 81; ++i)
        counts[i / 9] += g[i] != 0;
    std::sort(counts.begin(), counts.end());
    return counts;
}

} // namespace

struct LevelCase {
    const char *level;
    int stop;
};

class SudokuGenerate : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SudokuGenerate, ManyPuzzlesAreUniqueGradedAndKeepTheirGivens)
{
    const LevelCase c = GetParam();
    // One generator serves all 60 puzzles, so each depends on the numbers drawn before it.
    QRandomGenerator random(20240611u);
    for (int n = 0; n < 60; ++n) {
        const json st = Sudoku::generate(c.level, random, Sudoku::seeds_path());
        SCOPED_TRACE(n);
        const Made m = read_state(st);
        expect_unique(m);
        EXPECT_EQ(Sudoku::grade(m.givens), c.level);
        EXPECT_GE(count_givens(m.givens), c.stop);
        EXPECT_EQ(st["board"], st["givens"]);
        EXPECT_EQ(st["difficulty"], c.level);
    }
}

TEST_P(SudokuGenerate, SharedGeneratorGivesDifferentPuzzles)
{
    const json a = Sudoku::generate(GetParam().level);
    const json b = Sudoku::generate(GetParam().level);
    EXPECT_EQ(a["difficulty"], GetParam().level);
    EXPECT_NE(a["solution"], b["solution"]);
}

INSTANTIATE_TEST_SUITE_P(Levels, SudokuGenerate,
                         ::testing::Values(LevelCase{"easy", 38}, LevelCase{"normal", 29}, LevelCase{"hard", 25}),
                         [](const auto &info) { return std::string(info.param.level); });

TEST(SudokuGenerate, UnknownLevelGivesEmptyState)
{
    QRandomGenerator random(1);
    EXPECT_EQ(Sudoku::generate("expert", random, kNoSeeds), json::object());
}

TEST(SudokuSeeds, ShippedPuzzlesAreUniqueAndOfTheirGrade)
{
    const json seeds = shipped_seeds();
    ASSERT_TRUE(seeds.is_object());
    for (const LevelCase c : {LevelCase{"easy", 38}, LevelCase{"normal", 29}, LevelCase{"hard", 25}}) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(seeds.contains(c.level));
        Made m;
        ASSERT_TRUE(Sudoku::read_grid(seeds[c.level].value("puzzle", json()), m.givens, 0, 9));
        ASSERT_TRUE(Sudoku::read_grid(seeds[c.level].value("solution", json()), m.solution, 1, 9));
        expect_unique(m);
        EXPECT_EQ(Sudoku::grade(m.givens), c.level);
        EXPECT_GE(count_givens(m.givens), c.stop);
    }
}

class SudokuFallback : public ::testing::TestWithParam<const char *> {};

// Three refused attempts end in a transformed copy of the stored puzzle.
TEST_P(SudokuFallback, RefusedAttemptsUseTheTransformedSeed)
{
    const std::string level = GetParam();
    const quint32 seed = failing_seed(level);
    ASSERT_NE(seed, 0u);
    const json seeds = shipped_seeds();
    Made stored;
    ASSERT_TRUE(Sudoku::read_grid(seeds[level]["puzzle"], stored.givens, 0, 9));

    // Starting again from the failing seed is meant to repeat the refused attempts, now with
    // stored puzzles to turn to.
    QRandomGenerator random(seed);
    const json st = Sudoku::generate(level, random, Sudoku::seeds_path());
    const Made m = read_state(st);
    expect_unique(m);
    EXPECT_EQ(Sudoku::grade(m.givens), level);
    EXPECT_EQ(st["difficulty"], level);
    EXPECT_EQ(count_givens(m.givens), count_givens(stored.givens));
    EXPECT_EQ(row_given_counts(m.givens), row_given_counts(stored.givens));

    // A fresh transformation each time, never the stored grid as it stands.
    EXPECT_NE(st["givens"], seeds[level]["puzzle"]);
    QRandomGenerator other(failing_seed(level, seed + 1));
    EXPECT_NE(Sudoku::generate(level, other, Sudoku::seeds_path())["givens"], st["givens"]);
}

// Without a usable stored puzzle the last attempt is returned whole: its
// solution is unique, only its grade misses the level.
TEST_P(SudokuFallback, UnusableSeedsGiveTheLastAttempt)
{
    const std::string level = GetParam();
    const quint32 seed = failing_seed(level);
    ASSERT_NE(seed, 0u);
    QRandomGenerator random(seed);
    const json last = Sudoku::generate(level, random, kNoSeeds);
    const Made m = read_state(last);
    expect_unique(m);
    EXPECT_NE(Sudoku::grade(m.givens), level);
    EXPECT_EQ(last["board"], last["givens"]);
    EXPECT_EQ(last["difficulty"], level);
    EXPECT_EQ(last["outcome"], "");

    const json good = shipped_seeds()[level];
    json wrong_value = good;
    wrong_value["puzzle"][3] = "5";
    json short_puzzle = good;
    short_puzzle["puzzle"].erase(80);
    json clash = good;
    // The row and box keep their digits, but columns 0 and 1 now each repeat one.
    std::swap(clash["solution"][0], clash["solution"][1]);
    json disagrees = good;
    for (auto &v : disagrees["puzzle"])
        if (v != 0) {
            // Still within 1 to 9, with 9 becoming 1, so only the comparison with the solution can
            // catch it.
            v = v.get<int>() % 9 + 1;
            break;
        }
    json several = good;
    // An empty puzzle contradicts no solution, so it takes a uniqueness check to reject it.
    several["puzzle"] = json::array();
    for (int i = 0; i < 81; ++i)
        several["puzzle"].push_back(0);

    QTemporaryDir dir;
    const std::vector<std::pair<const char *, std::string>> files{
        {"not json", "{\"easy\": [1, 2"},
        {"not an object", "[]"},
        {"level missing", json{{"other", good}}.dump()},
        {"entry not an object", json{{level, 5}}.dump()},
        {"value not a number", json{{level, wrong_value}}.dump()},
        {"80 cells", json{{level, short_puzzle}}.dump()},
        {"solution breaks the rules", json{{level, clash}}.dump()},
        {"given differs from the solution", json{{level, disagrees}}.dump()},
        {"several solutions", json{{level, several}}.dump()},
    };
    for (const auto &[name, text] : files) {
        SCOPED_TRACE(name);
        // A new generator each time, because one already used would go on to other attempts than
        // those behind last.
        QRandomGenerator same(seed);
        EXPECT_EQ(Sudoku::generate(level, same, write_file(dir, text)), last);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SudokuFallback, ::testing::Values("normal", "hard"),
                         [](const auto &info) { return std::string(info.param); });
