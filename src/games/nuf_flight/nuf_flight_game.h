#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <memory>

class NufFlightBoard;
class QLabel;
class QPushButton;
class TableToolkit;

// The flight screen: owns the running flight, steps it at a fixed rate from
// the window's frames, and keeps the best score of each level in the score
// file. The flight itself lives in the host's `nuf_flight_session` while the
// program runs, so a rebuild of the window brings it back, paused.
class NufFlightGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit NufFlightGame(QWidget *parent = nullptr);
    ~NufFlightGame() override;

    static constexpr const char *SCORE_FILE = "nuf-flight.cfg";

    nlohmann::json state;
    int level = 1;
    int best = 0;
    bool paused = false;
    double accumulator = 0;
    double wing_phase = 0;
    bool warned = false;   // the storage notice was shown on this screen

    QPointer<NufFlightBoard> board;
    QPointer<QLabel> score_label, best_label;
    QPointer<QPushButton> pause_button;
    std::unique_ptr<TableToolkit> helper;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    bool running() const;
    void flap();
    void restart();
    void toggle_pause();
    void refresh();
    void show_help();
    // One frame of `seconds`, as the window's frame driver calls it.
    void frame(double seconds);

    // The best of `level` in a score file's text: its own key, else the old
    // shared "best", else 0.
    static int best_from_file(const QString &path, int level);
    // Merges `best` of `level` into the file, keeping every other key.
    static bool write_best(const QString &path, int level, int best);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    bool test_mode() const;
};
