/*
 * Runs an air-hockey match for a room: each step passes the held JSON state through HockeyRules,
 * stamps it with the next sequence number and reports whether the score moved. Input just stores a
 * paddle target, which later steps move toward. Seat changes end in one hold routine that writes
 * the pause into the state itself, so the rules stop on their own.
 */
#include "games/hockey/hockey_room_protocol.h"

using json = nlohmann::json;

void HockeyRoomSession::start_round(long long, int)
{
    state_ = HockeyRules::initial();
    // The new state takes the running count in place of its own 0, and hold() then pauses the
    // round at once if a seat is already away.
    state_["seq"] = seq_;
    hold();
}

std::string HockeyRoomSession::command(int, const std::string &, const json &)
{
    return "UNKNOWN-ACTION";
}

bool HockeyRoomSession::round_over() const
{
    return state_.is_object() && !HockeyRules::outcome(state_).empty();
}

void HockeyRoomSession::seat_left(int seat)
{
    if (seat == 1 || seat == 2)
        present_[seat - 1] = false;
    hold();
}

void HockeyRoomSession::seat_online(int seat, bool online)
{
    if (seat == 1 || seat == 2)
        present_[seat - 1] = online;
    hold();
}

void HockeyRoomSession::hold()
{
    // Before the first round there is nothing to pause; present_ keeps the change until
    // start_round applies it.
    if (!state_.is_object() || state_.empty())
        return;
    const bool missing = !present_[0] || !present_[1];
    const bool was = state_.value("paused", false) == true;
    state_["paused"] = missing;
    // Coming back, the puck waits out a countdown again while the paddles may move.
    if (was && !missing && !round_over())
        state_["countdown"] = std::max(HockeyRules::number(state_, "countdown", 0), HockeyRules::COUNTDOWN);
}

RoomSession::StepResult HockeyRoomSession::step()
{
    StepResult result;
    if (!state_.is_object() || state_.empty())
        return result;
    // Both values are read before the rules run, so a goal shows as a changed sum and a win is
    // added to scores_ once, on the step that decides it.
    const int goals = HockeyRules::score(state_, 0) + HockeyRules::score(state_, 1);
    const bool over = round_over();
    HockeyRules::step(state_, STEP);
    state_["seq"] = ++seq_;
    result.snapshot = true;
    if (HockeyRules::score(state_, 0) + HockeyRules::score(state_, 1) != goals) {
        // A goal changes the Room (its state and, at the end, its scores).
        result.room_changed = true;
        const std::string outcome = HockeyRules::outcome(state_);
        if (!over && !outcome.empty())
            scores_[outcome] = scores_.value(outcome, 0) + 1;
    }
    return result;
}

void HockeyRoomSession::input(int seat, double x, double y)
{
    if ((seat != 1 && seat != 2) || !state_.is_object() || state_.empty())
        return;
    HockeyRules::target(state_, seat - 1, {x, y});
}

HostedGame HockeyRoomSession::hosted()
{
    return {"hockey", [](const json &) { return 2; },
            [](const json &, const RoomContext &) -> std::unique_ptr<RoomSession> {
                return std::make_unique<HockeyRoomSession>();
            }};
}
