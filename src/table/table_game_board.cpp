/*
 * Checks, opens, saves and scores stored chess and draughts games. A record is checked as a whole
 * by openable_board_game before open_saved_board puts it into the screen, starts the clock and
 * lets the computer move. Saving writes an unfinished game to the store under its id; a finished
 * one is counted and its saved game deleted. The completion_recorded flag keeps later saves from
 * counting the same result again.
 */
#include "table/table_game.h"

#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "foundation/series_store.h"
#include "online/achievement_store.h"
#include "table/captured_pieces.h"
#include "table/checkers_play.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"
#include "table/chess_store.h"
#include "table/repetition_history.h"
#include "app/ui/screen_toolkit.h"
#include "games/kit/save_notice.h"

using nlohmann::json;

namespace {

// The type is tested first, since get throws on a string or a list.
bool int_in(const json &v, long long lo, long long hi)
{
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

// A `size` of 0 accepts any length, an empty list included.
bool cells_in(const json &list, long long lo, long long hi, size_t size = 0)
{
    if (!list.is_array() || (size && list.size() != size))
        return false;
    for (const json &c : list)
        if (!int_in(c, lo, hi))
            return false;
    return true;
}

} // namespace

bool TableGame::valid_board_state(const QString &kind, const json &s)
{
    if (!s.is_object())
        return false;
    const bool chess = kind == QLatin1String("chess");
    // Codes are signed by side: chess takes -6 to 6, draughts -2 to 2, and 0 passes in both.
    const long long top = chess ? 6 : 2;
    // A missing key reads as null, which the checks below refuse.
    const json board = s.value("board", json());
    if (!cells_in(board, -top, top, 64) || !int_in(s.value("turn", json()), 1, 2))
        return false;
    if (s.contains("last") && !cells_in(s["last"], 0, 63))
        return false;
    if (s.contains("captured_pieces")) {
        const json &taken = s["captured_pieces"];
        // Captured pieces may be an object with a list per side or one flat list; both forms get
        // the same range check.
        if (taken.is_object()) {
            for (const auto &[side, list] : taken.items())
                if (!cells_in(list, -top, top))
                    return false;
        } else if (!cells_in(taken, -top, top)) {
            return false;
        }
    }
    if (chess) {
        const json clock = s.value("clock", json::object());
        if (!clock.is_object())
            return false;
        if (clock.contains("remaining")) {
            const json &r = clock["remaining"];
            if (!r.is_array() || r.size() != 2)
                return false;
            // Fractions are accepted, as TableBoardSource::clock_remaining reads them too. The
            // negated comparison also refuses NaN, which `< 0` would let through.
            for (const json &v : r)
                if (!v.is_number() || !(v.get<double>() >= 0))
                    return false;
        }
        // A board the rules cannot read, such as one without both kings, is refused.
        int kings[2] = {0, 0};
        // The range check above proved every cell an integer, so get can't throw. One 6 and one -6
        // give counts of 1 and 1; with other counts the test below stops before asking for the
        // FEN.
        for (const json &c : board)
            if (std::abs(c.get<int>()) == 6)
                ++kings[c.get<int>() > 0 ? 0 : 1];
        return kings[0] == 1 && kings[1] == 1 && !ChessRules::fen(s).empty();
    }
    return true;
}

bool TableGame::openable_board_game(const QString &kind, const json &stored)
{
    const auto read = ScreenToolkit::_integers(stored);
    if (!read || !read->is_object() || read->empty())
        return false;
    // From here on the converted value is read, not `stored`; open_saved_board repeats the
    // conversion to work on the same data.
    const json &saved = *read;
    const json *s = JsonFields::member(saved, "state");
    const json *history = JsonFields::member(saved, "history");
    if (!s || !valid_board_state(kind, *s) || (history && !history->is_array()))
        return false;
    if (history) {
        // A saved history names most of its repetition tables by one key; it opens
        // only when they rebuild.
        json rebuilt = *history;
        // Rebuilt in a copy, since the record itself is const here. The positions are checked
        // after that, in their full form.
        if (!RepetitionHistory::restore(rebuilt))
            return false;
        for (const json &h : rebuilt)
            if (!valid_board_state(kind, h))
                return false;
    }
    // The score of the series so far: a count no play reaches was not made by play.
    if (const json *scores = JsonFields::member(saved, "scores"); scores && scores->is_object())
        for (const char *k : {"X", "O", "draw"})
            if (const json *n = JsonFields::member(*scores, k); n && !JsonFields::integer_in(*n, 0, JsonFields::PLAY_COUNT_MAX))
                return false;
    return true;
}

bool TableGame::open_saved_board()
{
    if (!game_store)
        return false;
    const json stored = ChessStore::find_saved(*game_store, resume_id.toStdString());
    if (!openable_board_game(kind, stored))
        return false;
    // Dereferenced without a test because openable_board_game made the same conversion and refuses
    // an empty result.
    json saved = *ScreenToolkit::_integers(stored);
    json s = saved.value("state", json());
    json history = saved.value("history", json::array());
    if (!RepetitionHistory::restore(history))
        return false;
    CapturedPieces::restore(s, history);
    // The first change to the screen's game. Each refusal returns above this line, so a record
    // that can't be opened leaves the current state, history and scores alone. Keep new checks
    // above it.
    state = std::move(s);
    const json id = saved.value("id", json());
    // Later saves and the final delete go by puzzle_id, so a record without a usable id keeps the
    // one it was opened by.
    puzzle_id = id.is_string() && !id.get<std::string>().empty() ? QString::fromStdString(id.get<std::string>())
                                                                  : resume_id;
    const json diff = saved.value("difficulty", json());
    if (diff.is_string() && mode == QLatin1String("solo"))
        difficulty = QString::fromStdString(diff.get<std::string>());
    checkers_scores = {{"X", 0}, {"O", 0}, {"draw", 0}};
    const json scores = saved.value("scores", json::object());
    if (scores.is_object())
        for (const char *k : {"X", "O", "draw"})
            if (int_in(scores.value(k, json(0)), 0, JsonFields::PLAY_COUNT_MAX))
                checkers_scores[k] = scores[k];
    completion_recorded = false;
    play->history = std::move(history);
    play->hint = json::array();
    play->choosing = false;
    const json human = saved.value("human", json(1));
    // Only 2 picks the second side; a missing or different value means side 1.
    play->human = human == 2 ? 2 : 1;
    // The clock, the drawing and the computer's move come last, once state, history and the
    // player's side are all in place.
    start_clock();
    refresh();
    _checkers_computer_move();
    return true;
}

// "X" is the player's win in solo play and side 1's win otherwise. With the player on side 2,
// outcome "2" gives "X" in solo but "O" in a local game. Whatever is neither "draw" nor "1" counts
// as a win for side 2, so callers must rule out an empty outcome first.
std::string TableGame::result_of_outcome(const std::string &outcome) const
{
    if (outcome == "draw")
        return "draw";
    const int winner = outcome == "1" ? 1 : 2;
    if (mode == QLatin1String("solo"))
        return play && winner == play->human ? "X" : "O";
    return winner == 1 ? "X" : "O";
}

bool TableGame::save_board_game()
{
    // Comes before the record is built, because the clock works on the same `state` that is stored
    // below.
    if (kind == QLatin1String("chess") && clock_ready)
        chess_clock.settle();
    // Having nothing to save counts as success, so no warning appears. A missing store, in
    // contrast, counts as a failure.
    if (state.empty() || mode == QLatin1String("online") || puzzle_id.isEmpty())
        return true;
    bool ok = game_store != nullptr;
    const std::string id = puzzle_id.toStdString();
    const std::string outcome = state.value("outcome", std::string());
    if (ok && !outcome.empty()) {
        if (!completion_recorded) {
            const std::string result = result_of_outcome(outcome);
            if (mode == QLatin1String("solo")) {
                ok = game_store->record(id, series_variant.toStdString(), difficulty.toStdString(), result);
                if (ok && result == "X" && kind == QLatin1String("chess"))
                    award_chess_win();
            } else {
                // Outside solo play the tally lives in checkers_scores and is stored with the next
                // unfinished game: 2 becomes 3, and a value that isn't an integer restarts at 1.
                const json v = checkers_scores.value(result, json(0));
                checkers_scores[result] = (v.is_number_integer() ? v.get<long long>() : 0) + 1;
            }
            // Set only on success, so a failed write is tried again by the next save. If just the
            // delete below fails, the next save repeats the delete without counting twice.
            completion_recorded = ok;
        }
        if (ok)
            ok = game_store->delete_game(id);
    } else if (ok) {
        // These keys are the ones open_saved_board reads back, and the packed history is what
        // RepetitionHistory::restore rebuilds, so change both ends together.
        const json record{{"id", id},
                          {"variant", series_variant.toStdString()},
                          {"mode", mode.toStdString()},
                          {"difficulty", difficulty.toStdString()},
                          {"state", state},
                          {"scores", checkers_scores},
                          {"history", play ? RepetitionHistory::packed(play->history) : json::array()},
                          {"human", play ? play->human : 1}};
        ok = game_store->save_game(id, record);
    }
    if (!ok)
        kit::save_failed_once(host, this, storage_warning,
                              QStringLiteral("Не удалось сохранить партию. Проверьте свободное место на устройстве."));
    return ok;
}

void TableGame::award_chess_win()
{
    if (!host)
        return;
    host->unlock_achievement("first_chess_win");
    // A win at "normal" is enough here, as well as one at "impossible".
    if (difficulty == QLatin1String("normal") || difficulty == QLatin1String("impossible"))
        host->unlock_achievement("hard_chess_win");
    // Adds up the wins of this variant over three levels, so 2, 2 and 1 make 5. The win just
    // played is included because save_board_game records it before calling this.
    long long wins = 0;
    for (const char *level : {"easy", "normal", "impossible"}) {
        const json c = game_store->counts(series_variant.toStdString(), level);
        const json x = c.is_object() ? c.value("X", json(0)) : json(0);
        wins += x.is_number_integer() ? x.get<long long>() : 0;
    }
    // Capped at 1048576 while still a long long, so the narrowing to int can't overflow.
    if (AchievementStore *a = host->achievement_store())
        a->set_progress("chess_five_wins", static_cast<int>(std::min<long long>(wins, 1 << 20)));
}
