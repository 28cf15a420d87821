/*
 * Starts rounds and turns clicks and keys into actions on the game. In a board game _cell()
 * gathers squares into path until they match a legal move, and _action() then plays it; in sudoku
 * a click selects a cell and _digit() builds the action. A local action is applied, saved and
 * shown at once, while an online one is sent and the state changes when the room answers. An empty
 * state means there is no game yet, and the handlers check for it before acting.
 */
#include "table/table_game.h"

#include "foundation/random_id.h"

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "table/checkers_play.h"
#include "table/checkers_rules.h"
#include "table/table_clock_seat.h"
#include "table/chess_rules.h"
#include "table/sudoku_rules.h"
#include "table/table_board.h"

#include <QKeyEvent>
#include <QRandomGenerator>

using nlohmann::json;

namespace {

// An index out of range, a missing list or a value that is not an integer reads as 0, the same as
// an empty cell.
int int_at(const json &list, int i)
{
    if (!list.is_array() || i < 0 || i >= static_cast<int>(list.size()) || !list[i].is_number_integer())
        return 0;
    return static_cast<int>(list[i].get<long long>());
}

// N flips notes mode. On a Russian layout the same key gives "Т", so the
// letter and the key's position both count.
bool notes_key(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_N || event->key() == 0x0422)
        return true;
#if defined(Q_OS_WIN)
    return event->nativeScanCode() == 0x31;
#elif defined(Q_OS_LINUX)
    return event->nativeScanCode() == 57;
#else
    // On other platforms the letter alone decides.
    return false;
#endif
}

} // namespace

QString TableGame::new_puzzle_id()
{
    return random_hex_id();
}

// Board games are ready when this returns, but sudoku returns with an empty state and gets its
// puzzle from the worker later. Callers must not expect a grid straight away.
void TableGame::_initial()
{
    engine_failure.clear();
    selected = -1;
    path = json::array();
    puzzle_id = new_puzzle_id();
    if (kind == QLatin1String("sudoku")) {
        paused = false;
        elapsed_ms = 0;
        last_tick = now();
        // Emptied before the job starts, so clicks, time counting and saving find no old puzzle to
        // work on.
        state = json::object();
        refresh();
        // Making a puzzle with one solution can take a moment: the worker does
        // it while the screen says so.
        const std::string level = difficulty.toStdString();
        // The level is captured as a copy, so the worker does not read the screen's difficulty
        // while it may change.
        _start_job(QStringLiteral("generate"), [level](const JobStop &) {
            json fresh = Sudoku::generate(level);
            // If the requested level yields nothing, a normal puzzle is tried in its place.
            if (!fresh.is_object() || fresh.empty())
                fresh = Sudoku::generate("normal");
            return fresh;
        });
        return;
    } else {
        completion_recorded = false;
        if (kind == QLatin1String("chess")) {
            state = ChessRules::initial();
            state["clock"] = host ? ChessClock::initial(host->_chess_options()) : json::object();
            start_clock();
        } else {
            state = CheckersRules::initial(host ? host->_checkers_options() : json::object());
        }
        if (play)
            play->new_round();
    }
    refresh();
    _checkers_computer_move();
}

// Sudoku just selects the cell. In a board game, with a legal move [12, 28], a click on 12 makes
// the path [12], and a click on 28 completes it and plays the move.
void TableGame::_cell(int i)
{
    if (state.empty())
        return;
    if (kind == QLatin1String("sudoku")) {
        if (paused || i < 0 || i >= 81)
            return;
        selected = i;
        refresh();
        return;
    }
    if (!can_act() || i < 0 || i >= 64)
        return;
    const std::vector<int> next = targets();
    // A click that does not continue the path begins again: a square where some legal move starts
    // becomes the new path, and another one clears the selection.
    if (path.empty() || std::find(next.begin(), next.end(), i) == next.end()) {
        bool starts = false;
        for (const json &m : moves)
            starts = starts || (m.contains("path") && !m["path"].empty() && m["path"][0] == i);
        path = starts ? json{i} : json::array();
        selected = path.empty() ? -1 : i;
    } else {
        path.push_back(i);
        selected = i;
        // A path that is so far just the beginning of a longer capture matches no move, so it
        // stays entered and waits for the next square.
        for (const json &m : moves)
            if (m.value("path", json()) == path) {
                // A pawn reaching the last rank waits for the piece it becomes.
                if (kind == QLatin1String("chess") && m.value("promotion", json(0)) != json(0)) {
                    _promotion(path);
                    return;
                }
                _action({{"path", path}});
                return;
            }
    }
    refresh();
}

// Lists the squares that may follow the entered path: with [12] entered and moves [12, 20] and
// [12, 28], it gives 20 and 28. A square shared by several moves is listed once.
std::vector<int> TableGame::targets() const
{
    std::vector<int> out;
    if (path.empty() || !can_act())
        return out;
    for (const json &m : moves) {
        const json p = m.value("path", json::array());
        // A move must be longer than the path; this also keeps the comparison and the index below
        // within its bounds.
        if (!p.is_array() || p.size() <= path.size())
            continue;
        if (!std::equal(path.begin(), path.end(), p.begin()))
            continue;
        const int c = p[path.size()].is_number_integer() ? p[path.size()].get<int>() : -1;
        if (c >= 0 && c < 64 && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    }
    return out;
}

// Entering the digit a cell already holds erases it: 5 on a cell with 5 is sent as 0. In notes
// mode the value goes out unchanged. With no selection the cell is -1, which _action() refuses.
void TableGame::_digit(int value)
{
    if (!notes_mode && selected >= 0 && !state.empty() && int_at(state.value("board", json()), selected) == value)
        value = 0;
    _action({{"kind", notes_mode ? "note" : "digit"}, {"cell", selected}, {"value", value}});
}

void TableGame::_action(const json &action)
{
    if (!can_act())
        return;
    if (kind == QLatin1String("sudoku")) {
        const std::string what = action.value("kind", std::string("digit"));
        if (what == "digit" || what == "note") {
            const int cell = action.value("cell", -1);
            // Given cells cannot be changed, and a note cannot go into a cell that holds a digit.
            // Actions of other kinds pass without a cell.
            if (cell < 0 || cell >= 81 || int_at(state.value("givens", json()), cell) != 0)
                return;
            if (what == "note" && int_at(state.value("board", json()), cell) != 0)
                return;
        }
        if (mode == QLatin1String("online")) {
            // The server applies it; the grid changes when its next state arrives.
            if (send)
                send(action);
            refresh();
            return;
        }
        // Counted before the action is applied, because a digit that solves the puzzle stops the
        // count and the last stretch would be lost.
        _account_time();
        if (Sudoku::apply(state, 1, action))
            save_progress(false);
        refresh();
        return;
    }
    if (mode == QLatin1String("online")) {
        // The move stays entered on the board until the room's next revision.
        if (send)
            send(action);
        refresh();
        return;
    }
    if (kind == QLatin1String("chess") && clock_ready)
        chess_clock.tick();
    // Asked again after the clock is brought up to date, so that a move is not played on an answer
    // given before the tick.
    if (!can_act())
        return;
    // The copy must be taken before apply changes the state in place. It enters the history if the
    // move is accepted; a refused move leaves no entry.
    json before = state;
    const bool played = kind == QLatin1String("chess") ? ChessRules::apply(state, turn(), action)
                                                       : CheckersRules::apply(state, turn(), action);
    if (!played)
        return;
    if (play) {
        play->hint = json::array();
        play->history.push_back(std::move(before));
    }
    path = json::array();
    selected = -1;
    save_progress();
    refresh();
    _checkers_computer_move();
}

// Online this reports readiness instead of starting a game. Locally, an unfinished game asks
// first, while an empty or finished one starts the next round at once.
void TableGame::_new_round()
{
    if (mode == QLatin1String("online")) {
        _send_ready();
        return;
    }
    if (!state.empty() && state.value("outcome", json("")) == json("")) {
        const bool sudoku = kind == QLatin1String("sudoku");
        ask(QStringLiteral("TableNewGameDialog"), sudoku ? QStringLiteral("Новое судоку?") : QStringLiteral("Новая игра?"),
            sudoku ? QStringLiteral("Текущая партия сохранится в списке незавершённых. Создать новое задание?")
                   : QStringLiteral("Начатая партия сохранится в незавершённых. Хранятся пять последних игр. Начать новую?"),
            QStringLiteral("Начать"), [this] {
                // The new round begins if the save succeeds; otherwise the current game stays on
                // screen and is not lost.
                if (save_progress())
                    _initial();
            });
        return;
    }
    _initial();
}

void TableGame::_toggle_pause()
{
    if (state.empty() || solved())
        return;
    // Counted before the flag flips: when pausing, the time played so far is kept, and when
    // resuming, the paused span is dropped.
    _account_time();
    paused = !paused;
    save_progress(false);
    refresh();
}

// The check for paused matters because the call below is a toggle: without it, losing focus would
// resume a paused puzzle.
void TableGame::_focus_lost()
{
    if (kind == QLatin1String("sudoku") && built_ && !paused && !state.empty() && !solved())
        _toggle_pause();
}

void TableGame::_confirm_reset()
{
    if (board_game()) {
        _confirm_restart();
        return;
    }
    if (kind != QLatin1String("sudoku") || state.empty() || mode == QLatin1String("online") || solved())
        return;
    ask(QStringLiteral("SudokuResetDialog"), QStringLiteral("Сбросить судоку?"),
        QStringLiteral("Цифры, заметки и время будут сброшены. Само задание останется тем же."),
        QStringLiteral("Сбросить"), [this] { _reset_puzzle(); });
}

// Rebuilds the state from the givens and the solution, which drops digits and notes. Both grids
// must read correctly, the solution with 1 to 9 in each cell, or nothing changes. puzzle_id is
// left alone, so the puzzle is saved under the same key.
void TableGame::_reset_puzzle()
{
    Sudoku::Grid givens{}, solution{};
    if (!Sudoku::read_grid(state.value("givens", json()), givens, 0, 9)
        || !Sudoku::read_grid(state.value("solution", json()), solution, 1, 9))
        return;
    state = Sudoku::state(givens, solution, state.value("difficulty", difficulty.toStdString()));
    elapsed_ms = 0;
    last_tick = now();
    selected = -1;
    paused = false;
    save_progress(false);
    refresh();
}

void TableGame::keyPressEvent(QKeyEvent *event)
{
    // Repeats from a held key are passed on, since _digit() would place and erase the same digit
    // in turn.
    if (kind != QLatin1String("sudoku") || event->isAutoRepeat() || !host) {
        QWidget::keyPressEvent(event);
        return;
    }
    // While a dialog is visible the grid must not react; the ignored event goes on to the parent
    // widget.
    for (Modal *m : Modal::group(host))
        if (m->isVisible()) {
            event->ignore();
            return;
        }
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Qt's digit key codes are consecutive, so Key_5 minus Key_0 is 5.
        _digit(key - Qt::Key_0);
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace
               || (key == Qt::Key_0 && !(event->modifiers() & Qt::KeypadModifier))) {
        // A zero from the keypad does not erase; it falls through to the default handling.
        _action({{"kind", "digit"}, {"cell", selected}, {"value", 0}});
    } else if (notes_key(event)) {
        // During a pause the key is still accepted but leaves the mode as it is.
        if (!paused) {
            notes_mode = !notes_mode;
            refresh();
        }
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
