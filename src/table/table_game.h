#pragma once

#include "app/catalogue/game_screen.h"
#include "table/table_board_source.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <functional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class LocalStore;
class SeriesStore;
class SudokuStore;
class TableBoard;
class BoxWidget;

// The table screen of sudoku, chess and Russian draughts ("TableGame" on the
// play page): header, status banner, board and controls; it keeps the state,
// hands every change to the rules and saves through the stores.
//
// Split by concern: table_game_build.cpp (build, layout, refresh),
// table_game_sudoku.cpp (input and sudoku play), table_game_save.cpp (time,
// saving, resuming), table_game_help.cpp (dialogs).
class TableGame : public QWidget, public GameScreen, public TableBoardSource {
    Q_OBJECT
public:
    explicit TableGame(QWidget *parent = nullptr);
    ~TableGame() override;

    // --- GameScreen ---
    bool save_progress(bool account = true) override;
    void start() override;
    void stop() override;

    // --- TableBoardSource ---
    QString game_kind() const override { return kind; }
    bool flipped() const override { return false; }
    bool can_act() const override;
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

    // Fields the background jobs, board-game saving and online play fill in;
    // sudoku generation runs in place until the worker takes it over.
    QString job;
    bool engine_background = false;
    QString engine_failure;
    qint64 ai_earliest_move_ms = 0;
    bool completion_recorded = false;
    nlohmann::json checkers_scores = nlohmann::json::object();
    qint64 revision = -1;
    QString online_clock_id;

    // The monotonic millisecond clock; tests put their own here.
    std::function<qint64()> now;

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
    void _show_help();

    // A new round or saved-game id: 16 bytes from the system's secure source, as hex.
    static QString new_puzzle_id();
    // Whether a stored sudoku record can be resumed as a whole.
    static bool valid_sudoku(const nlohmann::json &state);

    bool built() const { return built_; }
    bool solved() const;
    int filled_cells() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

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
    bool save_sudoku(bool account);
    void storage_failed();
    // table_game_help.cpp
    void ask(const QString &name, const QString &title, const QString &text, const QString &action,
             std::function<void()> confirmed);

    bool built_ = false;
    bool help_paused_ = false;
};
