#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>

class NufetsGame;
class QPainter;

// The playing field: the forest, four branches that sag on a spring under their
// load with a plaque and a meter each, eight seats and the tray with the next
// bird. It draws its screen's state, turns taps and drags into the screen's
// `place` and never changes the state itself.
class NufetsBoard : public QWidget {
    Q_OBJECT
public:
    explicit NufetsBoard(NufetsGame *screen, QWidget *parent = nullptr);

    // Draws every label's font once with the characters the labels use, and
    // each kind of shape and picture a frame draws, so the first frame finds
    // the fonts opened, their glyphs rasterised and the painter's paths ready:
    // in a fresh program that costs more than a whole frame. Only the first
    // call draws.
    static void prepare_painting();

    static constexpr double FLIGHT = 0.7;          // seconds of a landing
    static constexpr double FLIGHT_REDUCED = 0.12;  // the same with reduced motion
    static constexpr double STIFFNESS = 30.0;
    static constexpr double DAMPING = 5.0;
    static constexpr double TILT = 0.09;            // radians per unit of load ratio
    static constexpr double KICK = 0.24;            // speed a landing gives its branch

    QPointer<NufetsGame> game;
    std::array<double, 4> angles{}, speeds{}, meter_values{};
    double elapsed = 0.0;
    int selected = -1;
    bool dragging = false;
    QPointF drag_origin;
    bool drag_moved = false;
    int finger = -1;
    QPointF pointer;
    int hover = -1;
    double flight = 0.0;
    QPointF fly_from;
    int fly_slot = -1;

    // Whether the pictures are in; until then the board shows its loading look
    // and looks again every few milliseconds.
    bool pictures_in() const;

    void reset_motion();
    void animate(int slot, QPointF start);
    // One frame of animation time: the flight, the spring and the meters.
    void advance(double frame_seconds);

    // Geometry in board pixels, y down.
    QRectF area() const;
    double tree_height() const;
    static int side(int branch);
    QRectF forest_source() const;
    QPointF pivot(int branch) const;
    double limb_width(int branch) const;
    double limb_height(int branch) const;
    QPointF foot(int slot) const;
    double nuf_width(int type) const;
    QRectF tray() const;
    // The load plaque of a branch drawn at `angle`, and the angle its load settles at.
    QRectF plaque(int branch, double angle) const;
    double rest_angle(int branch) const;
    QPointF next_feet() const;
    int hit(QPointF point) const;

    // The pointer's part, so a drag reads the same in tests as under a finger.
    void begin(QPointF point);
    void track_pointer(QPointF point);
    void finish(QPointF point);
    // Whether placing the selected (or next) bird on `slot` would wake the birds.
    bool would_wake(int slot) const;
    bool reduced_motion() const;
    double flight_duration() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool input_blocked() const;
    bool frozen() const;
    void wait_for_pictures();
    void draw_branches(QPainter &p) const;
    void draw_seats(QPainter &p) const;
    void draw_tray(QPainter &p) const;
    void draw_moving(QPainter &p) const;
    QSizeF picture_size() const;
    // Before the first frame at a size: the reductions it draws, and with
    // `backdrop` the forest drawn at the board's size, made side by side.
    void prepare_pictures(qreal dpr, bool backdrop);

    QImage backdrop_;   // the forest as drawn at the board's size
    QSize prepared_;    // the device pixels prepare_pictures() last ran for
};
