#pragma once

#include <nlohmann/json.hpp>

class QRandomGenerator;

// The computer players of domino, the colour cards and durak. `choose` is a
// pure function of the state: it names the one action the player to move
// takes, in the shape of an online move ({"kind": "play", "index": 2,
// "left": true}, {"kind": "draw"}, {"kind": "attack" | "defend", "index": i},
// {"kind": "finish"} for a durak pass, {"kind": "take"}). `apply` carries such
// a move out through the rules, so the computer can only make legal moves.
class CollectionAi {
public:
    // The action of the player whose turn it is; null when the game is over,
    // malformed or of another kind. `random` orders the hand at durak level 0
    // (null: the shared generator).
    static nlohmann::json choose(const nlohmann::json &s, QRandomGenerator *random = nullptr);
    // Plays `move` for `player`; false when the rules refuse it.
    static bool apply(nlohmann::json &s, int player, const nlohmann::json &move, QRandomGenerator *random = nullptr);
    // choose, then apply for the player to move.
    static bool act(nlohmann::json &s, QRandomGenerator *random = nullptr);
};
