#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class NumberGame;

// Draws the field of its screen inside the screen's scroll area, only the rows
// in view, and turns taps into `choose_cell`. A drag scrolls the field instead.
// It reads the screen's state and never changes it.
class NumberBoard : public QWidget {
    Q_OBJECT
public:
    explicit NumberBoard(NumberGame *screen, QWidget *parent = nullptr);

    // A release farther than this from its press is a drag, not a tap.
    static constexpr int TAP_SLOP = 8;

    QPointer<NumberGame> game;
    int hovered = -1;
    QPoint press_point;
    bool dragging = false;
    bool pressed = false;

    // Side of one cell; the grid starts 1 px from the left and top edges.
    double cell_size() const;
    // -1 left of or above the grid or past its ninth column, else row × 9 + column.
    int cell_at(QPoint point) const;
    // The rows drawn for a view starting at `offset` and `height` pixels tall:
    // [first, last).
    std::pair<int, int> visible_rows(int offset, int height) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rows() const;
    // The scroll area's offset and visible height, or the whole board.
    std::pair<int, int> view() const;
};
