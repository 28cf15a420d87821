#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <string>

// The lane-changing race: an endless four-lane road, the players' cars and the
// traffic, as static functions over one JSON state. The screen steps a solo race
// with these functions and the server steps an online race of two with the same
// ones, so the road unfolds the same way on both.
//
// Units: lateral positions are lanes as reals (0 the left lane, 3 the right), `y`
// is a fraction of the visible road (0 top, 1 bottom), speeds are multiples of the
// base speed (90 km/h on the screen), times are seconds and distances metres.
//
// Every race draws from the Lehmer generator ×48271 mod 2^31 − 1 kept in `rng`,
// seeded with 73471, so the same inputs always give the same race.
class TrafficRules {
public:
    struct Level {
        double spawn;    // seconds between cars at the start
        double speed;    // factor of distance and traffic motion
        double police;   // seconds between police cars, 0 = none
    };
    static constexpr std::array<Level, 3> DIFFICULTIES{{{1.18, 0.82, 0.0}, {0.9, 1.0, 0.0}, {0.68, 1.18, 22.0}}};
    // The traffic speed of each lane; the left lane is the fastest.
    static constexpr std::array<double, 4> LANE_SPEED{130.0 / 90.0, 1.0, 75.0 / 90.0, 40.0 / 90.0};
    static constexpr long long SEED = 73471;
    static constexpr long long MODULUS = 2147483647;
    static constexpr double PLAYER_Y = 0.76;
    static constexpr double MIN_SPEED = 0.45, MAX_SPEED = 1.78;
    static constexpr double MAX_STEP = 1.0 / 30.0;

    static int clamp_level(long long difficulty);
    static nlohmann::json initial(int difficulty = 1, int player_count = 1);
    // One step of the generator: a real in (0, 1).
    static double random(nlohmann::json &s);
    // The living player of `seat` steers to `lane_value` (rounded, 0..3) with
    // `throttle` (−1 brake .. 1 gas). Nothing once the race is decided.
    static void target(nlohmann::json &s, int seat, double lane_value, double throttle = 0.0);
    // {"kind": "pause"} holds the race, {"kind": "resume"} releases it after a
    // countdown of at least 0.8 s. False for any other action.
    static bool apply(nlohmann::json &s, int seat, const nlohmann::json &action);
    // Advances the race by `dt` seconds, at most 1/30.
    static void step(nlohmann::json &s, double dt);

    static bool decided(const nlohmann::json &s);
    // Whether `s` is a race state the screen can draw: the arrays and numbers it
    // reads are there with the right types. A received state that fails this is
    // not shown.
    static bool valid(const nlohmann::json &s);
    // The player record of `seat`, or nullptr.
    static const nlohmann::json *player(const nlohmann::json &s, int seat);
    static bool is_large(const std::string &kind);

private:
    static void spawn_car(nlohmann::json &s, double flow);
    static void move_players(nlohmann::json &s, double dt, const Level &cfg);
    static void move_police(nlohmann::json &s, double dt, const Level &cfg);
    static void move_cars(nlohmann::json &s, double dt, double flow, const Level &cfg);
    static void collide(nlohmann::json &s);
    static void decide(nlohmann::json &s);
};
