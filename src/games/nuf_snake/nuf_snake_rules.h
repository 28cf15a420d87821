#pragma once

#include <nlohmann/json.hpp>

#include <functional>

// The snake: a chain of birds walking a 12 x 16 grid, head first, toward one
// golden bird at a time. Static functions over one JSON state. Cells are
// [x, y] with y growing downward; a direction is [dx, dy] with one unit step.
//
// Turns wait in a queue of at most two, each checked against the turn before
// it, so two quick presses both count and no pair can fold the chain back
// onto itself.
class NufSnakeRules {
public:
    static constexpr int WIDTH = 12;
    static constexpr int HEIGHT = 16;
    static constexpr int MAX_QUEUED = 2;

    // Picks one of `count` free cells; the game uses the app's general random
    // source, tests pass their own.
    using Pick = std::function<int(int count)>;

    static nlohmann::json initial(const Pick &pick = {});
    static void spawn(nlohmann::json &state, const Pick &pick = {});
    // False, with nothing changed, for a refused turn.
    static bool turn(nlohmann::json &state, const nlohmann::json &direction);
    static void step(nlohmann::json &state, const Pick &pick = {});
    // Seconds per step at the current score.
    static double interval(const nlohmann::json &state);

    // Whether a state kept by the host is one these rules can play on.
    static bool valid(const nlohmann::json &state);
};
