#pragma once

#include <nlohmann/json.hpp>

// Games saved before the chess and draughts states listed the pieces each side
// has taken get that list rebuilt from their undo history when they are loaded.
class CapturedPieces {
public:
    // Gives `state` and every position of `history` (the states before each
    // half-move, oldest first) a `captured_pieces` list, unless `state` has one
    // already. A position that is not an object with 64 piece codes and a
    // `turn` of 1 or 2 stops the rebuild before anything is changed.
    static void restore(nlohmann::json &state, nlohmann::json &history);
};
