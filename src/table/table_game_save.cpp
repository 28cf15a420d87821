/*
 * Restores a saved solo sudoku, measures its playing time and writes progress to the store. Time
 * is gathered in elapsed_ms from the distance between now and last_tick, so code that starts or
 * restores a puzzle must set last_tick. save_progress() sends board games to their own saving and
 * sudoku to save_sudoku(), which picks the online time, a completed result or a full record.
 */
#include "table/table_game.h"

#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/screen_toolkit.h"
#include "table/sudoku_rules.h"
#include "table/sudoku_store.h"
#include "games/kit/save_notice.h"

#include <QLabel>

using nlohmann::json;

bool TableGame::valid_sudoku(const json &s)
{
    return Sudoku::valid_saved(s);
}

// Nothing in the screen changes until the saved state has passed its check, so a false result
// leaves the caller free to start another puzzle.
bool TableGame::open_saved_sudoku()
{
    if (!sudoku_store)
        return false;
    const auto read = ScreenToolkit::_integers(sudoku_store->load_game(("solo:" + resume_id).toStdString()));
    if (!read || !read->is_object() || read->empty())
        return false;
    const json &saved = *read;
    const json s = saved.value("state", json());
    // Anything short of a whole, consistent state starts a new puzzle; the
    // stored row stays where it is.
    if (!valid_sudoku(s))
        return false;
    state = s;
    const json id = saved.value("id", json());
    // A record without its id keeps saving under the id it was opened by.
    puzzle_id = id.is_string() && !id.get<std::string>().empty() ? QString::fromStdString(id.get<std::string>())
                                                                  : resume_id;
    const json diff = saved.value("difficulty", json());
    if (diff.is_string())
        difficulty = QString::fromStdString(diff.get<std::string>());
    const json ms = saved.value("elapsed_ms", json(0));
    elapsed_ms = ms.is_number_integer() ? std::max<long long>(0, ms.get<long long>()) : 0;
    const json sel = saved.value("selected", json(-1));
    // A selection outside 0 to 80 becomes -1, meaning no cell.
    selected = sel.is_number_integer() && sel.get<long long>() >= 0 && sel.get<long long>() < 81 ? sel.get<int>() : -1;
    const json notes = saved.value("notes_mode", json(false));
    notes_mode = notes.is_boolean() && notes.get<bool>();
    // Without this, the time since the previous tick would be added to the restored puzzle.
    last_tick = now();
    refresh();
    return true;
}

// last_tick moves on even when nothing is added, which is how paused spans drop out. From 1000 to
// 1250 a running puzzle gains 250 and a paused one gains 0, yet both continue from 1250. A clock
// set back adds nothing.
void TableGame::_account_time()
{
    if (kind != QLatin1String("sudoku"))
        return;
    const qint64 t = now();
    if (last_tick > 0 && !paused && !help_open && !state.empty() && !solved() && job.isEmpty())
        elapsed_ms += std::max<qint64>(0, t - last_tick);
    last_tick = t;
}

void TableGame::_tick()
{
    _account_time();
    if (timer_label)
        timer_label->setText(ScreenToolkit::format_time(elapsed_ms));
    // Time was counted just above, so the save is told not to count it again.
    if (now() - last_save >= 5000)
        save_progress(false);
}

bool TableGame::save_progress(bool account)
{
    if (kind != QLatin1String("sudoku"))
        return save_board_game();
    return save_sudoku(account);
}

// An empty state, as while a puzzle is being generated, has nothing to write and counts as
// success.
bool TableGame::save_sudoku(bool account)
{
    if (state.empty())
        return true;
    if (account)
        _account_time();
    bool ok = true;
    if (mode == QLatin1String("online")) {
        ok = save_online_time();
    } else {
        if (!sudoku_store) {
            // A solved puzzle is handed over as completed and is not written again as a game in
            // progress.
            ok = false;
        } else if (solved()) {
            const json hints = state.value("hints", json(0));
            ok = sudoku_store->complete(puzzle_id.toStdString(), difficulty.toStdString(), elapsed_ms,
                                        hints.is_number_integer() ? hints.get<long long>() : 0);
        } else {
            const json record{{"id", puzzle_id.toStdString()},
                              {"difficulty", difficulty.toStdString()},
                              {"state", state},
                              {"elapsed_ms", elapsed_ms},
                              {"selected", selected},
                              {"notes_mode", notes_mode}};
            ok = sudoku_store->save_game(("solo:" + puzzle_id).toStdString(), record);
        }
    }
    // Set after a failure too, so the timer waits the full interval before trying again.
    last_save = now();
    if (!ok)
        storage_failed();
    return ok;
}

void TableGame::storage_failed()
{
    kit::save_failed_once(host, this, storage_warning,
                          QStringLiteral("Не удалось сохранить судоку. Проверьте свободное место на устройстве."));
}
