#pragma once
// The rules of a tic-tac-toe room as the server applies them: the state a round starts
// from and a move by a seat. Seat 1 plays X and seat 2 plays O; the seat that opens a
// round alternates, so round 1 opens with seat 1, round 2 with seat 2.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

#include <string>

namespace TicRoomProtocol {

nlohmann::json initial(const std::string &variant, long long round);
// Applies `cell` for `seat`; "" on success, else the refusal's code
// ("ROUND-OVER", "NOT-YOUR-TURN", "INVALID-MOVE", "CELL-TAKEN"). `scores` counts the
// result when the move ends the round.
std::string move(nlohmann::json &state, nlohmann::json &scores, int seat, const nlohmann::json &cell);
// The server's room entry: two seats, "move" with `cell`.
HostedGame hosted();

} // namespace TicRoomProtocol
