#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Russian draughts as static functions over the board-game state dictionary,
// with the two rule switches (compulsory capture, crowning), the automatic
// draws and the computer opponent. The table screen holds these rules where it
// would hold the chess rules, so the shared operations have the same shape.
//
// Everything given is validated before it is indexed: a malformed board or
// state answers false or an empty value and changes nothing.
class CheckersRules {
public:
    // `rules` may carry `mandatory_capture` and `kings`; each is on unless given as false.
    static nlohmann::json initial(const nlohmann::json &rules = nlohmann::json::object());
    static int promote(int piece, int index, bool kings = true);
    static nlohmann::json legal_moves(const nlohmann::json &board, int seat,
                                      const nlohmann::json &rules = nlohmann::json::object());
    static nlohmann::json moved(const nlohmann::json &board, const nlohmann::json &move);
    // The endgame limit of a position in half-moves, 0 when none applies.
    static int ending_limit(const nlohmann::json &board);
    // The repetition key: the compact text of [board, turn].
    static std::string key(const nlohmann::json &board, int turn);

    // Plays the legal move whose path equals the action's `path`, in place.
    static bool apply(nlohmann::json &state, int seat, const nlohmann::json &action);
    // The computer's move for the seat to move; {} when there is none.
    static nlohmann::json choose(const nlohmann::json &state, const std::string &difficulty);
};
