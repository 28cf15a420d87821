#pragma once
// The server's survival rooms: a lobby of two to four heroes (hero choice,
// readiness, a start by the host seat), then the run stepped 30 times a second by
// the same rules the solo game uses, with each seat's stick from its realtime
// input and the rest as "move" commands with a `kind`.
#include "online/room_game_protocol.h"

namespace SurvivalRoomProtocol {

// Seats of a room: the option "players", 2 to 4 (4 when missing or out of range).
int capacity(const nlohmann::json &options);
HostedGame hosted();

} // namespace SurvivalRoomProtocol
