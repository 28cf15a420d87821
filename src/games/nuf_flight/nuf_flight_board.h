#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class NufFlightGame;
class QPushButton;

// The flight's field: sky, clouds, columns and the bird, drawn from its
// screen's state every frame. A press anywhere on it flaps; it never changes
// the state itself.
class NufFlightBoard : public QWidget {
    Q_OBJECT
public:
    explicit NufFlightBoard(NufFlightGame *screen, QWidget *parent = nullptr);

    QPointer<NufFlightGame> game;
    // The primary button over the field, placed again at every resize.
    QPointer<QPushButton> overlay;

    // The field inside the board: the board inset by 6 px.
    QRectF field() const;
    void place_overlay();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
