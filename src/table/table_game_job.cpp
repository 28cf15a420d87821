/*
 * Runs slow work (a computer move, a hint, a new puzzle) on a worker thread and applies its result
 * on the main thread. _start_job() launches it, _poll() watches for the end from the frame driver
 * or a timer, and apply_job_result() changes `state` according to the job's name. One job runs at
 * a time, and a non-empty `job` keeps can_act() false meanwhile. In chess, losing focus stops the
 * think and regaining it asks for the move again.
 */
#include "table/table_game.h"

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "table/checkers_ai.h"
#include "table/checkers_play.h"
#include "table/checkers_rules.h"
#include "table/chess_opponent_engine.h"
#include "table/chess_rules.h"
#include "table/table_board.h"
#include "table/table_clock_seat.h"

#include <QRandomGenerator>

#include <chrono>

using nlohmann::json;

namespace {

// Handed to the draughts search as its clock; it touches no member of the game, so the worker can
// call it.
std::int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A `chooser` that has been set wins over the built-in engines. Sudoku has none and gets an empty
// function, so callers must test the result.
TableGame::Chooser TableGame::rules_chooser() const
{
    if (chooser)
        return chooser;
    if (kind == QLatin1String("chess"))
        return [](const json &s, const std::string &level, const JobStop &stop) {
            return Opponent::choose(s, level, stop.token);
        };
    if (kind != QLatin1String("checkers"))
        return nullptr;
    // The seed is drawn here on the main thread; the search gets its own copy.
    const std::uint64_t seed = checkers_seed ? *checkers_seed : QRandomGenerator::global()->generate64();
    // Each call makes a new engine from the captured seed, so nothing carries over from one move
    // to the next.
    return [seed](const json &s, const std::string &level, const JobStop &stop) {
        CheckersAi ai(seed, steady_ms);
        ai.set_stop(stop.flag);
        return ai.choose(s, level);
    };
}

// Anything other than 1 or 2, or a missing field, gives 1, so callers can rely on one of the two
// sides.
int TableGame::turn() const
{
    const auto it = state.find("turn");
    if (it != state.end() && it->is_number_integer() && (it->get<long long>() == 1 || it->get<long long>() == 2))
        return it->get<int>();
    return 1;
}

bool TableGame::animating() const
{
    return board_view && board_view->animating();
}

void TableGame::_start_job(const QString &name, TableJob::Work work)
{
    // A request made while a worker exists is dropped without a sign; `job` keeps the running
    // job's name.
    if (thread.exists())
        return;
    JobStop stop;
    // The engine bridge hands out a fresh token per job, so raising this one
    // never stops, nor is undone by, another screen's think.
    if (kind == QLatin1String("chess"))
        stop.token = Opponent::reset_cancel();
    job = name;
    thread.start(std::move(work), stop);
    poll_on();
    refresh();
}

void TableGame::poll_on()
{
    // Either source counts as polling, so a second call cannot subscribe twice.
    if (poll_subscription_ || poll_timer_.isActive())
        return;
    if (host && host->frames) {
        poll_subscription_ = host->frames->subscribe(this, [this](double) { _poll(); });
    } else {
        poll_timer_.setInterval(16);
        poll_timer_.start();
    }
}

void TableGame::poll_off()
{
    if (poll_subscription_ && host && host->frames)
        host->frames->unsubscribe(poll_subscription_);
    poll_subscription_ = 0;
    poll_timer_.stop();
}

void TableGame::_poll()
{
    // Holds back a finished computer move until the minimum delay is over and the board is still.
    // With a start at 10000 the earliest moment is 10500, so a move found at 10120 waits for a
    // later poll.
    if (job == QLatin1String("ai") && (now() < ai_earliest_move_ms || animating()))
        return;
    if (!thread.exists() || !thread.finished())
        return;
    const json result = thread.join();
    const QString name = job;
    // Cleared before the result is applied, hence the copy in `name`; the refresh that follows
    // then sees no job and can unlock the controls.
    job.clear();
    poll_off();
    apply_job_result(name, result);
    refresh();
}

void TableGame::apply_job_result(const QString &name, const json &result)
{
    const bool failed = result.is_object() && result.contains("error") && result["error"].is_string();
    const QString error = failed ? QString::fromStdString(result["error"].get<std::string>()) : QString();
    if (name == QLatin1String("generate")) {
        if (result.is_object() && !result.empty()) {
            state = result;
            last_tick = now();
            save_progress(false);
        }
        return;
    }
    if (name == QLatin1String("hint")) {
        if (failed && host)
            host->_auth_notice(error);
        const json p = result.is_object() ? result.value("path", json::array()) : json::array();
        // Replaces the old hint even on failure, so a stale path does not stay on the board.
        if (play)
            play->hint = p.is_array() ? p : json::array();
        return;
    }
    if (name != QLatin1String("ai"))
        return;
    if (failed) {
        engine_failure = error;
        if (host)
            host->_auth_notice(error);
        return;
    }
    if (!result.is_object() || !result.contains("path"))
        return;
    // A flag that fell during the think wins over the move that arrives after it.
    if (kind == QLatin1String("chess") && clock_ready && chess_clock.settle()) {
        save_progress();
        return;
    }
    if (play)
        play->remember();
    const bool played = kind == QLatin1String("chess") ? ChessRules::apply(state, turn(), result)
                                                       : CheckersRules::apply(state, turn(), result);
    // remember() had to run before the move changed the position. If the rules refuse the move,
    // the entry it added is taken off again, or an undo would have a step with no move behind it.
    if (!played && play && !play->history.empty())
        play->history.erase(play->history.size() - 1);
    save_progress();
}

// May be called at any time: it starts a think only in a solo board game that is under way, on the
// computer's turn, with no job, thread or colour choice outstanding.
void TableGame::_checkers_computer_move()
{
    if (engine_background || !board_game() || mode != QLatin1String("solo") || state.empty() || !play
        || play->pending() || state.value("outcome", json("")) != json("") || turn() == play->human || !job.isEmpty()
        || thread.exists())
        return;
    // The worker gets copies of the position and level, so it does not read members while the main
    // thread changes them.
    const json copy = state;
    const std::string level = difficulty.toStdString();
    ai_earliest_move_ms = now() + 500;
    const Chooser choose = rules_chooser();
    if (!choose)
        return;
    _start_job(QStringLiteral("ai"), [choose, copy, level](const JobStop &stop) { return choose(copy, level, stop); });
}

// Cancels first so that the join is short, and throws the result away, unlike stop(), which keeps
// a finished puzzle.
void TableGame::stop_job()
{
    thread.cancel();
    if (thread.exists())
        thread.join();
    job.clear();
    poll_off();
}

void TableGame::_focus_changed(bool active)
{
    if (!built_)
        return;
    if (kind == QLatin1String("sudoku")) {
        if (!active)
            _focus_lost();
        return;
    }
    if (kind != QLatin1String("chess"))
        return; // the draughts search runs on in the background
    if (!active) {
        if (engine_background)
            return;
        if (clock_ready)
            chess_clock.settle();
        // Set before the job is stopped, since _checkers_computer_move() refuses to start while it
        // is set; nothing can begin a new think in the background.
        engine_background = true;
        stop_job();
        save_progress();
        refresh();
        return;
    }
    if (!engine_background)
        return;
    chess_clock.reset();
    // Must be cleared before the next call, which would otherwise return at once and leave the
    // computer without a move.
    engine_background = false;
    _checkers_computer_move();
    refresh();
}

void TableGame::start_clock()
{
    if (kind != QLatin1String("chess"))
        return;
    // The clock receives a bare pointer to this object, so it is made once and kept. setup() also
    // runs once, while reset() runs on every call.
    if (!clock_seat)
        clock_seat = std::make_unique<TableClockSeat>(this);
    if (!clock_ready) {
        chess_clock.setup(clock_seat.get(), this);
        clock_ready = true;
    }
    chess_clock.reset();
}
