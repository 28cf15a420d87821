#pragma once

#include <QString>
#include <QWidget>

class FrameDriver;
class QPainter;

// A tiny picture of the draughts play layer: a white or black man, a die, or a
// spinning arc while something is being worked out. It never takes the mouse,
// so a button under it stays clickable, and only a visible spinner runs per frame.
class Glyph : public QWidget {
    Q_OBJECT
public:
    explicit Glyph(QWidget *parent = nullptr, FrameDriver *frames = nullptr);
    ~Glyph() override;

    QString kind = QStringLiteral("white"); // "white", "black", "dice" or "spinner"
    double angle = 0;                       // the spinner's start angle, radians

    // One frame of the spinner: 5 radians per second.
    void advance(double seconds);
    bool running() const { return subscription_ != 0; }

    // A draughts man (code 1 or -1) or king (2 or -2) at `centre`, radius
    // 0.35 * unit: the board and the glyph draw the same piece.
    static void paint_man(QPainter &p, int piece, const QPointF &centre, double unit);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stop();

    FrameDriver *frames_ = nullptr;
    int subscription_ = 0;
};
