#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class NutsBoard;
class NutsStore;
class TableToolkit;

// The nuts-and-bolts screen: owns the state as dealt (`origin`), the state in
// play, the last 100 states before each move and the selection; turns taps on
// bolts into moves, keeps the clock of the timer mode and alone talks to the
// store, saving after every change.
//
// The clock counts only in the timer mode, after the first move, while the
// game runs, the window has the focus and the rules are closed; time in those
// pauses is dropped, never counted later.
class NutsGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit NutsGame(QWidget *parent = nullptr);
    ~NutsGame() override;

    nlohmann::json state;    // null before start
    nlohmann::json origin;
    nlohmann::json history = nlohmann::json::array();
    int selected = -1;
    bool help_open = false;
    bool background = false;
    qint64 stamp = 0;
    bool warning = false;

    QPointer<NutsBoard> board;
    QPointer<QLabel> status, detail;
    QPointer<QPushButton> result_button, undo_button;
    std::unique_ptr<TableToolkit> helper;
    QTimer ticker;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    // The view calls these.
    void select(int index);
    void refresh();

    void initial();
    void new_round();
    void reset_game();
    void undo();
    void show_help();
    void tick();
    void account();
    void focus_changed(bool has_focus);

    // A monotonic clock in milliseconds; tests may replace it.
    std::function<qint64()> now;

private:
    void build();
    void place_result_button();
    bool resume();
    NutsStore *store() const;
    QString outcome() const;
    int actions() const;
    void restart_now();

    QElapsedTimer clock_;
};
