#pragma once

#include "games/numbers/number_rules.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

// Fields written as rows of text, '.' for an emptied cell: a failing case reads
// like the field it describes.
inline nlohmann::json field_of(std::initializer_list<const char *> rows)
{
    nlohmann::json board = nlohmann::json::array();
    for (const char *row : rows)
        for (const char *c = row; *c; ++c)
            board.push_back(*c == '.' ? 0 : *c - '0');
    return board;
}

// A playable state over that field, ids 1, 2, ... in reading order.
inline nlohmann::json state_of(std::initializer_list<const char *> rows, const std::string &variant = "classic")
{
    nlohmann::json s = NumberRules::initial(variant);
    s["board"] = field_of(rows);
    s["ids"] = nlohmann::json::array();
    for (size_t i = 0; i < s["board"].size(); ++i)
        s["ids"].push_back(int(i) + 1);
    s["next_id"] = int(s["board"].size()) + 1;
    return s;
}

inline std::string rows_of(const nlohmann::json &board)
{
    std::string out;
    for (size_t i = 0; i < board.size(); ++i) {
        if (i > 0 && i % 9 == 0)
            out += '|';
        const int v = board[i].get<int>();
        out += v == 0 ? '.' : char('0' + v);
    }
    return out;
}
