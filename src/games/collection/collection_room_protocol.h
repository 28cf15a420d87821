#pragma once
// Server rooms of the three card games of the collection: domino, the colour cards
// ("uno") and durak, for two to four seats. The room keeps the whole game as the
// program's own rules hold it (seat s is player s - 1) and applies every move through
// those rules and the computer players' move shapes, so an online round follows
// exactly the rules of a round at the device.
//
// Each seat is shown `view(state, seat)`: its own hand, the number of cards of every
// seat and the size of the stock, never another hand or the stock itself.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

#include <string>

class QRandomGenerator;

namespace CollectionRoomProtocol {

// Seats of a room made with `options`: its `players`, 2 to 4 (2 when missing).
int capacity(const nlohmann::json &options);
// What `seat` (1..n) sees of a full game state.
nlohmann::json view(const nlohmann::json &state, int seat);
// Applies the "move" `payload` of `seat`: "" when applied, else "ROUND-OVER",
// "NOT-YOUR-TURN" or "INVALID-MOVE".
std::string move(nlohmann::json &state, int seat, const nlohmann::json &payload, QRandomGenerator &random);

HostedGame domino();
HostedGame uno();
HostedGame durak();

} // namespace CollectionRoomProtocol
