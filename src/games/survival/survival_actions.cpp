/*
 * Turns an attack's age or its wind-up share into a time in the action clip, with -1 when neither
 * applies.
 */
#include "games/survival/survival_actions.h"

#include <algorithm>

namespace SurvivalActions {

double archer(double attack_age, double windup, double span)
{
    // With span 0.12 and age 0.06 this gives 0.18; past the span, a new wind-up takes precedence
    // over the follow-through.
    if (span > 0 && attack_age >= 0 && attack_age < span)
        return ARCHER_RELEASE + (0.21 - ARCHER_RELEASE) * attack_age / span;
    if (windup > 0)
        return std::min(windup, 1.0) * 0.149;
    if (span > 0 && attack_age >= 0 && attack_age < 2 * span)
        return 0.21 + (0.28 - 0.21) * (attack_age - span) / span;
    return -1;
}

double mage(double attack_age, double windup, double span)
{
    if (span > 0 && attack_age >= 0 && attack_age < 2 * span)
        return MAGE_RELEASE + (0.31 - MAGE_RELEASE) * std::clamp(attack_age / (2 * span), 0.0, 1.0);
    // Capped at 0.131, just under MAGE_RELEASE, so the orb stays in hand until the attack begins.
    if (windup > 0)
        return std::min(windup, 1.0) * 0.131;
    return -1;
}

double enemy(int kind, double attack_age, double windup)
{
    if (kind == 3) {
        if (attack_age >= 0 && attack_age < 0.3)
            return TROLL_RELEASE + attack_age;
        if (windup > 0)
            return std::min(windup, 1.0) * 0.099;
        return -1;
    }
    if (attack_age >= 0 && attack_age < 0.4)
        return attack_age;
    return -1;
}

} // namespace SurvivalActions
