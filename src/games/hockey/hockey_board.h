#pragma once

#include "games/hockey/hockey_rules.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class HockeyGame;
class QTouchEvent;

// The air-hockey rink: draws the match its screen holds (markings, goals, the
// puck's trail, paddles, puck and the badge), maps rink units to the screen and
// back (turned by half a turn for the second online seat), turns fingers and
// real mouse motion into paddle targets on the screen and hides the cursor over
// the rink. It keeps no match state of its own and never changes the state.
class HockeyBoard : public QWidget {
    Q_OBJECT
public:
    using Vec = HockeyRules::Vec;
    static const QColor CYAN;
    static const QColor CORAL;

    explicit HockeyBoard(HockeyGame *screen, QWidget *parent = nullptr);
    ~HockeyBoard() override;

    QPointer<HockeyGame> game;
    QHash<int, int> touches;   // finger id → seat
    double wind_phase = 0;
    QString last_drawn;        // what the last drawing showed, to skip idle repaints
    bool cursor_hidden = false;
    Qt::CursorShape previous_mouse_mode = Qt::ArrowCursor;
    int paints = 0;            // drawings so far, for the idle check

    QRectF rink() const;
    QPointF point(Vec p) const;
    Vec world(QPointF screen) const;
    void set_cursor_hidden(bool hidden);

    // One frame: the trail's phase, the cursor, and a repaint only on change.
    void frame(double dt);
    bool trail_shown() const;
    // What a drawing of the current moment would show.
    QString drawn_key() const;

    void paint(QPainter &p);

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void touch(QTouchEvent *event);
    void draw_rink(QPainter &p, const QRectF &r) const;
    void draw_trail(QPainter &p, double w) const;
    void draw_paddle(QPainter &p, QPointF c, double w, const QColor &colour) const;
    void draw_badge(QPainter &p, const QRectF &r, const QString &text) const;
};
