#pragma once
// Rooms as our server would push them, made by the same game sessions the server
// runs, and the same rooms with one field changed to a value of a wrong type.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct RoomMove {
    int seat;
    std::string action;
    nlohmann::json payload;
};

struct RealRoom {
    nlohmann::json room;       // the Room seat 1 is sent
    nlohmann::json snapshot;   // its realtime snapshot ("rt_state" state), null for turn games
    int applied = 0;           // moves the session took
};

// A fresh room of `game` with every seat taken and online, after `moves` and `steps`
// server steps. Seat 1 is the window's.
RealRoom real_room(const std::string &game, const nlohmann::json &options, const std::vector<RoomMove> &moves = {},
                   int steps = 0);

struct Mutation {
    std::string where;     // JSON pointer of the changed field
    std::string as;        // what it was changed to
    nlohmann::json whole;  // the object with that one field changed
};

// Every field under `at` in `base` (objects whole; lists by their first element, and
// their last when they are as short as a list of seats) changed in turn to each value
// of another type than its own.
// `depth` bounds how far below `at` fields are changed (0: no bound).
std::vector<Mutation> mutations(const nlohmann::json &base, const std::string &at, int depth = 0);
// `base` with the field at `where` set to `value`.
nlohmann::json with(nlohmann::json base, const std::string &where, const nlohmann::json &value);
