#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <deque>
#include <memory>

class MergeBoard;
class MergeStore;
class QLabel;
class QPushButton;
class TableToolkit;

// The drop-and-merge screen: owns the rules state, its undo history, the state
// the game began with and the game's id, hands each drop's frames to its board
// and alone talks to the merge store. A game is stored after every drop, undo
// and restart; a full field ends it and marks its statistics row complete.
class MergeGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    static constexpr int HISTORY = 100;   // undo steps kept

    explicit MergeGame(QWidget *parent = nullptr);
    ~MergeGame() override;

    nlohmann::json state;     // the rules' state; null before start
    std::deque<nlohmann::json> history;   // the state before each drop, oldest first
    nlohmann::json origin;    // the state the game began with, for restart
    std::unique_ptr<TableToolkit> helper;
    QPointer<MergeBoard> board;
    QPointer<QLabel> status, detail;
    QPointer<QPushButton> undo_button, result;
    bool warning = false;     // a failed save has been reported
    QString bonus_message;    // the last drop's bonus and chain

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    // The board's click on a column comes here.
    void drop(int column);
    // The board calls this once the last frame of a drop has been shown.
    void refresh();
    void initial();
    void undo();
    void reset_game();
    void new_round();
    void show_help();
    bool help_open() const;
    bool over() const;

private:
    void build();
    void place_result();
    // The saved game of `resume_id`, when every state in it is one these rules can play.
    bool resume();
    MergeStore *store() const;
    int actions() const;
};
