/*
 * Holds the flight's physics, course and checks as functions over one JSON state. initial() fills
 * every field and places two columns; run_frame() cuts real time into fixed steps, and step()
 * moves the bird, then the columns, then scores, recycles columns and looks for a crash. Score
 * feeds back into speed() and gap(), so each point alters what follows. A state from elsewhere
 * must pass valid() first, because step() reads most fields without defaults.
 */
#include "games/nuf_flight/nuf_flight_rules.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <random>

using nlohmann::json;

const QStringList NufFlightRules::LEVELS{QStringLiteral("Легко"), QStringLiteral("Обычно"), QStringLiteral("Сложно")};
const QStringList NufFlightRules::DESCRIPTIONS{QStringLiteral("Широкие проходы и спокойная скорость"),
                                               QStringLiteral("Скорость и проходы сбалансированы"),
                                               QStringLiteral("Узкие проходы и быстрый полёт")};

namespace {

constexpr long long kModulus = 2147483647;

// Clamped again here, so an odd difficulty in the state cannot index outside the table.
const NufFlightRules::Level &level_of(const json &s)
{
    return NufFlightRules::LEVEL_TABLE[size_t(NufFlightRules::clamp_level(s.value("difficulty", 1)))];
}

int score_of(const json &s)
{
    return s.value("score", 0);
}

} // namespace

int NufFlightRules::clamp_level(long long difficulty)
{
    return int(std::clamp<long long>(difficulty, 0, 2));
}

json NufFlightRules::initial(long long seed, int difficulty)
{
    // The generator's seeds lie in 1..kModulus - 1. The upper bound of the draw is exclusive, so a
    // replacement stays in that range.
    if (seed <= 0 || seed >= kModulus)
        seed = QRandomGenerator::global()->bounded(1, int(kModulus));
    json s = {{"y", 0.5},        {"vy", 0.0},         {"obstacles", json::array()},
              {"score", 0},      {"distance", 0.0},   {"started", false},
              {"outcome", ""},   {"difficulty", clamp_level(difficulty)}, {"seed", seed}};
    // Both columns start beyond the right edge at x = 1, which gives the player a clear stretch
    // after take-off.
    spawn(s, 1.08);
    spawn(s, 1.62);
    return s;
}

int NufFlightRules::random_value(json &state, int limit)
{
    // minstd_rand is exactly this Lehmer generator: one draw is seed x 48271 mod 2^31 - 1.
    std::minstd_rand lehmer(std::uint_fast32_t(state.value("seed", 1LL)));
    const long long next = lehmer();
    state["seed"] = next;
    return limit > 0 ? int(next % limit) : 0;
}

double NufFlightRules::gap(const json &state)
{
    const Level &l = level_of(state);
    // Level 1 at 10 points: 0.31 - 0.002 x 10 = 0.29. From 43 points on the floor of 0.225 holds.
    return std::max(l.smallest_gap, l.gap - l.shrink * score_of(state));
}

double NufFlightRules::speed(const json &state)
{
    const Level &l = level_of(state);
    // Level 1 at 10 points: 0.29 + 0.008 x 10 = 0.37, with the ceiling of 0.52 reached at 29
    // points.
    return std::min(l.top_speed, l.speed + l.gain * score_of(state));
}

void NufFlightRules::spawn(json &state, double x)
{
    const double half = gap(state) / 2;
    // Keeps the whole gap between 0.24 and 0.76. A gap of 0.31 puts the centre in 0.395..0.605;
    // dividing a draw of 0..999 by 999 lets it reach both ends.
    const double low = 0.24 + half, high = 0.76 - half;
    const double centre = low + (high - low) * random_value(state, 1000) / 999.0;
    state["obstacles"].push_back({{"x", x}, {"gap_top", centre - half}, {"gap_bottom", centre + half}, {"passed", false}});
}

void NufFlightRules::flap(json &state)
{
    if (state.value("outcome", std::string()) != "")
        return;
    state["started"] = true;
    // The speed is set, not added to, so quick flaps do not pile up and a flap works equally well
    // in a steep fall.
    state["vy"] = FLAP_SPEED;
}

void NufFlightRules::step(json &s, double dt)
{
    if (!s.value("started", false) || s.value("outcome", std::string()) != "")
        return;
    // The new speed already moves the bird in this step.
    const double vy = s["vy"].get<double>() + GRAVITY * dt;
    const double y = s["y"].get<double>() + vy * dt;
    s["vy"] = vy;
    s["y"] = y;
    s["distance"] = s["distance"].get<double>() + speed(s) * dt;

    json &obstacles = s["obstacles"];
    for (json &o : obstacles) {
        // Each obstacle reads the speed anew: a point scored just before already
        // speeds up the ones after it.
        o["x"] = o["x"].get<double>() - speed(s) * dt;
        // A point falls when the column's right edge is behind the bird's centre, that is at x
        // below 0.205. The flag keeps it from scoring twice.
        if (!o["passed"].get<bool>() && o["x"].get<double>() + OBSTACLE_WIDTH / 2 < NUF_X) {
            o["passed"] = true;
            s["score"] = score_of(s) + 1;
        }
    }
    // Columns are appended on the right, so the front one is always the furthest left.
    while (!obstacles.empty() && obstacles.front()["x"].get<double>() < -OBSTACLE_WIDTH)
        obstacles.erase(obstacles.begin());
    if (obstacles.empty() || obstacles.back()["x"].get<double>() < 0.68)
        spawn(s, 1.16);

    if (y - NUF_RADIUS <= 0 || y + NUF_RADIUS >= 1) {
        s["outcome"] = "lost";
        return;
    }
    // The bird is a box of NUF_RADIUS on each side; a passed column still hits
    // while it overlaps.
    for (const json &o : s["obstacles"]) {
        // Overlap needs centres closer than 0.065 + 0.034 = 0.099, so a column at x = 0.19 has
        // scored and can still be hit.
        if (std::abs(o["x"].get<double>() - NUF_X) >= OBSTACLE_WIDTH / 2 + NUF_RADIUS)
            continue;
        if (y - NUF_RADIUS < o["gap_top"].get<double>() || y + NUF_RADIUS > o["gap_bottom"].get<double>()) {
            s["outcome"] = "lost";
            return;
        }
    }
}

int NufFlightRules::run_frame(json &state, double &accumulator, double frame)
{
    // A frame of 1/60 s holds two steps; the remainder waits in the accumulator for the next
    // frame.
    accumulator += std::clamp(frame, 0.0, MAX_FRAME);
    int steps = 0;
    // The small allowance keeps 0.1 s from counting as 11.999 steps.
    while (steps < MAX_STEPS && accumulator >= STEP - 1e-9) {
        step(state, STEP);
        accumulator -= STEP;
        ++steps;
    }
    // The allowance can leave a tiny negative remainder, which is dropped.
    accumulator = std::max(0.0, accumulator);
    return steps;
}

// Tests presence and type before each read, since get() throws on a value of the wrong type.
// Infinite and NaN numbers are refused because they would spread through every later step.
bool NufFlightRules::valid(const json &s)
{
    if (!s.is_object())
        return false;
    for (const char *key : {"y", "vy", "distance"}) {
        auto it = s.find(key);
        if (it == s.end() || !it->is_number() || !std::isfinite(it->get<double>()))
            return false;
    }
    auto number_int = [&](const char *key) {
        auto it = s.find(key);
        return it != s.end() && it->is_number_integer();
    };
    if (!number_int("score") || !number_int("difficulty") || !number_int("seed"))
        return false;
    const long long seed = s["seed"].get<long long>();
    if (seed < 1 || seed >= kModulus || s["score"].get<long long>() < 0)
        return false;
    if (!s.contains("started") || !s["started"].is_boolean() || !s.contains("outcome") || !s["outcome"].is_string())
        return false;
    // A missing list becomes null and fails the array test below.
    const json &obstacles = s.value("obstacles", json());
    if (!obstacles.is_array() || obstacles.size() > 64)
        return false;
    for (const json &o : obstacles) {
        if (!o.is_object() || !o.contains("passed") || !o["passed"].is_boolean())
            return false;
        for (const char *key : {"x", "gap_top", "gap_bottom"})
            if (!o.contains(key) || !o[key].is_number() || !std::isfinite(o[key].get<double>()))
                return false;
    }
    return true;
}
