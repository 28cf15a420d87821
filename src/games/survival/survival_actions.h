#pragma once

// When in its action clip each figure stands, given the time since its last
// attack began (negative for none) and the share of the wind-up. −1 means no
// action: the figure shows its locomotion alone. The released part (arrow, orb,
// thrown sword) is hidden from the figure once the action time reaches its moment.
namespace SurvivalActions {

inline constexpr double ARCHER_RELEASE = 0.15;
inline constexpr double MAGE_RELEASE = 0.132;
inline constexpr double TROLL_RELEASE = 0.1;
inline constexpr double ARCHER_FALLEN = 0.48;
inline constexpr double MAGE_FALLEN = 0.31;

double archer(double attack_age, double windup, double span = 0.12);
double mage(double attack_age, double windup, double span = 0.12);
double enemy(int kind, double attack_age, double windup);

} // namespace SurvivalActions
