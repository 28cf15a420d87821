#pragma once
// What a game brings to a server room: one session object per room that holds the
// game's own state between rounds, applies the seats' commands through the game's
// rules, says what each seat may see, and, for the realtime games, is stepped by the
// server's clock and fed the seats' "rt_input".
//
// The room around it (seats, invites, revision, ready, rounds) is RoomBook's business;
// a session never sees device keys, only seats 1..capacity.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a session may ask of the server.
struct RoomContext {
    // A whole number in [0, n) from the server's generator.
    std::function<unsigned(unsigned)> random;
    // Milliseconds of the server's clock (moved forward by the test interface).
    std::function<std::int64_t()> now_ms;
};

class RoomSession {
public:
    using json = nlohmann::json;
    virtual ~RoomSession() = default;

    // The room is full: round `round` (1, 2, ...) begins for seats 1..`seats`.
    virtual void start_round(long long round, int seats) = 0;
    // A game command of `seat` ("move", "fleet", "play", ...): "" when applied, else the
    // refusal's code. Never called for create, join, leave, close or ready.
    virtual std::string command(int seat, const std::string &action, const json &payload) = 0;
    // Whether a game command must carry the room's current revision (STALE-STATE
    // otherwise). Games where both seats act at once may waive it for some actions.
    virtual bool needs_revision(const std::string &action) const { (void)action; return true; }
    // The round has an outcome, so "ready" is accepted.
    virtual bool round_over() const = 0;
    // The Room's `state` as `seat` may see it (hidden hands and fleets left out).
    virtual json state_for(int seat) const = 0;
    // The Room's `scores`.
    virtual json scores() const = 0;
    // A seat left: the round is void and the room waits for a player again.
    virtual void seat_left(int seat) { (void)seat; }
    // A seated member's `online` flag, told when a round starts and whenever it changes:
    // a realtime game holds its clock while a player is missing.
    virtual void seat_online(int seat, bool online) { (void)seat; (void)online; }

    // A game with a lobby of its own (heroes, readiness, a start by the host) has its
    // state from the room's creation: `start_round(1, capacity)` then, each seat
    // announced by `seat_joined`, commands and steps while seats are still free, and a
    // leave that does not void the run.
    virtual bool lobby() const { return false; }
    virtual void seat_joined(int seat) { (void)seat; }

    // Realtime and clocked games: seconds between steps, 0 for a game that only moves
    // on commands. The server calls `step` that often while the room plays.
    virtual double step_seconds() const { return 0; }
    struct StepResult {
        bool room_changed = false;   // a goal, an end, a flag fall: revision +1, Room pushed
        bool snapshot = false;       // send each seat `snapshot_for` as "rt_state"
    };
    virtual StepResult step() { return {}; }
    // One "rt_input" of a seat (already checked for room, round and order).
    virtual void input(int seat, double x, double y) { (void)seat; (void)x; (void)y; }
    // The realtime snapshot a seat is sent (the Room's state by default).
    virtual json snapshot_for(int seat) const { return state_for(seat); }
    // The snapshot when every seat is sent the same one, read where it is kept (null:
    // each seat's is asked for by `snapshot_for`).
    virtual const json *snapshot_for_all() const { return nullptr; }
};

struct HostedGame {
    std::string game;
    // Seats of a room made with these options (2 unless the game lets options choose).
    std::function<int(const nlohmann::json &options)> capacity;
    std::function<std::unique_ptr<RoomSession>(const nlohmann::json &options, const RoomContext &context)> make;
};

namespace RoomGames {
// Every game this server keeps rooms for (one line each in hosted_games_protocol.cpp).
const std::vector<HostedGame> &all();
const HostedGame *find(std::string_view game);
} // namespace RoomGames
