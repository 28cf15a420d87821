#pragma once

#include "table/checkers_rules.h"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>
#include <string>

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

// A fresh game state standing on `rows`, its position counted once.
inline nlohmann::json state(const Rows &rows, int turn = 1,
                            const nlohmann::json &rules = nlohmann::json::object())
{
    nlohmann::json s = CheckersRules::initial(rules);
    s["board"] = board(rows);
    s["turn"] = turn;
    s["repetitions"] = nlohmann::json::object();
    s["repetitions"][CheckersRules::key(s["board"], turn)] = 1;
    return s;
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
