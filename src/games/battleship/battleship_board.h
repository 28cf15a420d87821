#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <vector>

class BattleshipGame;

// The 10 x 10 grid of the battleship screen: draws the field its screen shows,
// the placement preview, the aim and the short shot effects, and turns presses
// into calls on the screen. It keeps no game state of its own.
class BattleshipBoard : public QWidget {
    Q_OBJECT
public:
    explicit BattleshipBoard(BattleshipGame *screen, QWidget *parent = nullptr);

    static constexpr double EFFECT_DURATION = 0.48;
    static constexpr int MAX_EFFECTS = 8;

    struct Effect {
        int cell;
        bool hit;
        bool own;   // drawn on the own field
        double elapsed;
    };

    QPointer<BattleshipGame> game;
    int hover = -1;
    std::vector<Effect> effects;

    void animate_shot(int cell, const QString &result, bool on_own);
    void clear_effects();
    QRectF square() const;
    int cell_at(QPointF point) const;
    // One frame of the effects; the screen's clock calls it.
    void advance(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paint_effect(class QPainter &p, const Effect &e, double unit) const;
};
