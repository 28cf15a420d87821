#pragma once

#include "games/numbers/number_rules.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <vector>

// Fields written as rows of text, '.' for an emptied cell: a failing case reads
// like the field it describes.
inline nlohmann::json field_of(const std::vector<const char *> &rows)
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

// `s` with the keys of `extra` set over it.
inline nlohmann::json with(nlohmann::json s, const nlohmann::json &extra)
{
    s.update(extra);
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

#include <random>
#include <vector>

// A list of actions that empties the classic field of `start`, or an empty list.
// The first try always takes the first pair; later tries pick among all linked
// pairs at random, since taking the first one does not empty every field.
inline std::vector<nlohmann::json> solve(const nlohmann::json &start, unsigned seed = 1, size_t max_actions = 400,
                                         int attempts = 300)
{
    std::mt19937 rng(seed);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        nlohmann::json s = start;
        std::vector<nlohmann::json> actions;
        while (s.value("outcome", "") == "" && actions.size() < max_actions) {
            const std::vector<int8_t> board = *NumberRules::cells(s["board"]);
            std::vector<std::pair<int, int>> pairs;
            for (int a = 0; a < int(board.size()); ++a)
                for (int b = a + 1; b < int(board.size()) && b <= a + 2 * 9 + 9; ++b)
                    if (NumberRules::linked(board, a, b))
                        pairs.emplace_back(a, b);
            // A column may reach farther than three rows over emptied cells.
            if (const auto first = NumberRules::find_pair_positions(board);
                first && std::find(pairs.begin(), pairs.end(), *first) == pairs.end())
                pairs.push_back(*first);
            nlohmann::json action;
            if (pairs.empty()) {
                action = {{"kind", "add"}, {"epoch", s["epoch"]}};
            } else {
                const auto pick = attempt == 0 ? *NumberRules::find_pair_positions(board) : pairs[rng() % pairs.size()];
                action = {{"kind", "pair"}, {"ids", {s["ids"][size_t(pick.first)], s["ids"][size_t(pick.second)]}}};
            }
            if (!NumberRules::apply(s, action))
                break;
            actions.push_back(action);
        }
        if (s.value("outcome", "") == "solved")
            return actions;
    }
    return {};
}
