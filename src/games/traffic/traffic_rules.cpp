/*
 * Runs the race over one JSON state that carries everything from call to call, the random
 * generator included. target() and apply() record what the players want; step() then moves the
 * players, spawns traffic, moves the police car and the cars, looks for crashes and decides the
 * outcome, in that order. The players stay at a fixed height on the road while the traffic moves
 * relative to their average speed. Once an outcome is set, step() and target() change nothing.
 */
#include "games/traffic/traffic_rules.h"

#include "foundation/json_fields.h"
#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

double num(const json &o, const char *key, double fallback = 0.0)
{
    return JsonFields::real_field(o, key).value_or(fallback);
}

bool flag(const json &o, const char *key)
{
    const auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// The clamp makes the result a valid index into LANE_SPEED whatever finite number the state holds;
// a missing key reads as lane 0.
int lane_index(const json &o, const char *key)
{
    return int(std::clamp(std::floor(num(o, key, 0.0)), 0.0, 3.0));
}

// Moves by at most `most` and stops exactly on the goal, so repeated steps neither overshoot nor
// tremble around it: from 2.0 towards 3.0 with 0.05 gives 2.05, from 2.98 it gives 3.0.
double approach(double value, double goal, double most)
{
    if (value < goal)
        return std::min(goal, value + most);
    return std::max(goal, value - most);
}

// An empty "police" object means that no police car is out; the "y" key is what tells the two
// cases apart.
bool police_on_road(const json &s)
{
    const auto it = s.find("police");
    return it != s.end() && it->is_object() && it->contains("y");
}

const char *const SEDANS[] = {"sedan-blue", "sedan-red", "sedan-white"};
const char *const LARGE[] = {"truck-orange", "truck-green", "bus-yellow"};

} // namespace

int TrafficRules::clamp_level(long long difficulty)
{
    return int(std::clamp<long long>(difficulty, 0, 2));
}

json TrafficRules::initial(int difficulty, int player_count)
{
    json players = json::array();
    for (int seat = 1; seat <= std::max(1, player_count); ++seat)
        players.push_back({{"seat", seat}, {"lane", 2}, {"x", 2.0}, {"alive", true},
                           {"distance", 0.0}, {"speed", 1.0}, {"throttle", 0.0}});
    return {{"players", players},     {"cars", json::array()},  {"difficulty", clamp_level(difficulty)},
            {"time", 0.0},            {"road_scroll", 0.0},     {"spawn", 0.7},
            {"police_left", 18.0},    {"police", json::object()}, {"next_id", 1},
            {"rng", SEED},            {"outcome", ""},          {"paused", false},
            {"manual_paused", false}, {"countdown", 1.2},       {"seq", 0}};
}

double TrafficRules::random(json &s)
{
    long long r = 0;
    const auto it = s.find("rng");
    if (it != s.end() && it->is_number_integer())
        r = it->get<long long>();
    else if (it != s.end() && it->is_number())
        r = std::llround(num(s, "rng", double(SEED)));
    // A generator at 0 (or outside its range) would stay stuck: it restarts instead.
    r %= MODULUS;
    if (r <= 0)
        r = SEED;
    // The product stays below 2^47, so it fits a long long. The modulus is prime, so a value in
    // 1..MODULUS-1 never becomes 0. The first draw from SEED is 1399034994, returned as about
    // 0.651.
    r = (r * 48271) % MODULUS;
    s["rng"] = r;
    return double(r) / double(MODULUS);
}

bool TrafficRules::decided(const json &s)
{
    const auto it = s.find("outcome");
    return it != s.end() && it->is_string() && !it->get<std::string>().empty();
}

// The pointer refers into `s` and holds only as long as the players array is not changed or
// replaced.
const json *TrafficRules::player(const json &s, int seat)
{
    const auto players = s.find("players");
    if (players == s.end() || !players->is_array())
        return nullptr;
    for (const json &p : *players)
        if (p.is_object() && num(p, "seat", -1) == seat)
            return &p;
    return nullptr;
}

bool TrafficRules::is_large(const std::string &kind)
{
    return kind.rfind("truck", 0) == 0 || kind.rfind("bus", 0) == 0;
}

// Stores the wish only; move_players() carries it out over the next steps. A lane that is not
// finite drops the whole input, while such a throttle just counts as 0.
void TrafficRules::target(json &s, int seat, double lane_value, double throttle)
{
    if (decided(s) || !std::isfinite(lane_value))
        return;
    if (!std::isfinite(throttle))
        throttle = 0.0;
    for (json &p : s["players"]) {
        if (!p.is_object() || num(p, "seat", -1) != seat || !flag(p, "alive"))
            continue;
        p["lane"] = int(std::clamp(std::round(lane_value), 0.0, 3.0));
        p["throttle"] = std::clamp(throttle, -1.0, 1.0);
    }
}

bool TrafficRules::apply(json &s, int, const json &action)
{
    const std::string kind = action.is_object() && action.contains("kind") && action["kind"].is_string()
                                 ? action["kind"].get<std::string>()
                                 : std::string();
    if (kind == "pause") {
        s["paused"] = true;
        s["manual_paused"] = true;
        return true;
    }
    if (kind == "resume") {
        s["paused"] = false;
        s["manual_paused"] = false;
        // A race paused while driving gets 0.8 s to get ready; one paused with 1.0 s of its start
        // countdown left keeps the 1.0.
        s["countdown"] = std::max(num(s, "countdown"), 0.8);
        return true;
    }
    return false;
}

void TrafficRules::step(json &s, double dt)
{
    if (decided(s) || flag(s, "paused") || !std::isfinite(dt) || dt <= 0)
        return;
    // A longer `dt` is cut, not split up, so a caller that has to cover 0.1 s must call step()
    // several times.
    dt = std::min(dt, MAX_STEP);
    const double countdown = num(s, "countdown");
    // Nothing moves during the countdown and `time` stands still, so waiting does not make the
    // traffic denser.
    if (countdown > 0) {
        s["countdown"] = std::max(0.0, countdown - dt);
        return;
    }
    s["time"] = num(s, "time") + dt;
    const Level &cfg = DIFFICULTIES[size_t(clamp_level(std::llround(num(s, "difficulty", 1))))];

    // The players move first because the flow is taken from their new speeds. The police car moves
    // before the cars so that they yield to its new place, and crashes are looked for once
    // everything has moved.
    move_players(s, dt, cfg);
    double sum = 0;
    int living = 0;
    for (const json &p : s["players"])
        if (flag(p, "alive")) {
            sum += num(p, "speed", 1.0);
            ++living;
        }
    const double flow = living ? sum / living : 1.0;
    s["road_scroll"] = num(s, "road_scroll") + flow * dt;

    const double spawn = num(s, "spawn") - dt;
    s["spawn"] = spawn;
    if (spawn <= 0) {
        spawn_car(s, flow);
        const double time = num(s, "time");
        // Adding to the overrun in `spawn` keeps the rhythm even. At level 1 the gap shrinks from
        // 0.9 s to 0.8 s after 40 s and to 0.62 s from 112 s on. The timer is set again even if
        // spawn_car() found no room.
        s["spawn"] = spawn + std::max(0.38, cfg.spawn - std::min(0.28, time * 0.0025));
    }
    move_police(s, dt, cfg);
    move_cars(s, dt, flow, cfg);
    collide(s);
    decide(s);
}

void TrafficRules::move_players(json &s, double dt, const Level &cfg)
{
    for (json &p : s["players"]) {
        if (!flag(p, "alive"))
            continue;
        const double throttle = num(p, "throttle");
        double speed = num(p, "speed", 1.0);
        // Within ±0.1 the throttle counts as released and the speed drifts back to 1.0. Full gas
        // takes about 1.7 s from 1.0 to MAX_SPEED, full braking about 0.8 s down to MIN_SPEED.
        if (throttle > 0.1)
            speed = approach(speed, MAX_SPEED, 0.46 * throttle * dt);
        else if (throttle < -0.1)
            speed = approach(speed, MIN_SPEED, 0.72 * -throttle * dt);
        else
            speed = approach(speed, 1.0, 0.18 * dt);
        p["speed"] = speed;
        // `lane` is where the player is heading and `x` where the car is; crossing one lane takes
        // about 0.7 s.
        p["x"] = approach(num(p, "x", 2.0), num(p, "lane", 2.0), 1.45 * dt);
        p["distance"] = num(p, "distance") + dt * cfg.speed * speed * 100;
    }
}

void TrafficRules::move_police(json &s, double dt, const Level &cfg)
{
    if (cfg.police <= 0)
        return;
    if (!police_on_road(s)) {
        // The wait runs only while no police car is on the road. The first comes after 18 s of
        // driving, later ones 22 to 30 s after the previous one has left.
        const double left = num(s, "police_left") - dt;
        s["police_left"] = left;
        if (left <= 0) {
            // It comes from just below the road, behind the players, in the left lane.
            s["police"] = {{"x", 0.0}, {"y", 1.22}};
            s["police_left"] = cfg.police + random(s) * 8;
        }
        return;
    }
    const double y = num(s["police"], "y") - 0.42 * dt;
    if (y < -0.28)
        s["police"] = json::object();
    else
        s["police"]["y"] = y;
}

void TrafficRules::move_cars(json &s, double dt, double flow, const Level &cfg)
{
    const bool police = police_on_road(s);
    const double py = police ? num(s["police"], "y") : 0.0;
    json kept = json::array();
    for (json &car : s["cars"]) {
        if (!car.is_object())
            continue;
        const int home = lane_index(car, "home");
        // The range reaches 0.48 ahead of the police car and 0.62 behind it: with it at 0.76, cars
        // between 0.28 and 1.38 keep to lane 1. `home` stays unchanged, which is what brings them
        // back.
        const double y = num(car, "y");
        // The left lane makes way while the police car passes, then goes back.
        const bool yield = police && home == 0 && y > py - 0.48 && y < py + 0.62;
        const int lane = yield ? 1 : home;
        car["lane"] = lane;
        car["x"] = approach(num(car, "x", home), lane, 1.1 * dt);
        // Always at the speed of its home lane, relative to the players' flow.
        const double moved = y + (flow - LANE_SPEED[size_t(home)]) * 0.3 * cfg.speed * dt;
        car["y"] = moved;
        // The limits lie outside the spawn places -0.2 and 1.2, so a new car is not dropped in the
        // step that adds it.
        if (moved > -0.28 && moved < 1.28)
            kept.push_back(std::move(car));
    }
    s["cars"] = std::move(kept);
}

void TrafficRules::spawn_car(json &s, double flow)
{
    const int lane = std::min(3, int(std::floor(random(s) * 4)));
    // Traffic slower than the players appears ahead, faster traffic behind.
    const double start = flow >= LANE_SPEED[size_t(lane)] ? -0.2 : 1.2;
    // With a car of the same home lane within 0.35 of the start, this turn brings no car, though
    // the lane draw is already spent.
    for (const json &car : s["cars"])
        if (lane_index(car, "home") == lane && std::abs(num(car, "y") - start) <= 0.35)
            return;
    // Lane 3 draws a sedan first and then replaces it. Skipping that draw would shift all later
    // random numbers and so change the race.
    std::string kind = SEDANS[std::min(2, int(std::floor(random(s) * 3)))];
    if (lane == 3)
        kind = LARGE[std::min(2, int(std::floor(random(s) * 3)))];
    const long long id = std::llround(num(s, "next_id", 1));
    s["cars"].push_back({{"id", id}, {"home", lane}, {"lane", lane}, {"x", double(lane)}, {"y", start}, {"kind", kind}});
    s["next_id"] = id + 1;
}

void TrafficRules::collide(json &s)
{
    const bool police = police_on_road(s);
    const double py = police ? num(s["police"], "y") : 0.0;
    for (json &p : s["players"]) {
        if (!flag(p, "alive"))
            continue;
        const double x = num(p, "x", 2.0);
        // Sideways a hit needs less than 0.43 of a lane, so a player at x 2.5, halfway between two
        // lanes, touches neither a car at 2.0 nor one at 3.0.
        bool hit = police && std::abs(py - PLAYER_Y) < 0.1 && std::abs(x) < 0.43;
        for (const json &car : s["cars"]) {
            const std::string kind = car.value("kind", std::string());
            const double reach = is_large(kind) ? 0.105 : 0.082;
            if (std::abs(num(car, "y") - PLAYER_Y) < reach && std::abs(num(car, "x") - x) < 0.43)
                hit = true;
        }
        // The outcome is left to decide(), after all players are checked, so two crashes in the
        // same step make a draw instead of a win for one seat.
        if (hit)
            p["alive"] = false;
    }
}

void TrafficRules::decide(json &s)
{
    const json &players = s["players"];
    int living = 0, living_seat = 0;
    for (const json &p : players)
        if (flag(p, "alive")) {
            ++living;
            living_seat = int(num(p, "seat"));
        }
    if (living == int(players.size()))
        return;
    // A solo race can only end in "O", a loss. With two seats the survivor wins, seat 1 as "X" and
    // seat 2 as "O".
    if (players.size() == 1)
        s["outcome"] = "O";
    else if (living == 1)
        s["outcome"] = living_seat == 1 ? "X" : "O";
    else if (living == 0)
        s["outcome"] = "draw";
}

bool TrafficRules::valid(const json &s)
{
    if (!s.is_object())
        return false;
    const auto players = s.find("players"), cars = s.find("cars");
    if (players == s.end() || !players->is_array() || players->empty() || players->size() > 8)
        return false;
    if (cars == s.end() || !cars->is_array() || cars->size() > 256)
        return false;
    const auto number = [](const json &o, const char *key) {
        const auto it = o.find(key);
        return it != o.end() && it->is_number() && std::isfinite(it->get<double>());
    };
    for (const json &p : *players)
        if (!p.is_object() || !number(p, "seat") || !number(p, "lane") || !number(p, "x") || !number(p, "distance")
            || !number(p, "speed") || !p.contains("alive") || !p["alive"].is_boolean())
            return false;
    for (const json &c : *cars)
        if (!c.is_object() || !number(c, "id") || !number(c, "lane") || !number(c, "x") || !number(c, "y")
            || !c.contains("kind") || !c["kind"].is_string())
            return false;
    for (const char *key : {"time", "countdown", "difficulty"})
        if (!number(s, key))
            return false;
    if (!s.contains("outcome") || !s["outcome"].is_string())
        return false;
    const auto paused = s.find("paused");
    if (paused != s.end() && !paused->is_boolean())
        return false;
    // A missing or null "police" passes, since police_on_road() reads both as no car.
    const auto police = s.find("police");
    if (police != s.end() && !police->is_object() && !police->is_null())
        return false;
    if (police != s.end() && police->is_object() && police->contains("y") && !number(*police, "y"))
        return false;
    return true;
}
