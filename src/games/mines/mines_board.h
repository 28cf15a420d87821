#pragma once

#include "games/mines/mines_world.h"

#include <QPointF>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class MinesGame;
class QTouchEvent;

// Shows its screen's minesweeper world through a camera that pans and zooms,
// and turns presses into moves on the screen. It reads the screen's world,
// `paused` and `hit_until`, and never changes the world itself.
//
// Camera: `center` is the world point (in cells) at the middle of the control;
// a cell is `unit()` pixels wide. A long press (450 ms or more, measured at the
// release) and the right button ask for the alternate move, a flag.
class MinesBoard : public QWidget {
    Q_OBJECT
public:
    explicit MinesBoard(MinesGame *screen, QWidget *parent = nullptr);

    static constexpr double MIN_ZOOM = 0.6;
    static constexpr double MAX_ZOOM = 2.2;
    static constexpr qint64 LONG_PRESS_MS = 450;
    static constexpr double FINGER_SLOP = 8.0;
    static constexpr double MOUSE_SLOP = 5.0;
    static constexpr double WHEEL_FACTOR = 1.12;

    QPointer<MinesGame> game;
    QPointF center{4.5, 4.5};
    double zoom = 1.0;

    // Press state.
    bool down = false;
    bool dragging = false;
    QPointF press;
    QPointF origin;
    qint64 pressed_time = 0;
    // Fingers in the order they went down, with their last points.
    std::vector<std::pair<int, QPointF>> touches;
    bool pinching = false;
    double pinch_distance = 0.0;
    std::optional<MinesWorld::Cell> hover;

    double unit() const;
    MinesWorld::Cell cell_at(QPointF point) const;
    QPointF screen(QPointF position) const;
    void set_zoom(double value, QPointF anchor);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool paused() const;
    void choose(MinesWorld::Cell cell, bool alternate);
    void pan_to(QPointF point, double slop);
    void touch(QTouchEvent *event);
    double earliest_distance() const;
    QPointF earliest_midpoint() const;
    const QStaticText &clue_text(int clue, int pixels);

    int wheel_rest_ = 0;
    int clue_pixels_ = 0;
    QStaticText clue_texts_[9];
};
