/*
 * Buffers the server's states of an online match and draws the puck between them. receive checks a
 * message, makes its state the current one and appends it to the buffer; puck moves the render
 * clock, drops states it has passed and blends the front two. start_round comes first, since
 * receive compares a message's round with the number stored there.
 */
#include "games/hockey/hockey_feed.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;
using Vec = HockeyRules::Vec;

double HockeyFeed::seq(const json &state)
{
    const double s = HockeyRules::number(state, "seq", 0);
    return std::isfinite(s) ? s : 0;
}

void HockeyFeed::start_round(json &state, int round, const json &first)
{
    online_round = round;
    snapshots.clear();
    render_tick = 0;
    // A first state the rules reject leaves the caller's state as it was.
    if (HockeyRules::valid(first))
        state = first;
}

HockeyFeed::Taken HockeyFeed::receive(json &state, const json &room_id, const json &message, qint64 now)
{
    Taken result;
    if (!message.is_object() || message.value("type", json()) != "rt_state")
        return result;
    const json round = message.value("round", json());
    if (room_id.is_null() || message.value("room", json()) != room_id || !round.is_number() ||
        round.get<double>() != double(online_round))
        return result;
    const auto it = message.find("state");
    if (it == message.end() || !HockeyRules::valid(*it) || !it->contains("seq") || !(*it)["seq"].is_number())
        return result;
    const json &incoming = *it;
    const double incoming_seq = seq(incoming);
    const bool known = state.is_object();
    // An equal number passes: it renews the state and the arrival time, while the test before
    // push_back keeps the same step from being stored twice.
    if (known && incoming_seq < seq(state))
        return result;
    result.taken = true;
    result.score_changed = known && state.value("score", json()) != incoming["score"];
    const bool paused_changed = known && state.value("paused", json()) != incoming.value("paused", json());
    // Blending across a goal or a pause would slide the puck between unrelated positions.
    if (!known || result.score_changed || paused_changed)
        snapshots.clear();
    state = incoming;
    snapshot_at = now;
    // A first snapshot numbered 500 starts the clock at 491.
    if (snapshots.empty())
        render_tick = incoming_seq - DELAY;
    if (snapshots.empty() || seq(snapshots.back()) < incoming_seq)
        snapshots.push_back(incoming);
    while (snapshots.size() > LIMIT)
        snapshots.pop_front();
    return result;
}

Vec HockeyFeed::puck(const json &state, double dt)
{
    const bool paused = JsonFields::bool_or(state, "paused", true);
    if (snapshots.size() < 2 || paused)
        return HockeyRules::vector(state.value("puck", json()));
    const double newest = seq(snapshots.back());
    // At 120 steps a second, a frame of 1/60 s adds 2. The cap makes the puck wait at the newest
    // state when snapshots are late.
    if (std::isfinite(dt) && dt > 0)
        render_tick = std::min(render_tick + 120 * dt, newest);
    while (snapshots.size() > 2 && seq(snapshots[1]) < render_tick)
        snapshots.pop_front();
    const double first = seq(snapshots[0]), second = seq(snapshots[1]);
    // With states 500 and 504 and the clock at 501, t is 0.25.
    const double t = std::clamp((render_tick - first) / std::max(1.0, second - first), 0.0, 1.0);
    const Vec a = HockeyRules::vector(snapshots[0]["puck"]), b = HockeyRules::vector(snapshots[1]["puck"]);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
