#pragma once

#include <QPointF>
#include <QWidget>

class NonogramGame;

// The small on-screen stick that pans an enlarged board: pushed to a side,
// the view travels that way at up to 360 px a second. At rest it does nothing
// per frame.
class NonogramJoystick : public QWidget {
    Q_OBJECT
public:
    explicit NonogramJoystick(NonogramGame *screen, QWidget *parent = nullptr);
    ~NonogramJoystick() override;

    NonogramGame *game = nullptr;
    int pointer = -2;   // -2 nobody, -1 the mouse, 0 and up a touch point
    QPointF direction;
    QPointF knob;

    void press(QPointF at, int who);
    void release();
    void update_direction(QPointF at);
    // One frame of `dt` seconds: pans the board and eases the knob.
    void step(double dt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start_frames();
    int tick_ = 0;
};
