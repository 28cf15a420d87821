#pragma once

#include "table/chess_rules.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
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

// Plays moves written as "e2e4" or "e7e8n" for whichever side is to move;
// false at the first refusal.
inline bool chess_play(nlohmann::json &state, std::initializer_list<const char *> moves)
{
    static const std::string kPromotions = "  nbrq";
    for (const char *m : moves) {
        const std::string text = m;
        const char from[3] = {text[0], text[1], 0};
        const char to[3] = {text[2], text[3], 0};
        const int promotion = text.size() > 4 ? static_cast<int>(kPromotions.find(text[4])) : -1;
        if (!ChessRules::apply(state, state["turn"].get<int>(), chess_action(from, to, promotion)))
            return false;
    }
    return true;
}

// Whether the side to move has the move from-to among its legal moves.
inline bool chess_has_move(const nlohmann::json &state, const char *from, const char *to)
{
    for (const auto &m : ChessRules::legal_moves(state["board"], state["turn"].get<int>(), state["rules"]))
        if (m["path"] == nlohmann::json{chess_sq(from), chess_sq(to)})
            return true;
    return false;
}
