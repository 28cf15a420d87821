#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <memory>

class NufSnakeBoard;
class QLabel;
class QPushButton;
class TableToolkit;

// The snake screen: owns the running chain, steps it on its own interval from
// the window's frames (never more than one step a frame) and keeps the best
// score in the score file. The game lives in the host's `nuf_snake_session`
// while the program runs, so leaving and coming back continues it, paused.
class NufSnakeGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit NufSnakeGame(QWidget *parent = nullptr);
    ~NufSnakeGame() override;

    static constexpr const char *SCORE_FILE = "nuf-snake.cfg";

    nlohmann::json state;
    nlohmann::json previous = nlohmann::json::array();   // the body before the last step
    double accumulator = 0;
    bool paused = false;
    int best = 0;
    bool warned = false;   // the storage notice was shown on this screen

    QPointer<NufSnakeBoard> board;
    QPointer<QLabel> chain_label, score_label, best_label;
    QPointer<QPushButton> pause_button;
    std::unique_ptr<TableToolkit> helper;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    bool running() const;
    void steer(int dx, int dy);
    void activate();
    void restart();
    void toggle_pause();
    void refresh();
    void show_help();
    void frame(double seconds);
    // How far the drawing has glided from `previous` to the body, 0..1.
    double progress() const;

    static int best_from_file(const QString &path);
    static bool write_best(const QString &path, int best);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void build_pad();
    bool test_mode() const;
    bool help_open() const;
};
