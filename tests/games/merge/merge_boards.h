#pragma once

#include "games/merge/merge_rules.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Kept in a namespace of their own: the test program links every game's
// fixtures, and an inline helper of the same name elsewhere would silently
// stand in for one of these.
namespace merge_test {

// Boards written as the eight rows of the field, top first: '.' is empty,
// '1'..'9' levels 1 to 9, 'a', 'b', ... levels 10, 11, ...
inline nlohmann::json board_from(const std::vector<std::string> &rows)
{
    nlohmann::json board = nlohmann::json::array();
    for (const std::string &row : rows)
        for (char c : row)
            board.push_back(c == '.' ? 0 : c <= '9' ? c - '0' : c - 'a' + 10);
    return board;
}

inline std::vector<std::string> rows_of(const nlohmann::json &board)
{
    std::vector<std::string> rows;
    for (int r = 0; r < MergeRules::HEIGHT; ++r) {
        std::string row;
        for (int c = 0; c < MergeRules::WIDTH; ++c) {
            const int level = board[size_t(r * MergeRules::WIDTH + c)].get<int>();
            row += level == 0 ? '.' : level <= 9 ? char('0' + level) : char('a' + level - 10);
        }
        rows.push_back(row);
    }
    return rows;
}

// A game at `seed` with the given board and the tile `current` to drop next.
inline nlohmann::json game_with(const std::vector<std::string> &rows, int current, std::int64_t seed = 777,
                                int difficulty = 1)
{
    nlohmann::json s = MergeRules::initial(seed, difficulty);
    s["board"] = board_from(rows);
    s["current"] = current;
    int peak = 1;
    for (const auto &cell : s["board"])
        peak = std::max(peak, cell.get<int>());
    s["peak"] = std::max(peak, current);
    return s;
}

} // namespace merge_test
