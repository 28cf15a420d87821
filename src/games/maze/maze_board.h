#pragma once

#include <nlohmann/json.hpp>

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>

class MazeGame;

// Draws its screen's maze and turns swipes, drags and keys into steps on the
// screen. It reads the screen's state and never changes it.
class MazeBoard : public QWidget {
    Q_OBJECT
public:
    explicit MazeBoard(MazeGame *screen, QWidget *parent = nullptr);

    QPointer<MazeGame> game;
    QPointF press_position;   // where the current swipe is measured from
    bool dragging = false;    // a press is held

    // A swipe shorter than this does nothing; a held drag steps each time it
    // gets this far from where the last step was measured.
    static constexpr double MIN_SWIPE = 12.0;
    static constexpr double DRAG_STEP = 34.0;
    // The hard level's view: a square window of cells around the player, and
    // the Manhattan distance within which unvisited cells are lit.
    static constexpr int WINDOW = 11;
    static constexpr int SIGHT = 5;

    // The step a swipe by `delta` asks for, or -1. The longer component wins;
    // a tie goes vertical.
    static int swipe_direction(QPointF delta);
    // The step a key asks for (arrows and WASD), or -1.
    static int key_direction(int key);

    // The pointer's part, each answering the step it asks for (or -1), so a
    // drag reads the same in tests as under a finger.
    int press(QPointF at);
    int motion(QPointF at);
    int release(QPointF at);

    // Which part of `state` is drawn: its cells shown across and down, and the
    // top-left shown cell.
    static QSize shown(const nlohmann::json &state);
    static QPoint window_origin(const nlohmann::json &state);
    // False for a cell the hard level keeps dark: far from the player and never visited.
    static bool lit(const nlohmann::json &state, int x, int y);
    // Side of one cell in pixels on a board of `board` pixels.
    static int cell_size(QSize board, QSize shown_cells);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(int direction);
};
