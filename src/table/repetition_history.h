#pragma once

#include <nlohmann/json.hpp>

// Every chess and draughts position carries the table of how often each
// position of its game has occurred, and the undo history keeps one position
// per half-move, so writing the tables out whole would make a saved game grow
// with the square of its length. A saved history instead keeps the whole table
// in its first position only; each later one names the single key its move
// added (`repetition_key`) and gets its table rebuilt from the position before
// it when the game is loaded. Histories written with a table in every position
// load as they are.
class RepetitionHistory {
public:
    // The history as it is saved: a copy in which each position whose table is
    // its predecessor's with one key counted once more names that key instead.
    // A position whose table differs from its predecessor's in any other way
    // keeps its table, so what is saved always rebuilds to what was played.
    static nlohmann::json packed(const nlohmann::json &history);

    // Rebuilds, in place and oldest first, the table of every position that
    // names its key. False, with nothing promised about `history`, when a
    // position names a key without a table before it to build on, or names
    // something that is not a key; the caller then refuses the record.
    static bool restore(nlohmann::json &history);
};
