#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Orthodox chess as static functions over the board-game state dictionary.
// The table screen holds these rules where it would hold the draughts rules,
// so the shared operations (initial, legal_moves, apply, promote, choose) keep
// the same shape. Nothing here asks who is human; the caller names the side.
//
// Every function validates what it is given before indexing it: a malformed
// board or state answers false, "" or an empty list and changes nothing.
class ChessRules {
public:
    static nlohmann::json initial(const nlohmann::json &options = nlohmann::json::object());

    static std::string square(int index);
    static std::string fen(const nlohmann::json &state);
    // The first four FEN fields, the en passant square shown only when the
    // side to move can really take there, so that equal positions meet.
    static std::string key(const nlohmann::json &state);

    static bool attacked(const nlohmann::json &board, int target, int side);
    static bool in_check(const nlohmann::json &board, int side);
    static void add_move(nlohmann::json &list, const nlohmann::json &board, int from, int to, int ep = -1,
                         const nlohmann::json &rook = nlohmann::json::array());
    static nlohmann::json moved(const nlohmann::json &board, const nlohmann::json &move);
    static nlohmann::json legal_moves(const nlohmann::json &board, int side,
                                      const nlohmann::json &rules = nlohmann::json::object());
    static bool insufficient(const nlohmann::json &board);

    // Plays a move ({path, promotion?}) or a claim ({kind: "claim_draw"}) in place.
    static bool apply(nlohmann::json &state, int side, const nlohmann::json &action);
    // Chess never crowns; the board view calls this for both games alike.
    static int promote(int piece, int index, bool kings = true);
    static bool can_claim(const nlohmann::json &state);
    // The flag of `side` fell: the other side wins when it could still mate, else a draw;
    // `timeout` names the side whose time ran out.
    static void time_out(nlohmann::json &state, int side);

    // The computer's move for the side to move: a move dictionary, {} when
    // cancelled, or {error: text}. The engine bridge does the work.
    static nlohmann::json choose(const nlohmann::json &state, const std::string &difficulty);
};
