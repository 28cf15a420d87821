#pragma once
// The server's rooms, without sockets: who sits where, the Room commands and their
// answers, and the Room each member is shown. The game socket feeds it the commands of
// each device key and pushes the rooms it reports changed. Rooms live in memory only.
//
// A member is a device key. A key sits in at most one room, which bounds the rooms a
// client can hold to one.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class RoomBook {
public:
    using json = nlohmann::json;
    static constexpr std::size_t MAX_ROOMS = 20000;
    static constexpr std::size_t MAX_OPTIONS_BYTES = 2048;

    // `random(n)` draws a whole number in [0, n); the server passes the system's generator.
    explicit RoomBook(std::function<unsigned(unsigned)> random);

    struct Outcome {
        std::string error;               // "" when the command was applied
        std::vector<std::string> rooms;  // the ids of the rooms that changed (also a closed one)
        std::vector<std::string> keys;   // the keys that must be shown their room again
    };
    // One Room command of `key` (the whole message: action, payload, room, revision).
    Outcome command(const std::string &key, const json &message);
    // Marks the member online or not; the rooms that changed.
    std::vector<std::string> set_online(const std::string &key, bool online);

    // The Room as `key` sees it (with its `yourSeat`), or null when it holds none.
    json view(const std::string &key) const;
    std::string room_of(const std::string &key) const;
    // The keys seated in a room.
    std::vector<std::string> members(const std::string &room_id) const;
    // Public rooms still waiting for players, oldest first.
    json open_rooms() const;
    std::size_t size() const { return rooms_.size(); }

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
        json state = json::object(), scores = json::object(), options = json::object();
    };

    Outcome create(const std::string &key, const json &payload);
    Outcome join(const std::string &key, const json &payload);
    Outcome leave(const std::string &key, Room &room);
    Outcome close(Room &room);
    Outcome move(const std::string &key, Room &room, const json &payload);
    Outcome ready(const std::string &key, Room &room);
    void start_round(Room &room);
    std::string fresh_invite();
    std::string fresh_id();
    Member *member(Room &room, const std::string &key);

    std::function<unsigned(unsigned)> random_;
    std::map<std::string, Room> rooms_;                // by id
    std::map<std::string, std::string> by_invite_;     // invite → id
    std::map<std::string, std::string> seat_of_key_;   // key → room id
    std::map<std::string, bool> online_;               // last known flag per key
    long long created_ = 0;
};
