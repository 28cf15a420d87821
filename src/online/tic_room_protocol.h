#pragma once
// A tic-tac-toe room as the server plays it, through the same round rules as the window
// (TicRules). Seat 1 plays X and seat 2 plays O; the seat that opens a round alternates,
// so round 1 opens with seat 1, round 2 with seat 2. The Room's `state` shows the board,
// each side's cells in the order they were placed (both variants), the seat to move, the
// outcome and the variant; the repetition count stays with the session.
#include "online/room_game_protocol.h"
#include "tic/tic_rules.h"

#include <nlohmann/json.hpp>

#include <string>

class TicRoomSession : public RoomSession {
public:
    explicit TicRoomSession(const std::string &variant) : infinite_(variant == "infinite") {}

    void start_round(long long round, int seats) override;
    // "move" with `cell`: "" when applied, else "ROUND-OVER", "NOT-YOUR-TURN",
    // "INVALID-MOVE" or "CELL-TAKEN".
    std::string command(int seat, const std::string &action, const json &payload) override;
    bool round_over() const override { return !position_.outcome.isEmpty(); }
    json state_for(int seat) const override;
    json scores() const override { return scores_; }

    const TicPosition &position() const { return position_; }

private:
    bool infinite_;
    TicPosition position_;
    bool started_ = false;
    json scores_ = {{"X", 0}, {"O", 0}, {"draw", 0}};
};

namespace TicRoomProtocol {
// The server's room entry: two seats.
HostedGame hosted();
} // namespace TicRoomProtocol
