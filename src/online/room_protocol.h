#pragma once
// The server's rooms, without sockets: who sits where, the Room commands and their
// answers, and the Room each member is shown. The game socket feeds it the commands of
// each device key and pushes the rooms it reports changed. Rooms live in memory only.
//
// A member is a device key. A key sits in at most one room, which bounds the rooms a
// client can hold to one.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

class RoomBook {
public:
    using json = nlohmann::json;
    static constexpr std::size_t MAX_ROOMS = 20000;
    static constexpr std::size_t MAX_OPTIONS_BYTES = 2048;
    // The open-room list names the newest rooms of each game, never more: a browser
    // wants a room to join, not every room there is, and the list must stay one message.
    // A dozen hosted games of 30 entries under 300 bytes each stay far below the 262 144
    // bytes the program's transport takes in one message.
    static constexpr std::size_t OPEN_ROOMS_PER_GAME = 30;

    // `random(n)` draws a whole number in [0, n); the server passes the system's generator.
    // `now_ms` is the server's clock for the games that keep time (their sessions get both).
    explicit RoomBook(std::function<unsigned(unsigned)> random, std::function<std::int64_t()> now_ms = {});

    struct Outcome {
        std::string error;               // "" when the command was applied
        std::vector<std::string> rooms;  // the ids of the rooms that changed (also a closed one)
        std::vector<std::string> keys;   // the keys that must be shown their room again
    };
    // One Room command of `key` (the whole message: action, payload, room, revision).
    Outcome command(const std::string &key, const json &message);
    // Marks the member online or not; the rooms that changed.
    std::vector<std::string> set_online(const std::string &key, bool online);
    // Whether `key` has a live connection. A key is taken as connected until told
    // otherwise; a room none of whose members is connected is not stepped and, after
    // a while, closed by `expire`.
    void set_connected(const std::string &key, bool connected);
    // Closes the rooms whose members have all been gone for longer than `waiting_ms`
    // (a room still waiting for players) or `playing_ms` (a room playing), on the
    // server's clock. The closed rooms and their members' keys.
    Outcome expire(std::int64_t waiting_ms, std::int64_t playing_ms);

    // Steps every playing room of a realtime or clocked game by `seconds` of the server's
    // time (at most a quarter of a second counts, so a stalled server does not race).
    struct Tick {
        std::vector<std::string> rooms;       // Rooms to push again (revision went up)
        std::vector<std::string> snapshots;   // rooms whose members get "rt_state"
    };
    Tick tick(double seconds);
    // The same steps, with every step's snapshots handed out as they are made. The rooms
    // due a step are stepped through `spread`, which calls `job(0)` .. `job(n - 1)` once
    // each, in any order and on any threads, and returns when all have returned: a room
    // is only ever stepped by one job, and nothing of one room is touched by another.
    // After each step that asks for it, `sink` gets, on the thread of that job, the slot
    // of the room (its job's index), the whole "rt_state" message as text and the keys of
    // the members it is for: one call per distinct snapshot, so members that see the same
    // state share one text. The round-over hook and the revisions are left to the calling
    // thread, after every job has returned.
    using Job = std::function<void(std::size_t)>;
    using Spread = std::function<void(std::size_t n, const Job &job)>;
    using Sink = std::function<void(std::size_t slot, const std::vector<std::string> &keys, const std::string &text)>;
    struct Stepped : Tick {
        // Seconds until the earliest step due in a room stepped now (infinite when none).
        double next_step = HUGE_VAL;
    };
    Stepped step_rooms(double seconds, const Spread &spread, const Sink &sink);
    // Whether any room is stepped by the clock, so the socket keeps its timer running.
    bool has_clocked_rooms() const { return !stepping_.empty(); }
    // One "rt_input" of `key` (the whole message); false when it does not apply to the
    // round its room plays now, or when it is not newer than the key's last one.
    bool input(const std::string &key, const json &message);
    // Many of them, in the order they came: each room's own are applied in that order,
    // the rooms side by side through `spread` (as for step_rooms: one job per room).
    void inputs(const std::vector<std::pair<std::string, json>> &all, const Spread &spread);
    // The realtime snapshot `key` is sent: {room, round, state}, null when none.
    json snapshot(const std::string &key) const;

    // The Room as `key` sees it (with its `yourSeat`), or null when it holds none.
    json view(const std::string &key) const;
    std::string room_of(const std::string &key) const;
    // The keys seated in a room.
    std::vector<std::string> members(const std::string &room_id) const;
    // Public rooms still waiting for players, oldest first: the newest
    // OPEN_ROOMS_PER_GAME of each game, each with only the options a rooms page shows.
    json open_rooms() const;
    std::size_t size() const { return rooms_.size(); }

    // A round that reached its outcome, told once per round whatever game it is: the
    // key at each seat (index 0 is seat 1) and how the Room's `scores` moved over it.
    struct RoundResult {
        std::string game;
        long long round = 0;
        std::vector<std::string> keys;
        json scores_delta = json::object();
        std::vector<int> moves;   // per seat: the moves it made in the round
        double seconds = 0;       // from the round's start to its outcome, on the server's clock
    };
    // Called while the command or the step that ended the round is handled; it must not
    // call back into the book.
    void on_round_over(std::function<void(const RoundResult &)> hook) { round_over_ = std::move(hook); }

private:
    struct Member {
        std::string key;
        int seat = 0;
        bool online = false;
    };
    struct Room {
        std::string id, invite, game, status = "waiting", visibility = "private";
        int capacity = 2;
        long long revision = 1, round = 1, created = 0;
        std::vector<Member> members;
        std::set<int> ready;
        json options = json::object();
        std::shared_ptr<RoomSession> session;
        double clock = 0;                     // seconds owed to the session's steps
        std::map<int, long long> last_input;  // per seat, the newest "rt_input" seq
        json scores_at_start = json::object();  // the session's scores when the round began
        bool told = false;                      // the round's outcome went to the hook
        std::map<int, int> moves;               // per seat, the moves of this round
        std::int64_t round_started_ms = 0;
        std::int64_t deserted_since_ms = -1;    // every member gone since then; -1 while one is here
    };

    Outcome create(const std::string &key, const json &payload);
    Outcome join(const std::string &key, const json &payload);
    Outcome leave(const std::string &key, Room &room);
    Outcome close(Room &room);
    Outcome game_command(const std::string &key, Room &room, const std::string &action, const json &payload);
    Outcome ready(const std::string &key, Room &room);
    void start_round(Room &room);
    void tell_online(Room &room);
    // Each member's snapshot of `room` after a step, to `sink`.
    void hand_out_snapshots(const Room &room, std::size_t slot, const Sink &sink);
    bool input_to(Room &room, const std::string &key, const json &message);
    void round_begins(Room &room);
    void tell_if_over(Room &room);
    std::string fresh_invite();
    std::string fresh_id();
    Member *member(Room &room, const std::string &key);
    // Keeps `stepping_` and the room's desertion time in step with its members.
    void refresh(Room &room);
    void count_move(Room &room, int seat, const json &payload);

    std::function<unsigned(unsigned)> random_;
    RoomContext context_;
    std::map<std::string, Room> rooms_;                // by id
    std::map<std::string, std::string> by_invite_;     // invite → id
    std::map<std::string, std::string> seat_of_key_;   // key → room id
    std::set<std::string> online_;                     // keys whose last flag was true
    std::set<std::string> away_;                       // seated keys without a connection
    std::set<std::string> stepping_;                   // ids of the rooms the clock steps now
    long long created_ = 0;
    std::function<void(const RoundResult &)> round_over_;
};
