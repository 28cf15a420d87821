#pragma once

#include "app/catalogue/game_screen.h"
#include "table/chess_clock.h"
#include "table/table_board_source.h"
#include "table/table_job.h"

#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class LocalStore;
class SeriesStore;
class SudokuStore;
class TableBoard;
class BoxWidget;
class Modal;
class CheckersPlay;
class TableClockSeat;

// The table screen of sudoku, chess and Russian draughts ("TableGame" on the
// play page): header, status banner, board and controls; it keeps the state,
// hands every change to the rules and saves through the stores.
//
// Split by concern: table_game_build.cpp (build, layout, refresh),
// table_game_sudoku.cpp (input and sudoku play), table_game_save.cpp (time,
// saving, resuming), table_game_help.cpp (dialogs), table_game_online.cpp
// (online rooms).
class TableGame : public QWidget, public GameScreen, public TableBoardSource {
    Q_OBJECT
public:
    explicit TableGame(QWidget *parent = nullptr);
    ~TableGame() override;

    // --- GameScreen ---
    bool save_progress(bool account = true) override;
    void start() override;
    void stop() override;
    // Takes the network client's current room into the screen.
    void update_network() override;

    // --- TableBoardSource ---
    QString game_kind() const override { return kind; }
    bool flipped() const override;
    bool can_act() const override;
    std::vector<int> hint_cells() const override;
    bool colours_pending() const override;
    qint64 clock_remaining(int side) const override;
    std::vector<int> targets() const override;
    void refresh() override;

    // --- game fields ---
    nlohmann::json moves = nlohmann::json::array();
    bool notes_mode = false;
    qint64 elapsed_ms = 0;
    qint64 last_tick = 0;
    qint64 last_save = 0;
    bool storage_warning = false;
    // Which rules the board game plays by; sudoku uses its own.
    QString series_variant = QStringLiteral("russian");
    SeriesStore *game_store = nullptr;
    SudokuStore *sudoku_store = nullptr;

    // The background job ("", "generate", "ai" or "hint") and its worker.
    QString job;
    TableJob thread;
    bool engine_background = false;
    QString engine_failure;
    qint64 ai_earliest_move_ms = 0;
    bool completion_recorded = false;
    nlohmann::json checkers_scores = nlohmann::json::object();
    qint64 revision = -1;
    QString online_clock_id;

    // The monotonic millisecond clock; tests put their own here.
    std::function<qint64()> now;
    // The computer's choice of move for a state and level, run on the worker
    // with copies only. Set for the game at build; tests put their own here.
    using Chooser = std::function<nlohmann::json(const nlohmann::json &state, const std::string &level, const JobStop &)>;
    Chooser chooser;
    // A fixed seed makes the draughts computer repeat itself (tests, captures).
    std::optional<std::uint64_t> checkers_seed;

    // The online room as the network client keeps it, and the way to send a
    // room command; the client fills these in when it is connected.
    std::function<nlohmann::json()> room;
    std::function<void(const nlohmann::json &)> send;
    std::function<void()> send_ready;
    std::function<bool()> connected, command_waiting;
    bool link_ready() const { return connected && connected() && !(command_waiting && command_waiting()); }

    // The chess and draughts play layer and the chess clock.
    std::unique_ptr<CheckersPlay> play;
    ChessClock chess_clock{[this] { return static_cast<int64_t>(now()); }};
    std::unique_ptr<TableClockSeat> clock_seat;
    bool clock_ready = false;
    QPointer<QPushButton> checkers_result;
    QMap<QString, QPointer<QLabel>> score_labels;

    // --- controls ---
    QPointer<QBoxLayout> layout_box;
    QPointer<QWidget> header;
    QPointer<BoxWidget> banner;
    QPointer<QLabel> status, detail, timer_label;
    QPointer<TableBoard> board_view;
    QList<QPointer<QPushButton>> digits;
    QPointer<QWidget> toolbar;
    QPointer<QPushButton> note_button, pause_button, reset_button, help_button, next_button;
    QList<QPointer<QPushButton>> action_buttons;
    QTimer clock;
    bool compact_layout = false;

    // --- input (table_game_sudoku.cpp) ---
    void _cell(int i);
    void _digit(int value);
    void _action(const nlohmann::json &action);
    void _new_round();
    void _initial();
    void _toggle_pause();
    void _confirm_reset();
    void _reset_puzzle();
    void _tick();
    void _account_time();
    // The application lost focus: a running sudoku pauses itself.
    void _focus_lost();
    // Focus changes of the application: sudoku pauses, chess stops its think.
    void _focus_changed(bool active);

    // --- background jobs (table_game_job.cpp) ---
    void _start_job(const QString &name, TableJob::Work work);
    // One look at the worker; the frame driver calls it while a job exists.
    void _poll();
    void _checkers_computer_move();
    // Cancels or waits out the running job and drops its result.
    void stop_job();
    bool board_game() const { return kind != QLatin1String("sudoku"); }
    int turn() const;
    bool animating() const;
    // Sets the chess clock going for the current state (once per screen).
    void start_clock();
    // `chooser` when set, else the rules' own computer player.
    Chooser rules_chooser() const;
    void _show_help();

    // A new round or saved-game id: 16 bytes from the system's secure source, as hex.
    static QString new_puzzle_id();
    // Whether a stored sudoku record can be resumed as a whole.
    static bool valid_sudoku(const nlohmann::json &state);
    // Whether a stored chess ("chess") or draughts state can be played on.
    static bool valid_board_state(const QString &kind, const nlohmann::json &state);
    // Whether a stored chess or draughts game opens: its state and every earlier
    // position sound, its series score within play. The detail page lists only these.
    static bool openable_board_game(const QString &kind, const nlohmann::json &stored);
    // The rules' outcome as a recorded result: in solo play from the player's side.
    std::string result_of_outcome(const std::string &outcome) const;

    // --- online play (table_game_online.cpp) ---
    // Points `room`, `send`, `send_ready`, `connected` and `command_waiting` at the
    // host's network client.
    void connect_network();
    // Whether a room's state can be taken in: the seat, the board's cells and codes, the
    // colours and the lists of cells all in range. An empty state (a room waiting for a
    // player) is taken as it is.
    static bool valid_room_state(const QString &kind, const nlohmann::json &room, const nlohmann::json &state);
    int own_seat() const;
    bool own_seat_ready() const;
    bool room_playing() const;
    bool opponent_here() const;
    // "ready" for the next round, once the game has an outcome and this seat has not asked.
    void _send_ready();

    // --- chess and draughts panels and dialogs (table_game_panels.cpp) ---
    void _confirm_score_reset();
    void _confirm_restart();
    void _restart();
    void _promotion(nlohmann::json path);
    void place_result();
    void refresh_scores();
    void _show_board_help();
    // A line of the rules dialogs: a toolbar icon ("" for none) beside a bold name over a muted text.
    struct HelpLine {
        const char *icon, *name, *text;
    };
    void _add_help_lines(Modal *dialog, const HelpLine *lines, size_t count);

    bool built() const { return built_; }
    bool solved() const;
    int filled_cells() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The result overlay follows the board's size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // table_game_build.cpp
    void build();
    void build_banner();
    void build_sudoku_controls();
    void build_header_buttons();
    void apply_layout();
    void refresh_sudoku(bool available);
    void refresh_board_game(bool available);
    // table_game_save.cpp
    bool open_saved_sudoku();
    // table_game_board.cpp
    bool open_saved_board();
    bool save_board_game();
    void award_chess_win();
    // table_game_panels.cpp
    void build_score_panel();
    void build_result();
    void refresh_result();
    bool save_sudoku(bool account);
    // table_game_online.cpp
    void refresh_online();
    void refresh_online_scores();
    bool save_online_time();
    void storage_failed();
    // table_game_help.cpp
    void ask(const QString &name, const QString &title, const QString &text, const QString &action,
             std::function<void()> confirmed);

    void poll_on();
    void poll_off();
    void apply_job_result(const QString &name, const nlohmann::json &result);

    bool built_ = false;
    bool help_paused_ = false;
    int poll_subscription_ = 0;
    QTimer poll_timer_;
};
