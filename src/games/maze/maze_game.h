#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <memory>

class MazeBoard;
class QLabel;
class SeriesStore;
class TableToolkit;

// The maze screen: owns the maze state and its id, moves the player through
// the rules, and alone talks to the maze store. A maze is stored after every
// step and recorded once as a won round when the exit is reached.
class MazeGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    // Draws the pad's arrows once in their font: the app's typefaces have no
    // arrows, and finding the face that has them costs the first frame more
    // than drawing it. Only the first call draws.
    static void prepare_pad();

    explicit MazeGame(QWidget *parent = nullptr);
    ~MazeGame() override;

    nlohmann::json state;   // the maze state of the rules; null before start
    QPointer<MazeBoard> board;
    QPointer<QLabel> status, caption;
    std::unique_ptr<TableToolkit> helper;
    bool help_open = false;
    bool warning = false;   // a failed save has been reported

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    // The arrow pad, the keys and swipes come here.
    void step(int direction);
    void initial();
    void refresh();
    void confirm_reset();
    void new_round();
    void show_help();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void build_pad();
    // The saved maze of `resume_id`, when it is one these rules can play.
    bool resume();
    SeriesStore *store() const;
    int level() const;
    bool solved() const;
};
