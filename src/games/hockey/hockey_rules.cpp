/*
 * Simulates an air-hockey match held entirely in a JSON object, so a match can be saved, sent or
 * resumed between any two steps. Input writes clamped paddle targets; a step then runs two
 * substeps that move the paddles toward them, move the puck, resolve contacts and write the result
 * back. A goal or a running countdown ends the substep early, and a paused or decided match is
 * left untouched. The readers replace missing or mistyped fields with defaults, while the validity
 * check rejects such a state outright.
 */
#include "games/hockey/hockey_rules.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

const Vec kPuckStart{0.5, 0.85};
// Indexed by seat: both places lie 0.58 from the centre line at y 0.85, seat 0 at the bottom and
// seat 1 at the top.
const Vec kPaddleStart[2] = {{0.5, 1.43}, {0.5, 0.27}};
// The goal mouth is the gap between the posts less a puck radius on each side: 0.325 + 0.026 =
// 0.351.
const Vec kPosts[4] = {{0.325, 0.0}, {0.675, 0.0}, {0.325, 1.7}, {0.675, 1.7}};
// Taking 1.92 times the approach speed off the puck leaves it departing at 0.92 of that speed,
// relative to the paddle.
constexpr double kRestitution = 1.92;
constexpr double kServeTest = 0.0001;   // squared speed under which the puck counts as still
constexpr double kRest = 0.00001;
// Limits for the puck's centre, one radius inside the rink edge; the goal lines lie 0.03 outside
// it, so the whole puck has crossed before a goal counts.
constexpr double kSideWall[2] = {0.026, 0.974};
constexpr double kEndWall[2] = {0.026, 1.674};
constexpr double kGoalLine[2] = {-0.03, 1.73};
// Anything stored beyond this is not a position or a speed the rules could have made.
constexpr double kSane = 1e6;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double length(Vec a) { return std::sqrt(dot(a, a)); }

Vec pair_at(const json &list, size_t i)
{
    return list.is_array() && list.size() > i ? HockeyRules::vector(list[i]) : Vec{};
}

bool finite_pair(const json &v)
{
    if (!v.is_array() || v.size() != 2)
        return false;
    for (const json &n : v)
        if (!n.is_number() || !std::isfinite(n.get<double>()) || std::abs(n.get<double>()) > kSane)
            return false;
    return true;
}

bool pair_list(const json &v)
{
    return v.is_array() && v.size() == 2 && finite_pair(v[0]) && finite_pair(v[1]);
}

// Targets are reset with the paddles; otherwise the next substep would pull them back toward where
// they were steered before the goal.
void reset_positions(json &state)
{
    state["puck"] = HockeyRules::array(kPuckStart);
    state["velocity"] = json::array({0.0, 0.0});
    state["paddles"] = json::array({HockeyRules::array(kPaddleStart[0]), HockeyRules::array(kPaddleStart[1])});
    state["targets"] = state["paddles"];
}

} // namespace

json HockeyRules::initial()
{
    json state = json::object();
    reset_positions(state);
    state["score"] = json::array({0, 0});
    state["countdown"] = COUNTDOWN;
    state["serve"] = 1;
    state["outcome"] = "";
    state["actions"] = 0;
    state["seq"] = 0;
    state["paused"] = false;
    return state;
}

Vec HockeyRules::vector(const json &pair)
{
    if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number())
        return {};
    return {pair[0].get<double>(), pair[1].get<double>()};
}

json HockeyRules::array(Vec v)
{
    return json::array({v.x, v.y});
}

double HockeyRules::number(const json &state, const char *key, double fallback)
{
    const auto it = state.find(key);
    return it != state.end() && it->is_number() ? it->get<double>() : fallback;
}

// The seat must be 0 or 1, as it indexes the list unchecked. A stored value outside 0 to 7 is
// clamped.
int HockeyRules::score(const json &state, int seat)
{
    const auto it = state.find("score");
    if (it == state.end() || !it->is_array() || it->size() != 2 || !(*it)[size_t(seat)].is_number())
        return 0;
    return int(std::clamp((*it)[size_t(seat)].get<double>(), 0.0, double(GOALS_TO_WIN)));
}

std::string HockeyRules::outcome(const json &state)
{
    const auto it = state.find("outcome");
    return it != state.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Each zone ends 0.09 short of the centre line, more than the paddle radius of 0.075, so a paddle
// cannot reach across it.
Vec HockeyRules::clamp_to_zone(int seat, Vec p)
{
    const double top = seat == 0 ? 0.94 : 0.075;
    const double bottom = seat == 0 ? 1.625 : 0.76;
    return {std::clamp(p.x, 0.075, 0.925), std::clamp(p.y, top, bottom)};
}

void HockeyRules::target(json &state, int seat, Vec point)
{
    // Clamping would let a NaN through, so a point that is not finite is dropped and the earlier
    // target stands.
    if (seat < 0 || seat > 1 || !std::isfinite(point.x) || !std::isfinite(point.y))
        return;
    // Damaged targets are rebuilt from the paddles, so the seat that is not steering stays where
    // it is.
    if (!pair_list(state.value("targets", json())))
        state["targets"] = state.value("paddles", json::array({array(kPaddleStart[0]), array(kPaddleStart[1])}));
    state["targets"][size_t(seat)] = array(clamp_to_zone(seat, point));
}

void HockeyRules::step(json &state, double dt)
{
    if (!std::isfinite(dt) || dt <= 0)
        return;
    // A longer dt is cut to one tick, not caught up, so callers must loop. At 1/240 s the puck
    // covers at most about 0.011 and a paddle 0.015, far below the contact distance of 0.101, so
    // they cannot jump through each other.
    const double h = std::min(dt, TICK) * 0.5;
    substep(state, h);
    substep(state, h);
}

void HockeyRules::substep(json &state, double dt)
{
    if (!state.is_object() || !std::isfinite(dt) || dt <= 0)
        return;
    dt = std::min(dt, TICK);
    if (!outcome(state).empty() || state.value("paused", false) == true)
        return;

    // Paddles first: their speed in this substep is what a contact adds to the puck.
    const json &paddles = state["paddles"];
    const json &targets = state["targets"];
    Vec paddle[2], paddle_velocity[2];
    for (int seat = 0; seat < 2; ++seat) {
        const Vec at = pair_at(paddles, size_t(seat));
        const Vec towards = pair_list(targets) ? pair_at(targets, size_t(seat)) : at;
        const Vec gap = towards - at;
        const double distance = length(gap);
        const double reach = PADDLE_SPEED * dt;
        // The first branch also takes a distance of zero, which keeps the division below from
        // failing.
        paddle[seat] = distance <= reach ? towards : at + gap * (reach / distance);
        // Speed comes from the distance really covered, so a paddle that arrives partway through
        // the substep hits more softly than one at full speed.
        paddle_velocity[seat] = (paddle[seat] - at) * (1.0 / dt);
    }
    state["paddles"] = json::array({array(paddle[0]), array(paddle[1])});

    Vec p = vector(state["puck"]);
    Vec v = vector(state["velocity"]);
    // Serve 1 sends the puck down toward seat 0, serve 2 up toward seat 1.
    const int serve = int(number(state, "serve", 1)) == 2 ? 2 : 1;

    double countdown = number(state, "countdown", 0);
    if (countdown > 0) {
        countdown = std::max(0.0, countdown - dt);
        state["countdown"] = countdown;
        // A puck that was moving before a pause keeps its own velocity.
        if (countdown <= 0 && dot(v, v) < kServeTest)
            state["velocity"] = json::array({0.38, serve == 1 ? 1.15 : -1.15});
        // The puck waits out the whole substep in which the countdown ends.
        return;
    }

    p = p + v * dt;

    for (int seat = 0; seat < 2; ++seat) {
        const Vec offset = p - paddle[seat];
        const double distance = length(offset);
        if (distance >= PADDLE_CONTACT)
            continue;
        // With both centres on one spot there is no direction to push in, so the puck is sent
        // toward the middle of the rink.
        const Vec n = distance < 0.00001 ? Vec{0, seat == 0 ? -1.0 : 1.0} : offset * (1.0 / distance);
        p = paddle[seat] + n * PADDLE_CONTACT;
        // A negative value means the two are closing. A puck at 1.0 meeting a paddle coming at 0.5
        // gives r = -1.5 and leaves at 1.92 * 1.5 - 1.0 = 1.88. If they are already parting, the
        // puck is moved out but neither its velocity nor the hit count changes.
        const double r = dot(v - paddle_velocity[seat], n);
        if (r < 0) {
            v = v - n * (kRestitution * r);
            state["actions"] = int(number(state, "actions", 0)) + 1;
        }
    }

    for (const Vec &post : kPosts) {
        const Vec offset = p - post;
        const double distance = length(offset);
        if (distance >= POST_CONTACT || distance <= 0)
            continue;
        const Vec n = offset * (1.0 / distance);
        p = post + n * POST_CONTACT;
        const double into = dot(v, n);
        // Removing twice the inward part mirrors it, so a post takes no speed away.
        if (into < 0)
            v = v - n * (2 * into);
    }

    if (p.x < kSideWall[0]) {
        p.x = kSideWall[0];
        // Forcing the sign instead of flipping it keeps a puck that is already heading inward from
        // being turned back into the wall.
        v.x = std::abs(v.x);
    } else if (p.x > kSideWall[1]) {
        p.x = kSideWall[1];
        v.x = -std::abs(v.x);
    }
    // Tested after the side walls have corrected x. Within the mouth the end walls are skipped,
    // letting the puck run on to the goal line.
    const bool in_mouth = p.x > MOUTH_LEFT && p.x < MOUTH_RIGHT;
    if (!in_mouth) {
        if (p.y < kEndWall[0]) {
            p.y = kEndWall[0];
            v.y = std::abs(v.y);
        } else if (p.y > kEndWall[1]) {
            p.y = kEndWall[1];
            v.y = -std::abs(v.y);
        }
    }

    // Passing the top line scores for seat 0, passing the bottom one for seat 1.
    const int scorer = p.y < kGoalLine[0] ? 0 : p.y > kGoalLine[1] ? 1 : -1;
    if (scorer >= 0) {
        const int goals = score(state, scorer) + 1;
        json scores = json::array({score(state, 0), score(state, 1)});
        scores[size_t(scorer)] = goals;
        state["score"] = scores;
        state["actions"] = int(number(state, "actions", 0)) + 1;
        // The side that conceded is served to: scorer 0 gives serve 2, scorer 1 gives serve 1.
        state["serve"] = 2 - scorer;
        reset_positions(state);
        state["countdown"] = COUNTDOWN;
        if (goals >= GOALS_TO_WIN)
            state["outcome"] = scorer == 0 ? "X" : "O";
        // Returning here keeps the old position and velocity from overwriting the reset ones.
        // After the winning goal, the outcome also stops the tick's second substep.
        return;
    }

    double speed = length(v);
    if (speed > MAX_SPEED) {
        v = v * (MAX_SPEED / speed);
    } else if (speed < MIN_SPEED) {
        // A puck almost at rest has no usable direction to scale, so it gets a new one following
        // the serve before being brought up to MIN_SPEED.
        if (speed < kRest) {
            v = {0.32, serve == 1 ? 1.0 : -1.0};
            speed = length(v);
        }
        v = v * (MIN_SPEED / speed);
    }
    state["puck"] = array(p);
    state["velocity"] = array(v);
}

bool HockeyRules::valid(const json &state)
{
    if (!state.is_object())
        return false;
    // A missing key reads as null and fails its test, so all of these are required; `paused` alone
    // may be absent.
    if (!finite_pair(state.value("puck", json())) || !finite_pair(state.value("velocity", json())) ||
        !pair_list(state.value("paddles", json())) || !pair_list(state.value("targets", json())))
        return false;
    const json scores = state.value("score", json());
    if (!scores.is_array() || scores.size() != 2)
        return false;
    for (const json &s : scores) {
        if (!s.is_number())
            return false;
        const double goals = s.get<double>();
        // Written as a negated range so that NaN fails too; the floor test turns away fractions
        // such as 2.5.
        if (!(goals >= 0 && goals <= GOALS_TO_WIN) || goals != std::floor(goals))
            return false;
    }
    const json countdown = state.value("countdown", json());
    if (!countdown.is_number() || !std::isfinite(countdown.get<double>()) || countdown.get<double>() < 0)
        return false;
    const json serve = state.value("serve", json());
    if (!serve.is_number() || (serve.get<double>() != 1 && serve.get<double>() != 2))
        return false;
    const json result = state.value("outcome", json());
    if (!result.is_string() || (result != "" && result != "X" && result != "O"))
        return false;
    const json actions = state.value("actions", json());
    // A count of hits no match reaches was not made by play: the match is damaged.
    if (!actions.is_number() || !(actions.get<double>() >= 0 && actions.get<double>() <= double(JsonFields::PLAY_COUNT_MAX)))
        return false;
    const auto paused = state.find("paused");
    return paused == state.end() || paused->is_boolean();
}
