#pragma once

#include "table/chess_rules.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

// Builds a state from a FEN text, for tests only: the program itself never
// reads FEN. Assumes well-formed input.
inline nlohmann::json chess_state_from_fen(const std::string &text)
{
    std::istringstream in(text);
    std::string placement, side, castle, ep;
    int half = 0, full = 1;
    in >> placement >> side >> castle >> ep >> half >> full;

    static const std::string kLetters = " pnbrqk";
    nlohmann::json board = nlohmann::json::array();
    for (char c : placement) {
        if (c == '/')
            continue;
        if (c >= '1' && c <= '8') {
            for (int i = 0; i < c - '0'; ++i)
                board.push_back(0);
            continue;
        }
        const bool white = c >= 'A' && c <= 'Z';
        const int code = static_cast<int>(kLetters.find(white ? static_cast<char>(c - 'A' + 'a') : c));
        board.push_back(white ? code : -code);
    }
    const int ep_square = ep == "-" ? -1 : (ep[0] - 'a') + 8 * (8 - (ep[1] - '0'));

    nlohmann::json state = {
        {"board", board},
        {"turn", side == "w" ? 1 : 2},
        {"outcome", ""},
        {"last", nlohmann::json::array()},
        {"ply", 0},
        {"rules", {{"castle", castle == "-" ? "" : castle}, {"ep", ep_square}, {"half", half}, {"full", full}}},
    };
    state["repetitions"] = {{ChessRules::key(state), 1}};
    return state;
}

// Square index from its name: "e4" -> 36.
inline int chess_sq(const char *name) { return (name[0] - 'a') + 8 * (8 - (name[1] - '0')); }

// A move action from two square names, with an optional promotion.
inline nlohmann::json chess_action(const char *from, const char *to, int promotion = -1)
{
    nlohmann::json a = {{"path", {chess_sq(from), chess_sq(to)}}};
    if (promotion >= 0)
        a["promotion"] = promotion;
    return a;
}
