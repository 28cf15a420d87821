#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <random>
#include <string>
#include <vector>

// Battleship on a 10 x 10 board as static functions over one JSON state.
//
// A cell is row * 10 + column. A ship is the ascending run of cells it covers;
// a fleet is ten ships whose lengths follow FLEET in order. Seats are 1 and 2:
// a seat's own entries sit at index seat - 1, the fleet it fires at at 2 - seat.
// Ships never touch, not even at a corner, so every sunk ship leaves a ring of
// water that a sensible shooter skips.
class BattleshipRules {
public:
    using Ship = std::vector<int>;
    using Fleet = std::vector<Ship>;
    using Rng = std::mt19937;

    static constexpr int SIZE = 10;
    static constexpr int CELLS = 100;
    static const std::array<int, 10> FLEET;
    // Column letters as the player reads them; the board has no "Й" column.
    static const std::array<const char *, 10> LETTERS;

    // The ship of `length` cells from `start` to the right or down; empty when
    // it would leave the board.
    static Ship cells(int start, int length, bool vertical);
    // Whether `ship` keeps clear of every other ship of `fleet` (the one at
    // `skip` and empty ones are ignored).
    static bool can_place(const Fleet &fleet, const Ship &ship, int skip = -1);
    static bool valid(const Fleet &fleet);
    // A uniformly drawn legal placement for each ship in turn, longest first;
    // a dead end throws the fleet away and starts again.
    static Fleet generate(Rng &rng);
    static Fleet generate();
    static nlohmann::json initial(const std::string &difficulty = "normal");
    static nlohmann::json initial(const std::string &difficulty, Rng &rng);

    static bool sunk(const Ship &ship, const std::vector<int> &shots);
    static int afloat(const Fleet &fleet, const std::vector<int> &shots);
    static bool shoot(nlohmann::json &state, int seat, int cell);
    // What a shooter with `shots` knows of `fleet`: hit cells of ships still
    // afloat, whole sunk ships, and its own shots.
    static nlohmann::json observations(const Fleet &fleet, const std::vector<int> &shots);
    static int choose(const nlohmann::json &view, const std::string &difficulty);

    // The room state one seat may see: its own fleet whole, of the other fleet
    // only sunk ships and hit cells. The server sends each seat this and
    // nothing more, so the other fleet's unhit ships never leave it.
    static nlohmann::json seat_view(const nlohmann::json &state, int seat);

    // The payloads of the online "move" and "ready" commands.
    static nlohmann::json fleet_payload(const Fleet &draft);
    static nlohmann::json shot_payload(int cell);
    static nlohmann::json ready_payload();

    // Conversions between the JSON shape and the typed one. They throw nothing:
    // a malformed value reads as an empty fleet or list.
    static Fleet fleet_of(const nlohmann::json &value);
    static std::vector<int> list_of(const nlohmann::json &value);
    static nlohmann::json to_json(const Fleet &fleet);

    // A stored or received state these rules can play: two valid fleets, shots
    // 0..99 without repeats, the seat numbers and outcome in range.
    static bool valid_state(const nlohmann::json &state);
    // A room state as one seat is sent it: the keys the screen reads, each of the
    // type it reads it as. Anything else is kept away from the screen.
    static bool valid_view(const nlohmann::json &view);
    static bool valid_last(const nlohmann::json &last);

    // "А1" for cell 0, "К10" for cell 99.
    static std::string cell_name(int cell);
    static bool touches(int a, int b);
};
