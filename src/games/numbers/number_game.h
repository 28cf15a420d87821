#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class NetworkClient;
class NumberBoard;
class NumberStore;
class QLabel;
class QPushButton;
class QScrollArea;
class TableToolkit;

// The number-matches screen. Alone it owns the state, the undo history and the
// game's id, applies every action through the rules and saves after each one.
// Online the room holds the state: the screen sends each action as a room
// command and shows the state that comes back.
class NumberGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit NumberGame(QWidget *parent = nullptr);
    ~NumberGame() override;

    static constexpr int ERROR_MS = 550;

    nlohmann::json state;                          // null until a game is loaded or received
    nlohmann::json history = nlohmann::json::array();   // earlier states, oldest first
    int64_t selected = -1;
    std::vector<int64_t> hint_ids, errors;
    nlohmann::json cached_pair = nlohmann::json::array();
    int64_t cached_epoch = -1;
    bool warning = false;   // the storage notice has been shown
    bool help_open = false;
    // Runs `callback` after `ms` milliseconds; tests run the waits by hand.
    std::function<void(int ms, std::function<void()> callback)> later;

    std::unique_ptr<TableToolkit> helper;
    QPointer<NumberBoard> board;
    QPointer<QScrollArea> scroll;
    QPointer<QLabel> status, detail;
    QPointer<QPushButton> reset_button, help_button, new_button, result_button, undo_button, hint_button, add_button;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    void update_network() override;

    void initial();
    bool available() const;
    void choose_cell(int i);
    void action(const nlohmann::json &value);
    void add();
    void show_hint();
    void undo();
    void reset_game();
    void new_round();
    void consent();
    void refresh();
    void _fit_board();
    void show_help();

    bool online() const;
    NetworkClient *network() const;
    // The client's room when it is one of this game, else an empty object.
    const nlohmann::json &room() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void build_toolbar();
    bool resume();
    void clear_marks();
    void scroll_to(int y, bool next_frame);
    void refresh_online();
    NumberStore *store() const;
    int64_t error_token_ = 0;
};
