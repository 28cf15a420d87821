/*
 * Adapts the race rules to a server room: the timed step, the seats' commands and their steering
 * input all change one JSON race. start_round() has to come first, since a state without "players"
 * counts as no race. `unsent_` carries a change made between two steps to the next one, which
 * reports whether a snapshot is due.
 */
#include "games/traffic/traffic_room_protocol.h"

#include "games/traffic/traffic_rules.h"
#include "online/network_protocol.h"

using json = nlohmann::json;

namespace TrafficRoomProtocol {

void TrafficSession::start_round(long long, int seats)
{
    state_ = TrafficRules::initial(difficulty_, seats);
    unsent_ = true;
}

std::string TrafficSession::command(int seat, const std::string &action, const json &payload)
{
    if (action != "move")
        return "UNKNOWN-ACTION";
    if (!state_.contains("players"))
        return "NOT-PLAYING";
    if (TrafficRules::decided(state_))
        return "ROUND-OVER";
    if (!TrafficRules::apply(state_, seat, payload))
        return "INVALID-MOVE";
    unsent_ = true;
    return {};
}

bool TrafficSession::round_over() const
{
    return TrafficRules::decided(state_);
}

// With "players" gone, commands answer NOT-PLAYING, and steps and input do nothing until
// start_round(); the scores stay.
void TrafficSession::seat_left(int)
{
    // The round is void; the next full room starts a fresh race.
    state_ = json::object();
}

RoomSession::StepResult TrafficSession::step()
{
    if (!state_.contains("players") || TrafficRules::decided(state_))
        return {};
    // A held race does not advance, so a snapshot goes out once after a change instead of at every
    // step.
    if (state_.value("paused", false)) {
        const bool send = unsent_;
        unsent_ = false;
        return {false, send};
    }
    TrafficRules::step(state_, STEP);
    unsent_ = false;
    if (!TrafficRules::decided(state_))
        return {false, true};
    const std::string outcome = state_["outcome"].get<std::string>();
    scores_[outcome] = NetworkProtocol::integer_or(scores_, outcome.c_str(), 0) + 1;
    // The Room carries the result, so "ready" is taken; the last snapshot shows the crash.
    return {true, true};
}

void TrafficSession::input(int seat, double x, double y)
{
    // Without this test the [] below would add a null "players" to an empty state, and the
    // contains() tests would then take it for a race.
    if (!state_.contains("players"))
        return;
    const json before = state_["players"];
    TrafficRules::target(state_, seat, x, y);
    // A held race shows the seats where they are steering to.
    unsent_ = unsent_ || state_["players"] != before;
}

HostedGame hosted()
{
    return {"traffic", [](const json &) { return 2; },
            [](const json &options, const RoomContext &) -> std::unique_ptr<RoomSession> {
                const long long level = NetworkProtocol::integer_or(options, "difficulty", 1);
                return std::make_unique<TrafficSession>(TrafficRules::clamp_level(level));
            }};
}

} // namespace TrafficRoomProtocol
