#pragma once

#include "games/hockey/hockey_rules.h"

#include <QString>
#include <QStringList>

#include <array>

// The computer's paddle in air hockey. It always plays seat 1 (its own goal at
// y = 0) and never touches the puck or its paddle itself: `aim` picks a point to
// head for, `steering` turns that into a velocity with limited acceleration, and
// the screen feeds the result to the rules as seat 1's target.
class HockeyAI {
public:
    using Vec = HockeyRules::Vec;

    static const QStringList LABELS;   // level names shown on tabs and cards
    static const QStringList KEYS;     // level names stored with each round
    static constexpr std::array<double, 3> SPEEDS{1.05, 1.65, 2.25};
    static constexpr std::array<double, 3> REACTIONS{0.14, 0.05, 0.025};
    static constexpr std::array<double, 3> ACCELERATIONS{5.0, 8.0, 11.0};

    static int clamp_level(int difficulty);

    // Where the paddle should head now: guard the goal while the puck is in the
    // player's half, else line up behind the puck and drive through it, or step
    // round it when the paddle is on the wrong side.
    static Vec aim(const nlohmann::json &state, int difficulty = 1);
    // The paddle's next velocity on its way to `destination`.
    static Vec steering(Vec current, Vec destination, Vec velocity, double dt, int difficulty = 1);
    // The aim point as the screen uses it: inside the computer's zone.
    static Vec clamp_aim(Vec point);
};
