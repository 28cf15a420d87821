/*
 * Runs the shared field of a two-seat room and answers commands with an empty string on success or
 * an error code. A "move" goes through command to play, request_undo or reply_undo, which share
 * the current state, the stack of earlier states and the seat asking for an undo. start_round must
 * come first, since before it the state has no board and moves get NOT-PLAYING.
 */
#include "games/numbers/number_room_protocol.h"

#include "games/numbers/number_rules.h"
#include "online/network_protocol.h"

using nlohmann::json;

NumberRoomSession::NumberRoomSession(std::string variant, RoomContext context)
    : variant_(variant == "infinite" ? "infinite" : "classic"), context_(std::move(context))
{
}

// The scores are left alone, so solved fields add up over the rounds.
void NumberRoomSession::start_round(long long, int)
{
    state_ = NumberRules::initial(variant_, context_.random);
    undo_.clear();
    undo_request_ = 0;
}

bool NumberRoomSession::needs_revision(const std::string &action) const
{
    return action != "move";
}

std::string NumberRoomSession::command(int seat, const std::string &action, const json &payload)
{
    if (action != "move")
        return "UNKNOWN-ACTION";
    if (!state_.is_object() || !state_.contains("board"))
        return "NOT-PLAYING";
    const std::string kind = payload.contains("kind") ? NetworkProtocol::text_or(payload, "kind") : "pair";
    if (kind == "undo_request")
        return request_undo(seat);
    if (kind == "undo_reply")
        return reply_undo(seat, payload);
    if (kind == "pair" || kind == "add")
        return play(payload);
    return "INVALID-MOVE";
}

std::string NumberRoomSession::play(const json &payload)
{
    // While an undo is being asked about, the field it would take back stays still.
    if (undo_request_ != 0)
        return "UNDO-PENDING";
    if (NetworkProtocol::text_or(state_, "outcome") != "")
        return "ROUND-OVER";
    // If both seats send an add at epoch 4, the first raises it to 5 and the second gets
    // STALE-STATE instead of two more rows.
    if (NetworkProtocol::text_or(payload, "kind") == "add") {
        const auto epoch = payload.find("epoch");
        if (epoch == payload.end() || !epoch->is_number_integer() || *epoch != state_["epoch"])
            return "STALE-STATE";
    }
    // The rules edit the state in place, so the copy is taken first and kept only if the action
    // succeeds.
    json before = state_;
    if (!NumberRules::apply(state_, payload, context_.random))
        return "INVALID-MOVE";
    undo_.push_back(std::move(before));
    if (undo_.size() > UNDO_DEPTH)
        undo_.pop_front();
    if (NetworkProtocol::text_or(state_, "outcome") == "solved")
        scores_["fields"] = NetworkProtocol::integer_or(scores_, "fields", 0) + 1;
    return {};
}

std::string NumberRoomSession::request_undo(int seat)
{
    // Refusing an empty stack here, while play is blocked during a request, guarantees reply_undo
    // a state to restore.
    if (undo_request_ != 0 || undo_.empty() || NetworkProtocol::text_or(state_, "outcome") != "")
        return "INVALID-MOVE";
    undo_request_ = seat;
    return {};
}

std::string NumberRoomSession::reply_undo(int seat, const json &payload)
{
    const auto accept = payload.find("accept");
    if (undo_request_ == 0 || seat == undo_request_ || accept == payload.end() || !accept->is_boolean())
        return "INVALID-MOVE";
    undo_request_ = 0;
    if (accept->get<bool>()) {
        // The epoch goes on rising, so an add meant for the state before the undo
        // is not applied to the one restored.
        const long long epoch = NetworkProtocol::integer_or(state_, "epoch", 0);
        state_ = std::move(undo_.back());
        undo_.pop_back();
        // Undoing from epoch 7 to a state saved at 6 gives 8, not 6.
        state_["epoch"] = epoch + 1;
    }
    return {};
}

bool NumberRoomSession::round_over() const
{
    return NetworkProtocol::text_or(state_, "outcome") == "solved";
}

json NumberRoomSession::state_for(int) const
{
    // The undo fields go into a copy, so they never enter the saved states.
    json out = state_;
    out["can_undo"] = undo_request_ == 0 && !undo_.empty() && !round_over();
    out["undo_request"] = undo_request_;
    return out;
}

// Without this the field would stay frozen on a request whose asker has left.
void NumberRoomSession::seat_left(int seat)
{
    if (undo_request_ == seat)
        undo_request_ = 0;
}

HostedGame NumberRoomSession::hosted()
{
    // The name matches the one NumberGame::room looks for.
    return {"numbers", [](const json &) { return 2; },
            [](const json &options, const RoomContext &context) -> std::unique_ptr<RoomSession> {
                return std::make_unique<NumberRoomSession>(NetworkProtocol::text_or(options, "variant"), context);
            }};
}
