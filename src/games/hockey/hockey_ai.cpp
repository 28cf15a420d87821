/*
 * Works out where the computer's paddle should head and how its velocity may change on the way.
 * aim reads the puck and the paddle from the state and picks a point, and steering turns a point
 * into the next velocity within the limits of the level. Nothing is remembered between calls, so
 * equal input gives equal results.
 */
#include "games/hockey/hockey_ai.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;
using Vec = HockeyAI::Vec;

const QStringList HockeyAI::LABELS{QStringLiteral("Лёгкая"), QStringLiteral("Нормальная"),
                                   QStringLiteral("Сложная")};
const QStringList HockeyAI::KEYS{QStringLiteral("easy"), QStringLiteral("normal"), QStringLiteral("hard")};

namespace {

const Vec kPlayerGoal{0.5, 1.7};

double length(Vec a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

} // namespace

int HockeyAI::clamp_level(int difficulty)
{
    return std::clamp(difficulty, 0, 2);
}

Vec HockeyAI::clamp_aim(Vec p)
{
    return {std::clamp(p.x, 0.075, 0.925), std::clamp(p.y, 0.075, 0.76)};
}

Vec HockeyAI::aim(const json &state, int difficulty)
{
    Vec p = HockeyRules::vector(state.value("puck", json()));
    const Vec v = HockeyRules::vector(state.value("velocity", json()));
    const json paddles = state.value("paddles", json());
    const Vec k = paddles.is_array() && paddles.size() == 2 ? HockeyRules::vector(paddles[1]) : Vec{0.5, 0.27};

    // The puck is on the player's side: keep in front of the own goal.
    if (p.y > 0.88)
        return {std::clamp(p.x + v.x * 0.12, 0.3, 0.7), 0.24};

    // Only the top level leads the puck, by 0.035 of its velocity: at v.x = 2 the point used below
    // moves by 0.07.
    if (clamp_level(difficulty) == 2 && p.y > 0.22 && p.y < 0.75)
        p = {p.x + v.x * 0.035, p.y + v.y * 0.035};

    // d is the unit direction in which to hit the puck; +y leads towards the player's goal.
    Vec d;
    if (p.y < 0.19) {
        // Too close to the own end to get behind it: clear it into the end wall.
        d = {0, -1};
    } else if (p.x < 0.12 || p.x > 0.88) {
        d = {0, 1};
    } else {
        const Vec towards{kPlayerGoal.x - p.x, kPlayerGoal.y - p.y};
        const double l = length(towards);
        // The test on l keeps a zero distance from dividing by zero.
        d = l > 0 ? Vec{towards.x / l, towards.y / l} : Vec{0, 1};
    }

    const Vec behind = clamp_aim({p.x - d.x * 0.15, p.y - d.y * 0.15});
    const Vec o{k.x - p.x, k.y - p.y};
    // Splits the paddle's offset from the puck into parts along and across d. With d = (0, 1), a
    // paddle 0.1 closer to the computer's end has along = -0.1, so negative means behind the puck.
    const double along = o.x * d.x + o.y * d.y;
    const double lateral = std::abs(o.x * d.y - o.y * d.x);

    // Behind the puck and lined up: the target lies 0.12 beyond it, so the paddle goes through
    // instead of stopping at it.
    if (along < -0.06 && lateral < 0.065)
        return {p.x + d.x * 0.12, p.y + d.y * 0.12};
    // Level with the puck or in front of it, the paddle first moves 0.22 to the roomier side, so
    // that it does not push the puck towards its own goal on the way back.
    if (along > -0.07 && std::abs(k.x - p.x) < 0.18) {
        const double s = p.x < 0.5 ? 1.0 : -1.0;
        return {std::clamp(p.x + s * 0.22, 0.075, 0.925), std::clamp(k.y, 0.075, 0.76)};
    }
    return behind;
}

Vec HockeyAI::steering(Vec current, Vec destination, Vec velocity, double dt, int difficulty)
{
    const int level = clamp_level(difficulty);
    // The wanted speed falls with the distance, so the paddle slows down as it arrives: 0.1 away
    // asks for 0.9, while at level 1 anything beyond about 0.18 meets the cap of 1.65.
    Vec desired{(destination.x - current.x) * 9, (destination.y - current.y) * 9};
    const double speed = length(desired);
    if (speed > SPEEDS[size_t(level)])
        desired = {desired.x * SPEEDS[size_t(level)] / speed, desired.y * SPEEDS[size_t(level)] / speed};
    const Vec change{desired.x - velocity.x, desired.y - velocity.y};
    const double size = length(change);
    // At level 1 a dt of 0.016 allows a change of 0.128. A negative dt counts as 0 and leaves the
    // velocity as it was.
    const double most = ACCELERATIONS[size_t(level)] * std::max(0.0, dt);
    if (size <= most)
        return desired;
    return {velocity.x + change.x * most / size, velocity.y + change.y * most / size};
}
