#pragma once

#include "table/checkers_rules.h"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

// Positions for the draughts tests, drawn as eight rows from the top (black's
// side): '.' empty, 'w' white man, 'W' white king, 'b' black man, 'B' black king.
namespace checkers_fixture {

using Rows = std::array<const char *, 8>;

inline int sq(int row, int file) { return row * 8 + file; }

inline nlohmann::json board(const Rows &rows)
{
    nlohmann::json b = nlohmann::json::array();
    for (const char *row : rows) {
        const std::string r(row);
        if (r.size() != 8)
            throw std::invalid_argument("a row needs eight squares: " + r);
        for (char c : r)
            b.push_back(c == 'w' ? 1 : c == 'W' ? 2 : c == 'b' ? -1 : c == 'B' ? -2 : 0);
    }
    return b;
}

// A board holding only the given {square, code} pieces.
inline nlohmann::json placed(std::initializer_list<std::pair<int, int>> pieces)
{
    nlohmann::json b = nlohmann::json::array();
    for (int i = 0; i < 64; ++i)
        b.push_back(0);
    for (const auto &[square, code] : pieces)
        b[square] = code;
    return b;
}

// A fresh game state standing on `b`, its position counted once.
inline nlohmann::json state_on(const nlohmann::json &b, int turn = 1,
                            const nlohmann::json &rules = nlohmann::json::object())
{
    nlohmann::json s = CheckersRules::initial(rules);
    s["board"] = b;
    s["turn"] = turn;
    s["repetitions"] = nlohmann::json::object();
    s["repetitions"][CheckersRules::key(b, turn)] = 1;
    return s;
}

// A fresh game state standing on `rows`, its position counted once.
inline nlohmann::json state(const Rows &rows, int turn = 1,
                            const nlohmann::json &rules = nlohmann::json::object())
{
    return state_on(board(rows), turn, rules);
}

inline nlohmann::json paths(const nlohmann::json &moves)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto &m : moves)
        out.push_back(m["path"]);
    return out;
}

inline bool play(nlohmann::json &s, std::initializer_list<int> path)
{
    return CheckersRules::apply(s, s["turn"].get<int>(), {{"path", nlohmann::json(path)}});
}

} // namespace checkers_fixture
