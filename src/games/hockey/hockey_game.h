#pragma once

#include "app/catalogue/game_screen.h"
#include "games/hockey/hockey_feed.h"
#include "games/hockey/hockey_rules.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class HockeyBoard;
class NetworkClient;
class QLabel;
class QPushButton;
class SeriesStore;
class TableToolkit;

// The air-hockey screen. Alone and at one device it owns the match and runs the
// rules at a fixed 120 ticks a second from the frame time, with the computer
// playing seat 1 in solo; online it follows the server's snapshots instead.
// It alone talks to the hockey store: a running match is saved every 3 s of
// play, a finished one recorded.
class HockeyGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    using Vec = HockeyRules::Vec;
    static constexpr double TICK = 1.0 / 120.0;
    static constexpr double LONGEST_FRAME = 0.1;
    static constexpr double SAVE_EVERY = 3.0;

    explicit HockeyGame(QWidget *parent = nullptr);
    ~HockeyGame() override;

    int difficulty = 1;
    nlohmann::json state;     // the match; null before start
    nlohmann::json visual;    // {"puck", "paddles", "velocity"} as drawn
    nlohmann::json previous;  // {"puck", "paddles", "score"} before the last tick
    double accumulator = 0, save_left = 0, send_left = 0;
    HockeyFeed feed;          // online: the round followed, the snapshot buffer, the render clock
    Vec target{0.5, 1.43};
    double bot_left = 0;
    Vec bot_aim{0.5, 0.27};
    Vec bot_velocity{0, 0};
    bool help_open = false, suspended = false;
    bool save_warning = false;   // the failed save before a new match was reported
    int frame_id = 0;            // the frame driver's subscription
    // Milliseconds since some start; tests set their own.
    std::function<qint64()> clock;

    QPointer<HockeyBoard> board;
    QPointer<QLabel> score_label, info_label;
    QPointer<QPushButton> new_game_button;
    std::unique_ptr<TableToolkit> helper;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    // Online: a new round of the room adopts its first state, then the latest snapshot.
    void update_network() override;
    // One realtime message for the room {"id", "round", ...}; the client's
    // `realtime_changed` brings its room and its latest message here.
    void receive_snapshot(const nlohmann::json &room, const nlohmann::json &message);

    int my_seat() const;
    bool flipped() const;
    bool can_control() const;
    void move_paddle(int seat, Vec point);
    QString overlay() const;

    // One frame of `dt` seconds: the fixed-step loop, the blend, the periodic save.
    void frame(double dt);
    // Online drawing between snapshots: the puck from the buffer, the own paddle
    // ahead toward `target`, the other one eased toward the server's.
    void online_frame(double dt);
    void bot_tick();
    void initial();
    void new_round();
    void show_help();
    void refresh();
    void set_suspended(bool on);
    // After a pause the puck waits again while the paddles may move.
    void raise_countdown();

private:
    void build();
    bool resume();
    SeriesStore *store() const;
    bool blocked() const;
    // Online: the window's client, the subscription to its snapshots, the presence the
    // client reports and the paddle target it sends.
    NetworkClient *net() const;
    void follow_network();
    void tell_network(double dt);
    bool asked_next_round() const;
    void fill_visual(double blend);
    qint64 now() const;
};
