/*
 * Runs the rounds of a two-seat chess or draughts room. command() sends a payload to its handler
 * by kind, and a handler returns an empty string on success or an error code that leaves the round
 * as it was. Moves are tried on a copy of the state, and the replaced state goes into the history
 * that an undo takes back. step() ends a timed game without any command. Moves, draw claims and
 * timeouts all pass through count_result(), so a round scores once, and state_for() adds the
 * room's own fields to a copy for one seat.
 */
#include "table/board_room_protocol.h"

#include "online/network_protocol.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"

#include <algorithm>
#include <cmath>

using json = nlohmann::json;
using NetworkProtocol::text_or;

namespace {

// Anything but 2 reads as 1, so turn_of(state) - 1 is a valid index into the two clocks.
int turn_of(const json &state)
{
    const json t = state.value("turn", json(1));
    return t == 2 ? 2 : 1;
}

// An empty string means the round is still running. A value that is not a string becomes "?",
// which ends play and is scored as a draw.
std::string outcome_of(const json &state)
{
    const json o = state.value("outcome", json(""));
    return o.is_string() ? o.get<std::string>() : std::string("?");
}

// A whole number of milliseconds from a preset in seconds, within [low, high] seconds.
std::optional<std::int64_t> seconds_ms(const json &options, const char *key, double low, double high)
{
    const auto it = options.find(key);
    if (it == options.end() || !it->is_number())
        return std::nullopt;
    const double s = it->get<double>();
    // NaN would pass both range comparisons, so finiteness is tested first.
    if (!std::isfinite(s) || s < low || s > high)
        return std::nullopt;
    return std::int64_t(std::llround(s * 1000.0));
}

} // namespace

// Options that are not an object become {}, because value() in start_round() throws on other
// types.
BoardRoomSession::BoardRoomSession(Game game, json options, RoomContext context)
    : game_(game), options_(options.is_object() ? std::move(options) : json::object()), context_(std::move(context))
{
}

// A time of 300 with an increment of 2 gives remaining [300000, 300000] and increment 2000. A bad
// increment falls back to 0, while a bad time makes the game untimed.
json BoardRoomSession::clock_of(const json &options)
{
    if (!options.is_object())
        return json::object();
    // A day a side is far beyond any preset; anything else is an untimed game.
    const auto time = seconds_ms(options, "time_seconds", 1, 86400);
    if (!time)
        return json::object();
    const std::int64_t increment = seconds_ms(options, "increment_seconds", 0, 3600).value_or(0);
    return {{"remaining", json::array({*time, *time})}, {"increment", increment}};
}

// Resets what belongs to one round; scores_ is left alone and carries over to the next.
void BoardRoomSession::start_round(long long, int)
{
    if (game_ == Game::Chess) {
        state_ = ChessRules::initial();
        state_["clock"] = clock_of(options_);
    } else {
        json rules = json::object();
        for (const char *k : {"mandatory_capture", "kings"})
            if (options_.contains(k) && options_[k].is_boolean())
                rules[k] = options_[k];
        state_ = CheckersRules::initial(rules);
    }
    history_ = json::array();
    colors_ = json::object();
    choices_.clear();
    undo_request_ = 0;
    counted_ = false;
    // This start counts when the colours are fixed below; otherwise choose_color() sets it again
    // once both seats have chosen.
    turn_started_ = now();
    // Without the choice the creator plays white.
    if (options_.value("color_selection", json(true)) == false)
        colors_ = {{"1", 1}, {"2", 2}};
}

void BoardRoomSession::seat_left(int)
{
    // The round is void; the next one starts from scratch when the room is full again.
    undo_request_ = 0;
}

bool BoardRoomSession::round_over() const { return !outcome_of(state_).empty(); }

bool BoardRoomSession::timed() const
{
    if (game_ != Game::Chess)
        return false;
    const json clock = state_.value("clock", json::object());
    return clock.is_object() && clock.contains("remaining");
}

bool BoardRoomSession::playing() const { return settled() && outcome_of(state_).empty(); }

int BoardRoomSession::color_of(int seat) const
{
    const std::string key = std::to_string(seat);
    return colors_.contains(key) ? colors_[key].get<int>() : 0;
}

// Call only when timed(). The stored value is what the side had when its turn began, and the
// elapsed time is subtracted here without being saved: 60000 stored and 3500 ms gone give 56500.
// The inner max keeps a clock that steps backwards from adding time. Outside play the stored value
// stands, so choosing colours costs nothing.
std::int64_t BoardRoomSession::left_now() const
{
    const json &remaining = state_["clock"]["remaining"];
    const std::int64_t left = remaining[turn_of(state_) - 1].get<std::int64_t>();
    if (!playing())
        return left;
    return std::max<std::int64_t>(0, left - std::max<std::int64_t>(0, now() - turn_started_));
}

std::string BoardRoomSession::command(int seat, const std::string &action, const json &payload)
{
    if (action != "move")
        return "UNKNOWN-ACTION";
    if (seat != 1 && seat != 2)
        return "NOT-YOUR-TURN";
    const auto kind = payload.find("kind");
    // A payload without a kind is an ordinary move.
    if (kind == payload.end())
        return play(seat, payload);
    if (!kind->is_string())
        return "INPUT-INVALID";
    const std::string k = kind->get<std::string>();
    if (k == "color")
        return choose_color(seat, payload);
    if (k == "undo_request")
        return ask_undo(seat);
    if (k == "undo_reply")
        return answer_undo(seat, payload);
    if (k == "claim_draw" && game_ == Game::Chess)
        return claim(seat);
    return "INPUT-INVALID";
}

std::string BoardRoomSession::choose_color(int seat, const json &payload)
{
    if (settled() || choices_.count(seat))
        return "COLOR-CHOSEN";
    const std::string choice = text_or(payload, "color");
    if (choice != "white" && choice != "black" && choice != "random")
        return "INPUT-INVALID";
    // Stored as 1 for white, 2 for black and 0 for random. The count check above comes first
    // because operator[] would itself create the entry.
    choices_[seat] = choice == "white" ? 1 : choice == "black" ? 2 : 0;
    if (choices_.size() < 2)
        return {};
    // Two different wishes, or one wish and a random, are both kept; the same wish
    // twice, or two randoms, are settled by the server's draw.
    const int one = choices_[1], two = choices_[2];
    // first is seat 1's colour. Wishes 1 and 2 give 1; 0 and 1 give 3 - 1 = 2, so seat 2 keeps
    // white; 1 and 1 go to the draw. Without a random source, the draw gives seat 1 white.
    int first = 0;
    if (one != 0 && one != two)
        first = one;
    else if (one == 0 && two != 0)
        first = 3 - two;
    else
        first = 1 + int(context_.random ? context_.random(2) : 0);
    colors_ = {{"1", first}, {"2", 3 - first}};
    // White's clock starts once both know their colour.
    turn_started_ = now();
    return {};
}

std::string BoardRoomSession::play(int seat, const json &payload)
{
    if (!outcome_of(state_).empty())
        return "ROUND-OVER";
    if (!settled())
        return "COLORS-PENDING";
    if (undo_request_ != 0)
        return "UNDO-PENDING";
    const int side = color_of(seat);
    if (side != turn_of(state_))
        return "NOT-YOUR-TURN";
    // The rules work on a copy, so a refused move leaves the position and the clocks untouched.
    json next = state_;
    if (timed()) {
        // The time ran out before the move came: the next step lets the flag fall.
        const std::int64_t left = left_now();
        if (left <= 0)
            return "TIME-OUT";
        // The thinking time is deducted before the rules see the state. The increment is not added
        // here.
        next["clock"]["remaining"][side - 1] = left;
    }
    const bool applied = game_ == Game::Chess ? ChessRules::apply(next, side, payload)
                                              : CheckersRules::apply(next, side, payload);
    if (!applied)
        return "INVALID-MOVE";
    // The stored state still holds the clock from the start of this turn, so an undo also gives
    // back the time spent on the move.
    history_.push_back(std::move(state_));
    state_ = std::move(next);
    turn_started_ = now();
    count_result();
    return {};
}

// Does not look for an open undo request, so the side to move can claim a draw instead of
// answering one; success drops the request. Nothing is added to the history.
std::string BoardRoomSession::claim(int seat)
{
    if (!outcome_of(state_).empty())
        return "ROUND-OVER";
    if (!settled())
        return "COLORS-PENDING";
    const int side = color_of(seat);
    if (side != turn_of(state_))
        return "NOT-YOUR-TURN";
    if (timed() && left_now() <= 0)
        return "TIME-OUT";
    json next = state_;
    if (!ChessRules::apply(next, side, {{"kind", "claim_draw"}}))
        return "DRAW-UNAVAILABLE";
    state_ = std::move(next);
    undo_request_ = 0;
    count_result();
    return {};
}

std::string BoardRoomSession::ask_undo(int seat)
{
    if (!outcome_of(state_).empty())
        return "ROUND-OVER";
    if (undo_request_ != 0)
        return "UNDO-PENDING";
    // Only the seat that made the last move may ask to take it back.
    if (!settled() || history_.empty() || color_of(seat) == turn_of(state_))
        return "UNDO-UNAVAILABLE";
    // While this is set play() refuses moves, so the last history entry remains the state before
    // the asker's move. The clock of the side to move keeps running meanwhile.
    undo_request_ = seat;
    return {};
}

std::string BoardRoomSession::answer_undo(int seat, const json &payload)
{
    // The asker cannot answer its own request. An open request also implies a non-empty history,
    // which the back() below relies on.
    if (undo_request_ == 0 || undo_request_ == seat)
        return "NO-UNDO-REQUEST";
    const auto accept = payload.find("accept");
    if (accept == payload.end() || !accept->is_boolean())
        return "INPUT-INVALID";
    undo_request_ = 0;
    if (accept->get<bool>()) {
        // The position and both clocks as they were before the move.
        state_ = std::move(history_.back());
        history_.erase(history_.size() - 1);
        turn_started_ = now();
    }
    return {};
}

BoardRoomSession::StepResult BoardRoomSession::step()
{
    if (!timed() || !playing() || left_now() > 0)
        return {};
    const int side = turn_of(state_);
    // Once the outcome is set left_now() returns the stored value, so without this zero the seats
    // would see the time from the start of the turn.
    state_["clock"]["remaining"][side - 1] = 0;
    ChessRules::time_out(state_, side);
    undo_request_ = 0;
    count_result();
    return {true, false};
}

// Called after anything that may end the round; it does nothing while the outcome is empty or the
// round has already been counted.
void BoardRoomSession::count_result()
{
    const std::string outcome = outcome_of(state_);
    if (counted_ || outcome.empty())
        return;
    counted_ = true;
    undo_request_ = 0;
    const char *key = "draw";
    if (outcome == "1" || outcome == "2") {
        const int winner = outcome == "1" ? 1 : 2;
        // The outcome names a colour but the score belongs to a seat. If black (2) wins and seat 1
        // plays black, the key is "1".
        key = color_of(1) == winner ? "1" : "2";
    }
    scores_[key] = scores_[key].get<long long>() + 1;
}

json BoardRoomSession::state_for(int seat) const
{
    json s = state_;
    s["colors"] = colors_;
    // Lists which seats have chosen, not what they chose, so neither learns the other's wish
    // early.
    json chosen = json::array();
    for (const auto &[who, _] : choices_)
        chosen.push_back(who);
    s["color_choices"] = chosen;
    s["undo_request"] = undo_request_;
    // Mirrors the checks in ask_undo(); keep the two in step, or a seat is offered an undo that is
    // then refused.
    s["can_undo"] = playing() && undo_request_ == 0 && !history_.empty() && color_of(seat) != 0
                    && color_of(seat) != turn_of(state_);
    if (game_ == Game::Chess) {
        s["can_claim_draw"] = playing() && ChessRules::can_claim(state_);
        if (timed()) {
            // The side to move as it stands now; the program counts on from here.
            s["clock"]["remaining"][turn_of(state_) - 1] = left_now();
            s["clock"]["running"] = playing();
        }
    }
    return s;
}

namespace {

HostedGame board_game(const char *id, BoardRoomSession::Game game)
{
    // The game is captured by value because the factory outlives this call.
    return {id, [](const json &) { return 2; },
            [game](const json &options, const RoomContext &context) -> std::unique_ptr<RoomSession> {
                return std::make_unique<BoardRoomSession>(game, options, context);
            }};
}

} // namespace

HostedGame ChessRoomProtocol::hosted() { return board_game("chess", BoardRoomSession::Game::Chess); }

HostedGame DraughtsRoomProtocol::hosted() { return board_game("checkers", BoardRoomSession::Game::Checkers); }
