#pragma once

#include <QStringList>
#include <nlohmann/json.hpp>

#include <array>

// The flight: a bird that sinks under gravity and rises on a flap, flying
// through a course of column pairs that gets faster and tighter with every
// point. Static functions over one JSON state; the field is 1 x 1, x in field
// widths, y in field heights growing downward, time in seconds.
//
// The course comes from the Lehmer generator (x 48271 mod 2^31 - 1) kept in
// the state's `seed`, so a copied state flies on through the same course.
class NufFlightRules {
public:
    static constexpr double NUF_X = 0.27;
    static constexpr double NUF_RADIUS = 0.034;
    static constexpr double OBSTACLE_WIDTH = 0.13;
    static constexpr double GRAVITY = 1.72;
    static constexpr double FLAP_SPEED = -0.58;
    // The simulation runs at 120 steps a second and never takes more than
    // 0.1 s of a frame, so a stalled frame slows the flight instead of skipping it.
    static constexpr double STEP = 1.0 / 120.0;
    static constexpr double MAX_FRAME = 0.1;
    static constexpr int MAX_STEPS = 12;

    static const QStringList LEVELS;
    static const QStringList DESCRIPTIONS;

    struct Level {
        double gap, shrink, smallest_gap;
        double speed, gain, top_speed;
    };
    static constexpr std::array<Level, 3> LEVEL_TABLE{{
        {0.42, 0.0012, 0.34, 0.23, 0.006, 0.43},
        {0.31, 0.002, 0.225, 0.29, 0.008, 0.52},
        {0.275, 0.0022, 0.19, 0.35, 0.01, 0.62},
    }};

    static int clamp_level(long long difficulty);

    // A new flight; a seed of 0 or less draws a fresh one.
    static nlohmann::json initial(long long seed = 0, int difficulty = 1);
    // Advances the course generator and answers a value in 0..limit-1.
    static int random_value(nlohmann::json &state, int limit);
    static void spawn(nlohmann::json &state, double x);
    static void flap(nlohmann::json &state);
    // Field widths per second at the current score.
    static double speed(const nlohmann::json &state);
    // Gap height for an obstacle made at the current score.
    static double gap(const nlohmann::json &state);
    static void step(nlohmann::json &state, double delta);

    // Adds `frame` (cut to MAX_FRAME) to `accumulator` and runs the whole
    // steps it holds, at most MAX_STEPS; answers how many ran.
    static int run_frame(nlohmann::json &state, double &accumulator, double frame);

    // Whether a state kept by the host is one these rules can fly on.
    static bool valid(const nlohmann::json &state);
};
