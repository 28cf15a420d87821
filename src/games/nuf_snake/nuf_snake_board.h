#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class NufSnakeGame;
class QPushButton;

// The snake's field: the checkered grid, the golden bird and the chain, which
// glides from its cells before the last step to the cells after it. Swipes by
// touch steer; the board never changes the state itself.
class NufSnakeBoard : public QWidget {
    Q_OBJECT
public:
    explicit NufSnakeBoard(NufSnakeGame *screen, QWidget *parent = nullptr);

    static constexpr double SWIPE = 22.0;

    QPointer<NufSnakeGame> game;
    QPointer<QPushButton> overlay;
    bool tracking = false;
    QPointF remembered;

    // Side of one cell in whole pixels on a board of `size`.
    static int cell_size(QSizeF size);
    // The 12 x 16 grid, centred in the board.
    QRectF field() const;
    void place_overlay();

    // The finger's part, kept apart from Qt's events so a swipe reads the same in tests.
    void touch_press(QPointF at);
    void touch_move(QPointF at);
    void touch_release(QPointF at);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Presses on the field stop here rather than reaching the screen behind it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
