#pragma once

#include <nlohmann/json.hpp>

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class TrafficGame;
class QTouchEvent;

// The road of the lane-changing game: draws its screen's `visual` race with the
// vehicle sprite sheets, and carries the virtual joystick whose sideways pushes
// ask for lane changes (`lane_requested`) and whose vertical position the screen
// reads as the throttle. It never changes the race itself.
class TrafficBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int FRAME = 96, COLUMNS = 6, FRAMES = 24;
    static constexpr double STICK_RADIUS = 45, KNOB_TRAVEL = 31;
    static constexpr double ARM_AT = 0.58, REARM_AT = 0.24;
    static constexpr int NOBODY = -2, MOUSE = -1;   // holders of the stick; touches use their id
    // The vehicle keys with sheets "drive", "left" and "right"; the police car's
    // sheets are "drive-lights", "left-lights" and "right-lights".
    static const QStringList VEHICLE_KEYS;
    static const QStringList MOTIONS;

    // Which sheet and frame a vehicle shows: the drive loop at 20 frames a second
    // of `phase`, or the lane-change sheet toward `target` while it is on its way.
    struct Sprite {
        QString motion;
        int frame = 0;
    };
    static Sprite sprite_frame(double phase, double current, double target, bool turns = true);
    // "traffic/vehicles/KEY/MOTION.png" in the read-only data folder.
    static QString sheet_path(const QString &key, const QString &motion);

    explicit TrafficBoard(TrafficGame *screen, QWidget *parent = nullptr);
    ~TrafficBoard() override;

    QPointer<TrafficGame> game;
    QHash<QString, QImage> sheets;   // "key/motion" → sheet
    QPointF stick;                   // length ≤ 1, x right, y down
    int holder = NOBODY;
    QPointF origin;
    bool lane_armed = true;
    QImage road_layer;   // kept from frame to frame while its size holds
    // Whether the road may be drawn on a pool thread (the same pixels as drawn in
    // place, in a fraction of the time); tests turn it off to have the other.
    bool road_on_pool = true;

    QRectF road_rect() const;
    double verge() const;
    double lane_width() const;
    double vehicle_side() const;

    // The pointer's part, so tests drive it as a finger would.
    void press(QPointF at, int who);
    void drag(QPointF at, int who);
    void release(int who);
    void reset_stick();

    void paint(QPainter &p);
    // Whether the sprite sheets are in; the first board of a run gets them from a
    // worker thread a moment after it is made. wait_for_sheets blocks until then.
    bool sheets_loaded() const;
    void wait_for_sheets();

signals:
    void lane_requested(int direction);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void touch(QTouchEvent *event);
    // While the race is held or over the stick does nothing.
    bool stick_blocked() const;
    void load_sheets();
    void draw_road(QPainter &p, const nlohmann::json &visual) const;
    // The road drawn into `road_layer` on one of Qt's pool threads and copied onto
    // `p`; false, with nothing drawn, where the copy would not match the road drawn
    // on `p` itself pixel for pixel.
    bool draw_road_apart(QPainter &p, const nlohmann::json &visual);
    void draw_vehicle(QPainter &p, const QString &key, double x, double y, double phase, double current,
                      double target, bool turns) const;
    void draw_joystick(QPainter &p) const;
};
