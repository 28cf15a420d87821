#pragma once

#include <nlohmann/json.hpp>

// One air-hockey match: two paddles, one puck, first to seven goals. Static
// functions over a JSON state so the screen, the computer and the server all
// run the same physics. Rink units: x 0..1 from left to right, y 0..1.7 from
// seat 1's end (top) to seat 0's end (bottom).
//
// A tick is two equal substeps; each substep moves the paddles, runs the
// countdown and serve, moves the puck, resolves paddle, post and wall contacts,
// counts a goal and finally clamps the puck's speed. Only `target`, `step` and
// `substep` change the state passed to them.
class HockeyRules {
public:
    struct Vec {
        double x = 0, y = 0;
    };

    static constexpr double WIDTH = 1.0;
    static constexpr double LENGTH = 1.7;
    static constexpr double CENTRE = 0.85;
    static constexpr double TICK = 1.0 / 120.0;
    static constexpr double PUCK_RADIUS = 0.026;
    static constexpr double PADDLE_RADIUS = 0.075;
    static constexpr double POST_RADIUS = 0.014;
    static constexpr double PADDLE_CONTACT = 0.101;
    static constexpr double POST_CONTACT = 0.04;
    static constexpr double PADDLE_SPEED = 3.5;
    static constexpr double COUNTDOWN = 1.5;
    static constexpr double MIN_SPEED = 0.65;
    static constexpr double MAX_SPEED = 2.7;
    static constexpr double MOUTH_LEFT = 0.351;
    static constexpr double MOUTH_RIGHT = 0.649;
    static constexpr int GOALS_TO_WIN = 7;

    static nlohmann::json initial();

    static Vec vector(const nlohmann::json &pair);
    static nlohmann::json array(Vec v);

    // The seat's target, clamped to the seat's own zone.
    static void target(nlohmann::json &state, int seat, Vec point);
    // One tick: two substeps of min(dt, 1/120) / 2. A dt of zero, below zero or
    // not finite does nothing, so no NaN ever reaches a saved match.
    static void step(nlohmann::json &state, double dt);
    static void substep(nlohmann::json &state, double dt);

    // Whether a stored or received state can be played: every pair finite,
    // scores 0..7, the other keys of the right kind.
    static bool valid(const nlohmann::json &state);

    // Zone limits, shared with the computer and the screens.
    static Vec clamp_to_zone(int seat, Vec point);
    static double number(const nlohmann::json &state, const char *key, double fallback);
    static int score(const nlohmann::json &state, int seat);
    static std::string outcome(const nlohmann::json &state);
};
