/*
 * Runs both countdowns by charging elapsed time to the times kept in the game state. A repeating
 * timer drives it: each tick settles the time since the last stamp, handles a fallen flag and asks
 * for a redraw if the visible values changed. Offline, settle writes the reduced time into the
 * state. Online it only moves its stamp, and remaining works out the shown time from the last
 * report without changing the state. Until setup has supplied a game, nothing is charged.
 */
#include "table/chess_clock.h"

#include "table/chess_rules.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>

using json = nlohmann::json;

namespace {

// The timer starts on the first call. Only differences between readings are used, so its zero
// point does not matter.
int64_t since_start_ms()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// A preset in seconds as whole milliseconds; nullopt unless a finite number
// whose milliseconds fit comfortably.
std::optional<int64_t> preset_ms(const json &options, const char *key)
{
    if (!options.is_object())
        return std::nullopt;
    const auto it = options.find(key);
    if (it == options.end() || !it->is_number())
        return std::nullopt;
    const double seconds = it->get<double>();
    // The bound keeps the product within 1e15, far below the int64 limit, so llround cannot
    // overflow.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return std::nullopt;
    return int64_t(std::llround(seconds * 1000.0));
}

bool read_int(const json &value, int64_t &out)
{
    // An unsigned value above INT64_MAX is refused, as the conversion would make it negative.
    if (value.is_number_integer() && (value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT64_MAX) : true)) {
        out = value.get<int64_t>();
        return true;
    }
    return false;
}

} // namespace

ChessClock::ChessClock(std::function<int64_t()> now) : now_(now ? std::move(now) : since_start_ms) {}

ChessClock::~ChessClock()
{
    // The QPointer is null if the owner has already deleted the timer, and deleting null does
    // nothing. If the clock goes first, this ends the ticks that would call into it.
    delete timer_.data();
}

void ChessClock::setup(Game *game, QObject *owner)
{
    game_ = game;
    stamp = now_();
    snapshot_stamp = stamp;
    // While the timer lives, a later call swaps the game and restarts it but keeps the first
    // owner.
    if (!timer_) {
        timer_ = new QTimer(owner);
        timer_->setInterval(kTickMs);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tick(); });
    }
    timer_->start();
}

void ChessClock::reset()
{
    stamp = now_();
    if (!game_ || game_->mode() != "online")
        snapshot_stamp = stamp;
}

void ChessClock::report(long long revision)
{
    if (!game_)
        return;
    const json &state = game_->state();
    const json clock = state.is_object() ? state.value("clock", json()) : json();
    const std::string key = std::to_string(revision) + ' ' + clock.dump() + ' ' + std::to_string(read_turn(state)) +
                            ' ' + read_outcome(state);
    if (key == last_report_)
        return;
    last_report_ = key;
    snapshot_stamp = now_();
}

// Without a positive time the result is an empty object, which read_remaining rejects, so no time
// is charged. A time of 300 with an increment of 2 gives 300000 for each side and 2000.
json ChessClock::initial(const json &options)
{
    const auto time = preset_ms(options, "time_seconds");
    if (!time || *time <= 0)
        return json::object();
    const int64_t increment = std::max<int64_t>(0, preset_ms(options, "increment_seconds").value_or(0));
    return {{"remaining", json::array({*time, *time})}, {"increment", increment}};
}

// On false, `out` may be partly filled, so it is to be read only after true.
bool ChessClock::read_remaining(const json &state, int64_t (&out)[2])
{
    if (!state.is_object())
        return false;
    const auto clock = state.find("clock");
    if (clock == state.end() || !clock->is_object())
        return false;
    const auto remaining = clock->find("remaining");
    return remaining != clock->end() && remaining->is_array() && remaining->size() == 2 &&
           read_int((*remaining)[0], out[0]) && read_int((*remaining)[1], out[1]);
}

// Anything but 1 or 2 becomes 0, and settle then charges nobody.
int ChessClock::read_turn(const json &state)
{
    const json turn = state.is_object() ? state.value("turn", json()) : json();
    return turn == 1 || turn == 2 ? turn.get<int>() : 0;
}

// A missing outcome reads as empty, so the game is still running; one of the wrong type reads as
// "?", which stops the clock like a finished game.
std::string ChessClock::read_outcome(const json &state)
{
    const json outcome = state.is_object() ? state.value("outcome", json("")) : json();
    return outcome.is_string() ? outcome.get<std::string>() : std::string("?");
}

bool ChessClock::settle()
{
    const int64_t now = now_();
    const int64_t delta = std::max<int64_t>(0, now - stamp);
    // Always consumed: time that is not charged now is never charged later.
    stamp = now;
    // The stamp has already moved, so time spent in the background or choosing a colour costs
    // neither side.
    if (!game_ || game_->mode() == "online" || game_->pending() || game_->background())
        return false;
    json &state = game_->state();
    int64_t left[2];
    const int side = read_turn(state);
    if (!read_remaining(state, left) || side == 0 || !read_outcome(state).empty())
        return false;
    // With 80 ms left and 100 ms gone, 0 is stored instead of -20 and the flag falls.
    const int64_t after = std::max<int64_t>(0, left[side - 1] - delta);
    state["clock"]["remaining"][side - 1] = after;
    if (after > 0)
        return false;
    flag_fall(state, side);
    return true;
}

void ChessClock::flag_fall(json &state, int side)
{
    ChessRules::time_out(state, side);
}

int64_t ChessClock::remaining(int side) const
{
    if (!game_ || (side != 1 && side != 2))
        return 0;
    const json &state = game_->state();
    int64_t left[2];
    if (!read_remaining(state, left))
        return 0;
    int64_t value = left[side - 1];
    // This const lookup needs the key to exist, which read_remaining has just confirmed.
    const json &clock = state["clock"];
    const bool running = clock.value("running", json(false)) == true;
    // Offline, settle has already charged this time, and subtracting it here would count it twice.
    // Online, 60000 stored and 2500 ms since the report show as 57500.
    if (game_->mode() == "online" && running && read_turn(state) == side && read_outcome(state).empty())
        value -= std::max<int64_t>(0, now_() - snapshot_stamp);
    return std::max<int64_t>(0, value);
}

void ChessClock::tick()
{
    if (!game_)
        return;
    // Settled before the display is worked out, so remaining reads the times just charged.
    if (settle()) {
        game_->stop_job();
        game_->save_progress();
        game_->refresh();
    }
    int64_t left[2];
    if (!read_remaining(game_->state(), left))
        return;
    Shown shown;
    for (int side = 1; side <= 2; ++side) {
        const int64_t ms = remaining(side);
        // Rounding up shows 0 only when no time is left: 1400 ms gives 2. The warning uses the
        // exact value, so 20000 and 19999 both show 20 but only the second is low.
        shown.seconds[side - 1] = (ms + 999) / 1000;
        shown.low[side - 1] = ms < kLowMs;
    }
    shown.turn = read_turn(game_->state());
    shown.outcome = read_outcome(game_->state());
    if (shown_clock && *shown_clock == shown)
        return;
    shown_clock = shown;
    game_->redraw_board();
}
