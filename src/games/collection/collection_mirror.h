#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// An online room of domino, the colour cards or durak as the collection screen plays
// it: the room's state with every number an integer, turned so that the local player
// is player 0, with the other hands and the stock as placeholders of the right size.
//
// The server names seats 0..n-1 in the state; local player k is seat (me + k) mod n,
// me being the room's `yourSeat` - 1. `winner_seat` and `loser_seat` (1-based) are
// added, and the outcome is the local player's own.
class CollectionMirror {
public:
    // The mirrored round, or nothing when the room is of another game or its state is
    // not a sound round of `kind` (no seats, a seat outside them, a hand that is not
    // the local player's size, codes out of range): the screen then keeps what it has.
    static std::optional<nlohmann::json> mirror(const nlohmann::json &room, const std::string &kind);
    // (value - me) mod n, never negative: a seat as a local player index.
    static int local(int seat, int me, int n);
};
