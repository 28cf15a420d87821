#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

// The rules of the tower game as static functions over one state object that
// goes to JSON unchanged. No randomness: every tower starts alike and the
// player's timing alone decides the game.
//
// Positions and widths are fractions of the usable width of the play area; a
// position is a floor's centre. Floor 0 is the base house.
class TowerRules {
public:
    static constexpr int RULES_VERSION = 5;
    static constexpr double WIDTH_SCALE = 0.85;
    static constexpr double BASE_WIDTH = 0.58 * WIDTH_SCALE;
    // Widths of the floors in the order they come, before WIDTH_SCALE.
    static constexpr std::array<double, 5> FLOOR_WIDTHS{0.44, 0.4, 0.48, 0.36, 0.43};
    static constexpr double PERFECT_DISTANCE = 0.018;
    static constexpr double MIN_SUPPORT = 0.72;
    // The claw keeps its whole floor between these two.
    static constexpr double CLAW_LEFT = 0.03;
    static constexpr double CLAW_RIGHT = 0.97;
    static constexpr double MAX_INSTABILITY = 1.25;

    // Width of the floor dropped after `actions` drops.
    static double next_width(int actions);
    static nlohmann::json initial();
    // Replaces the contents of `state` in place, so references to it stay valid.
    static void reset(nlohmann::json &state);
    // Claw speed in widths per second.
    static double speed(const nlohmann::json &state);
    // Moves the claw by `delta` seconds, turning at the edges; nothing after the end.
    static void advance(nlohmann::json &state, double delta);
    // Where a floor released now would land, given the shown sway of the top
    // floor and of the place the new floor takes (fractions of the usable
    // width). Empty once the game has ended.
    static nlohmann::json preview_drop(const nlohmann::json &state, double top_shift = 0.0, double landing_shift = 0.0);
    // Applies a result of preview_drop; an empty one does nothing.
    static void commit_drop(nlohmann::json &state, const nlohmann::json &result);
    // Brings a state of rules versions 1 to 4 to version 5.
    static void migrate(nlohmann::json &state);

    // A tower these rules can play: a known version, at least one floor, every
    // real finite and in range, every count whole and not negative.
    static bool valid(const nlohmann::json &state);
    // A stored state read back: the counts become integers, the positions,
    // widths and sway stay reals, missing counts of old versions take 0, and the
    // result is migrated. Empty for anything that is not a playable tower.
    static std::optional<nlohmann::json> restore(const nlohmann::json &stored);

    static int actions(const nlohmann::json &state);
    static bool lost(const nlohmann::json &state);
};
