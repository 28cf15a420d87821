#pragma once
// A battleship room as the server plays it. Each seat sends its fleet once per round
// ("move" {"kind": "fleet", "ships"}) and then its shots ("move" {"kind": "shot",
// "cell"}); both go through BattleshipRules, the same code the program plays alone
// with. A seat is shown its own fleet whole and of the other fleet only what its
// shots have uncovered.
#include "games/battleship/battleship_rules.h"
#include "online/room_game_protocol.h"

#include <random>

class BattleshipRoomSession : public RoomSession {
public:
    explicit BattleshipRoomSession(std::mt19937 rng) : rng_(rng) {}

    // Odd rounds open with seat 1, even ones with seat 2.
    void start_round(long long round, int seats) override;
    std::string command(int seat, const std::string &action, const json &payload) override;
    // Both seats arrange their fleets at the same time, so a fleet must not be refused
    // because the other one arrived first; the rules themselves refuse a shot out of turn.
    bool needs_revision(const std::string &action) const override { return action != "move"; }
    bool round_over() const override;
    json state_for(int seat) const override;
    json scores() const override { return scores_; }

    // The whole state with both fleets: for the tests and nobody else.
    const json &state() const { return state_; }

    // The server's room entry: two seats.
    static HostedGame hosted();

private:
    std::string place(int seat, const json &payload);
    std::string shoot(int seat, const json &payload);

    std::mt19937 rng_;
    json state_ = json::object();
    json scores_ = {{"X", 0}, {"O", 0}};
};
