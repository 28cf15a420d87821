#pragma once
// Scripted players for online matches. The attacker of the next point gets behind the
// puck in its own half and drives it at the middle of the far goal; the other keeps to
// the side of its half, out of the way. Who attacks follows the score, which both sides
// see alike: seat 1 plays for the third goal, seat 0 for all the others.
#include "games/hockey/hockey_rules.h"

#include <cmath>

inline int striker_attacker(const nlohmann::json &state)
{
    const int goals = HockeyRules::score(state, 0) + HockeyRules::score(state, 1);
    return goals == 2 ? 1 : 0;
}

inline HockeyRules::Vec striker_target(const nlohmann::json &state, int seat)
{
    using Vec = HockeyRules::Vec;
    // Where the puck will be a moment on, which covers the way to the server and back.
    const Vec at = HockeyRules::vector(state.value("puck", nlohmann::json()));
    const Vec v = HockeyRules::vector(state.value("velocity", nlohmann::json()));
    const Vec puck{at.x + v.x * 0.06, at.y + v.y * 0.06};
    const Vec paddle = HockeyRules::vector(state["paddles"][size_t(seat)]);
    const Vec home = seat == 0 ? Vec{0.5, 1.5} : Vec{0.5, 0.2};
    if (striker_attacker(state) != seat)
        return seat == 0 ? Vec{0.075, 1.25} : Vec{0.925, 0.45};
    const bool mine = seat == 0 ? puck.y > HockeyRules::CENTRE : puck.y < HockeyRules::CENTRE;
    if (!mine)
        return home;
    const Vec aim{0.5, seat == 0 ? -0.1 : 1.8};
    const double dx = aim.x - puck.x, dy = aim.y - puck.y, length = std::hypot(dx, dy);
    const Vec d{dx / length, dy / length};
    const Vec behind{puck.x - d.x * 0.09, puck.y - d.y * 0.09};
    // A puck too deep in a corner to get behind would only be pinned there: let it out.
    const Vec reachable = HockeyRules::clamp_to_zone(seat, behind);
    if (std::hypot(reachable.x - behind.x, reachable.y - behind.y) > 0.02)
        return home;
    if (std::hypot(paddle.x - behind.x, paddle.y - behind.y) < 0.07)
        return {puck.x + d.x * 0.1, puck.y + d.y * 0.1};
    return behind;
}
