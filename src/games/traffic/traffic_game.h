#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TableToolkit;
class TrafficBoard;

// The lane-changing screen. Alone it owns the race and steps it 30 times a second
// from the window's frames; online it draws the snapshots the server sends and
// only sends its lane and throttle, 20 times a second. Nothing of a race is stored.
class TrafficGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    static constexpr double STEP = 1.0 / 30.0;
    static constexpr double LONGEST_FRAME = 0.1;
    static constexpr double SEND_EVERY = 0.05;
    static constexpr double STICK_DEAD = 0.08;

    explicit TrafficGame(QWidget *parent = nullptr);
    ~TrafficGame() override;

    nlohmann::json state;    // the race; null before the first one
    nlohmann::json visual;   // what the road draws: a copy of `state`
    double accumulator = 0, send_left = 0;
    long long online_round = -1;
    int target_lane = 2;
    bool help_open = false;
    QSet<int> held_keys;     // the throttle keys held down
    int frame_id = 0;        // the frame driver's subscription

    QPointer<TrafficBoard> road;
    QPointer<QLabel> status_label, detail_label;
    QPointer<QPushButton> pause_button;
    std::unique_ptr<TableToolkit> helper;

    void start() override;
    void stop() override;
    bool loading() const override;
    bool save_progress(bool notify = true) override;
    void update_network() override;
    void receive_snapshot();

    bool online() const { return mode == QLatin1String("online"); }
    int my_seat() const;
    // The record of the own seat in `visual`, empty when there is none.
    nlohmann::json my_player() const;
    // −1 brake .. 1 gas, from the held keys or the stick once it is pushed far enough.
    double throttle() const;

    void frame(double dt);
    void change_lane(int direction);
    void toggle_pause();
    void new_race();
    void show_help();
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void build();
    void show_race();
};
