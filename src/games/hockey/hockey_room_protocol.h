#pragma once
// An air-hockey room as the server plays it: the match runs on the server at 120 steps a
// second through HockeyRules, the code the program runs alone and at one device. Each
// seat's "rt_input" is its paddle's target; after every step both seats are sent the
// match as it stands, with "seq" the server's step number. While a seat is missing the
// match is held ("paused" true), and it goes on where it stopped once both are back.
#include "games/hockey/hockey_rules.h"
#include "online/room_game_protocol.h"

class HockeyRoomSession : public RoomSession {
public:
    static constexpr double STEP = 1.0 / 120.0;

    void start_round(long long round, int seats) override;
    // Nothing but "ready" is said in words; play goes over the realtime channel.
    std::string command(int seat, const std::string &action, const json &payload) override;
    bool round_over() const override;
    json state_for(int seat) const override { (void)seat; return state_; }
    const json *snapshot_for_all() const override { return &state_; }
    json scores() const override { return scores_; }
    void seat_left(int seat) override;
    void seat_online(int seat, bool online) override;

    double step_seconds() const override { return STEP; }
    StepResult step() override;
    // Seats 1 and 2 steer paddles 0 and 1; the rules keep each in its own half.
    void input(int seat, double x, double y) override;

    // The match itself; tests set positions up through it.
    const json &state() const { return state_; }
    json &state() { return state_; }

    static HostedGame hosted();

private:
    void hold();

    json state_ = json::object();
    json scores_ = {{"X", 0}, {"O", 0}};
    // The step count runs on across rounds and rejoins, so a client that follows the
    // room never sees a snapshot older than one it holds.
    long long seq_ = 0;
    bool present_[2] = {true, true};
};
