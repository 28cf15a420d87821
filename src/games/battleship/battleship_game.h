#pragma once

#include "app/catalogue/game_screen.h"
#include "games/battleship/battleship_rules.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BattleshipBoard;
class NetworkClient;
class QLabel;
class QPushButton;
class SeriesStore;
class TableToolkit;

// The screen's sense of time: one-shot waits and per-frame updates. The window
// runs it on Qt timers and the frame driver; tests run it by hand.
class BattleshipClock {
public:
    virtual ~BattleshipClock() = default;
    virtual void after(double seconds, std::function<void()> callback) = 0;
    // Per-frame updates of `seconds` each go to `on_frame` while on.
    virtual void frames(bool on) = 0;
    std::function<void(double)> on_frame;
};

// The battleship screen: placement, then alternating fire against the computer,
// saved after every shot. Online it mirrors the room's state and sends the
// fleet, the shots and "ready" for the next round.
class BattleshipGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit BattleshipGame(QWidget *parent = nullptr);
    ~BattleshipGame() override;

    // Makes the clock of each new screen; empty: the window's own timers.
    static std::function<std::unique_ptr<BattleshipClock>(BattleshipGame *)> clock_maker;

    static constexpr double SHOT_PREVIEW_SECONDS = 1.2;
    static constexpr double FIELD_SWITCH_DELAY = 0.5;
    static constexpr double AI_DELAY = 0.55;

    nlohmann::json state;
    BattleshipRules::Fleet draft;
    int selected_ship = 0;
    bool vertical = false;
    bool own = false;
    double preview_left = 0, switch_left = 0;
    std::vector<nlohmann::json> pending_effects;
    int observed_turn = -1, observed_actions = -1;
    bool help_open = false, ai_waiting = false;
    int epoch = 0;
    bool warning = false;   // the failed save has been reported
    bool in_tree = false;

    std::unique_ptr<BattleshipClock> clock;
    std::unique_ptr<TableToolkit> helper;
    QPointer<BattleshipBoard> board;
    QPointer<QLabel> status, detail, fleet_line;
    QPointer<QWidget> switch_row, placement_panel;
    QPointer<QPushButton> enemy_button, own_button, rotate_button, random_button, clear_button, battle_button, result_button;
    QPushButton *ship_buttons[4] = {};

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    void update_network() override;

    // Read by the board.
    int seat() const;
    bool placing() const;
    bool can_fire() const;
    BattleshipRules::Fleet visible_fleet() const;
    std::vector<int> visible_shots() const;
    std::vector<int> hit_cells() const;
    void cell_clicked(int cell);
    void rotate();

    void select_length(int length);
    void randomize();
    void clear_draft();
    void battle();
    void select_field(bool own_field);
    void initial();
    void new_round();
    void refresh();
    void show_help();
    void schedule_ai();
    // One frame of the field switching; the clock calls it.
    void frame(double seconds);

private:
    void build();
    void build_placement(class QBoxLayout *column);
    bool resume();
    void follow_opponent_turn();
    void reset_preview();
    void run_frames();
    void ai_fire(int noted_epoch);
    void fire(int cell);
    void style_switch();
    bool online() const;
    // Online: the window's client, and whether a command may go out now.
    NetworkClient *net() const;
    bool may_send() const;
    bool asked_next_round() const;
    bool over() const;
    bool both_ready() const;
    SeriesStore *store() const;
};
