#pragma once
// The traffic rooms as the server runs them: one race of two seats on one road,
// stepped 30 times a second by the same rules a solo race uses. Each seat's
// "rt_input" is its lane (x, 0..3) and throttle (y, −1..1); "move" with
// {"kind": "pause"} or {"kind": "resume"} holds and releases the race for both.
// Every seat sees the whole race: nothing in it is hidden.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

namespace TrafficRoomProtocol {

constexpr double STEP = 1.0 / 30.0;

class TrafficSession : public RoomSession {
public:
    explicit TrafficSession(int difficulty) : difficulty_(difficulty) {}
    void start_round(long long round, int seats) override;
    std::string command(int seat, const std::string &action, const json &payload) override;
    bool round_over() const override;
    json state_for(int) const override { return state_; }
    json scores() const override { return scores_; }
    void seat_left(int seat) override;
    double step_seconds() const override { return STEP; }
    StepResult step() override;
    void input(int seat, double x, double y) override;

private:
    int difficulty_;
    json state_ = json::object();
    json scores_ = {{"X", 0}, {"O", 0}, {"draw", 0}};
    // A change the seats have not been sent yet (a pause, a new round): while the
    // race is held nothing else would send it.
    bool unsent_ = true;
};

// The server's room entry: two seats; option `difficulty` 0..2 (1 when missing).
HostedGame hosted();

} // namespace TrafficRoomProtocol
