/*
 * Makes a puzzle by building a full grid, then emptying cells in random order while the level's
 * test still passes. Up to three such attempts are graded, and the first whose grade equals the
 * requested level is returned as a game state. After that a stored puzzle is checked, relabelled
 * and reordered; failing that, the last attempt goes out. Every step draws from the caller's
 * random generator, so for a given generator state the order of the draws decides the puzzle.
 */
#include "table/sudoku_generator.h"

#include "foundation/json_reader.h"
#include "table/sudoku_rules.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <optional>
#include <utility>

using nlohmann::json;

namespace {

using Grid = Sudoku::Grid;

template <typename T, size_t N>
void shuffle(std::array<T, N> &a, QRandomGenerator &random)
{
    // The upper end of bounded is excluded, so i + 1 lets an element stay where it is. N must be
    // at least 1, as N - 1 is unsigned.
    for (size_t i = N - 1; i > 0; --i)
        std::swap(a[i], a[random.bounded(quint32(i + 1))]);
}

// Bands shuffled, then the lines inside each band: every such order keeps a valid grid valid.
std::array<int, 9> band_order(QRandomGenerator &random)
{
    std::array<int, 3> bands{0, 1, 2};
    shuffle(bands, random);
    std::array<int, 9> order{};
    int k = 0;
    for (int band : bands) {
        std::array<int, 3> lines{0, 1, 2};
        shuffle(lines, random);
        for (int line : lines)
            order[k++] = 3 * band + line;
    }
    return order;
}

std::array<int, 9> shuffled_digits(QRandomGenerator &random)
{
    std::array<int, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
    shuffle(digits, random);
    return digits;
}

enum class Test { NakedSingles, HiddenSingles, Unique };

struct Level {
    const char *name;
    int stop;  // removal ends once the givens are down to this
    Test test;
};

constexpr std::array<Level, 3> kLevels{{
    {"easy", 38, Test::NakedSingles},
    {"normal", 29, Test::HiddenSingles},
    {"hard", 25, Test::Unique},
}};

const Level *find_level(const std::string &name)
{
    for (const Level &l : kLevels)
        if (name == l.name)
            return &l;
    return nullptr;
}

// The grid is not const because solutions searches in place, though it restores the cells. A limit
// of 2 is enough to tell one solution from several.
bool passes(Test test, Grid &puzzle)
{
    switch (test) {
    case Test::NakedSingles: return Sudoku::logical(puzzle, false);
    case Test::HiddenSingles: return Sudoku::logical(puzzle, true);
    case Test::Unique: return Sudoku::solutions(puzzle, 2) == 1;
    }
    return false;
}

void attempt(const Level &level, QRandomGenerator &random, Grid &puzzle, Grid &solution)
{
    const auto rows = band_order(random);
    const auto cols = band_order(random);
    const auto labels = shuffled_digits(random);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            const int p = rows[i], q = cols[j];
            // Each row of the base grid is shifted by 3 within a band and by 1 more per band,
            // which keeps rows, columns and boxes free of repeats. For p = 4 and q = 5 the index
            // is (12 + 1 + 5) % 9 = 0, so the cell gets labels[0].
            solution[9 * i + j] = int8_t(labels[(3 * p + p / 3 + q) % 9]);
        }
    }
    puzzle = solution;
    std::array<int, 81> order{};
    for (int i = 0; i < 81; ++i)
        order[i] = i;
    shuffle(order, random);
    int givens = 81;
    // Each cell is tried at most once, so the loop can run out with more givens than level.stop
    // when many removals fail the test.
    for (int cell : order) {
        const int8_t digit = puzzle[cell];
        puzzle[cell] = 0;
        if (passes(level.test, puzzle))
            --givens;
        else
            puzzle[cell] = digit;
        if (givens <= level.stop)
            break;
    }
}

bool valid_solution(const Grid &s)
{
    // An empty cell would pass, since conflicts ignores 0; read_seed rules that out by reading the
    // solution with 1 as the lowest value.
    for (int i = 0; i < 81; ++i)
        if (Sudoku::conflicts(s, i, s[i]))
            return false;
    return true;
}

// A fallback puzzle, trusted only when it is a unique puzzle of its own solution.
std::optional<std::pair<Grid, Grid>> read_seed(const QString &path, const std::string &level)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const std::optional<json> read = JsonReader::parse(std::string_view(text.constData(), std::size_t(text.size())));
    if (!read || !read->is_object())
        return std::nullopt;
    const json &doc = *read;
    const auto entry = doc.find(level);
    if (entry == doc.end() || !entry->is_object() || !entry->contains("puzzle") || !entry->contains("solution"))
        return std::nullopt;
    Grid puzzle{}, solution{};
    if (!Sudoku::read_grid((*entry)["puzzle"], puzzle, 0, 9) || !Sudoku::read_grid((*entry)["solution"], solution, 1, 9))
        return std::nullopt;
    if (!valid_solution(solution))
        return std::nullopt;
    for (int i = 0; i < 81; ++i)
        if (puzzle[i] != 0 && puzzle[i] != solution[i])
            return std::nullopt;
    // The givens already agree with the stored solution, so a count of exactly 1 means that
    // solution is the one found.
    Grid probe = puzzle;
    if (Sudoku::solutions(probe, 2) != 1)
        return std::nullopt;
    return std::make_pair(puzzle, solution);
}

// Relabels the digits and reorders bands and lines, the same way for both grids.
void transform(Grid &puzzle, Grid &solution, QRandomGenerator &random)
{
    const auto labels = shuffled_digits(random);
    const auto rows = band_order(random);
    const auto cols = band_order(random);
    // Copies are needed because cells are overwritten while later ones still read from their old
    // places. With rows[0] = 4 and cols[0] = 7, cell 0 comes from cell 43.
    const Grid p0 = puzzle, s0 = solution;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            const int from = 9 * rows[i] + cols[j];
            puzzle[9 * i + j] = p0[from] == 0 ? int8_t(0) : int8_t(labels[p0[from] - 1]);
            solution[9 * i + j] = int8_t(labels[s0[from] - 1]);
        }
    }
}

} // namespace

json SudokuGenerator::generate(const std::string &difficulty, QRandomGenerator &random, const QString &seeds)
{
    const Level *level = find_level(difficulty);
    if (!level)
        return json::object();
    Grid puzzle{}, solution{};
    for (int i = 0; i < 3; ++i) {
        attempt(*level, random, puzzle, solution);
        // An easy attempt passes here at once, as its removals kept naked singles sufficient. A
        // normal one can come out as easy, and is then tried again.
        if (Sudoku::grade(puzzle) == difficulty)
            return Sudoku::state(puzzle, solution, difficulty);
    }
    if (auto seed = read_seed(seeds, difficulty)) {
        transform(seed->first, seed->second, random);
        return Sudoku::state(seed->first, seed->second, difficulty);
    }
    // Without a usable fallback the last attempt still makes a fair game: every
    // removal test implies a unique solution, only its grade is off by one.
    return Sudoku::state(puzzle, solution, difficulty);
}
