// Kakuro of four independent 2 × 2 blocks. A block is generated from random
// digits and kept only when its four sums admit that one filling alone, so a
// completed grid without conflicts is always the generated one.

#include "games/collection/collection_kind_rules.h"

#include "games/collection/collection_fields_rules.h"

using nlohmann::json;
using namespace collection_fields;

namespace {

// A value of 0 is an empty cell. The sums are ordered top row, bottom row, left column, right
// column, and the values run row by row.
bool block_ok(const json &b)
{
    if (!b.is_object())
        return false;
    const json *sums = array(b, "sums");
    const json *values = array(b, "values");
    return sums && values && sums->size() == 4 && values->size() == 4 &&
           all_of(*sums, [](const json &v) { return integer(v, 0, 18).has_value(); }) &&
           all_of(*values, [](const json &v) { return integer(v, 0, 9).has_value(); });
}

bool blocks_ok(const json &s)
{
    const json *blocks = s.is_object() ? array(s, "blocks") : nullptr;
    return blocks && blocks->size() == 4 && all_of(*blocks, block_ok);
}

std::array<int, 4> four(const json &list)
{
    // Reads without checks, so the list must have passed block_ok or come from one that did.
    return {list[0].get<int>(), list[1].get<int>(), list[2].get<int>(), list[3].get<int>()};
}

bool won(const json &s)
{
    // No empty cell and no conflict means that every row and column meets its sum exactly, because
    // conflict compares exactly once both cells are filled.
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 4; ++i)
            if (s["blocks"][b]["values"][i] == 0 || KakuroRules::conflict(s, b, i))
                return false;
    return true;
}

} // namespace

json KakuroRules::deal(QRandomGenerator &random)
{
    json blocks = json::array();
    while (blocks.size() < 4) {
        std::array<int, 4> d{};
        for (int &digit : d)
            digit = 1 + static_cast<int>(random.bounded(9u));
        // Digits must differ within a row and within a column; diagonal cells may be equal.
        if (d[0] == d[1] || d[2] == d[3] || d[0] == d[2] || d[1] == d[3])
            continue;
        const std::array<int, 4> sums = {d[0] + d[1], d[2] + d[3], d[0] + d[2], d[1] + d[3]};
        // Digits 3, 5, 6, 4 have sums 8, 10, 9, 9, which 1, 7, 8, 2 meets too, so such a block is
        // thrown away and drawn afresh.
        if (solutions(sums).size() != 1)
            continue;
        blocks.push_back({{"sums", sums}, {"values", {0, 0, 0, 0}}});
    }
    return {{"blocks", blocks}};
}

std::vector<std::array<int, 4>> KakuroRules::solutions(const std::array<int, 4> &sums)
{
    std::vector<std::array<int, 4>> found;
    auto digit = [](int v) { return v >= 1 && v <= 9; };
    // Once a is chosen, three sums fix the other cells and the fourth is the test, so nine tries
    // find every filling. For sums 3, 4, 4, 3, a = 1 gives 1, 2, 3, 1, while a = 2 makes c equal
    // to a and is dropped.
    for (int a = 1; a <= 9; ++a) {
        const int b = sums[0] - a, c = sums[2] - a;
        const int d = sums[1] - c;
        if (digit(b) && digit(c) && digit(d) && b + d == sums[3] && a != b && a != c && c != d && b != d)
            found.push_back({a, b, c, d});
    }
    return found;
}

bool KakuroRules::conflict(const json &s, int block, int index)
{
    if (block < 0 || block > 3 || index < 0 || index > 3 || !blocks_ok(s))
        return false;
    const json &b = s["blocks"][block];
    const std::array<int, 4> v = four(b["values"]);
    const std::array<int, 4> sums = four(b["sums"]);
    if (v[index] == 0)
        return false;
    // Index 3 is row 1, column 1: its row is v[2], v[3] with sums[1], its column v[1], v[3] with
    // sums[3].
    const int row = index / 2, column = index % 2;
    const int a = v[row * 2], bb = v[row * 2 + 1];
    const int c = v[column], d = v[column + 2];
    const int row_sum = sums[row], column_sum = sums[column + 2];
    // The cell itself is not 0, so equal neighbours are a real repeat and not two empty cells. A
    // lone digit conflicts only when it exceeds the sum: for a sum of 3, a 5 is flagged and a 2 is
    // not.
    return a == bb || c == d || a + bb > row_sum || c + d > column_sum || (a && bb && a + bb != row_sum) ||
           (c && d && c + d != column_sum);
}

bool KakuroRules::enter_digit(json &s, int block, int index, int n)
{
    if (block < 0 || block > 3 || index < 0 || index > 3 || n < 0 || n > 9 || !running(s, "kakuro") ||
        !blocks_ok(s))
        return false;
    json &cell = s["blocks"][block]["values"][index];
    // Entering the digit already there clears the cell, as does 0.
    cell = cell == n ? 0 : n;
    count_action(s);
    if (won(s))
        s["outcome"] = "X";
    return true;
}

std::optional<std::array<int, 2>> KakuroRules::hint(json &s)
{
    if (!running(s, "kakuro") || !blocks_ok(s))
        return std::nullopt;
    for (int b = 0; b < 4; ++b) {
        const auto solutions = KakuroRules::solutions(four(s["blocks"][b]["sums"]));
        // A block without a single solution cannot have come from the deal; leave it alone.
        if (solutions.size() != 1)
            continue;
        for (int i = 0; i < 4; ++i)
            if (s["blocks"][b]["values"][i] != solutions[0][i]) {
                // The cell differs from the solution, so enter_digit writes the digit instead of
                // toggling it off. It also counts the action and may win the game.
                enter_digit(s, b, i, solutions[0][i]);
                return std::array<int, 2>{b, i};
            }
    }
    return std::nullopt;
}
