#pragma once

#include "games/tower/tower_art.h"

#include <nlohmann/json.hpp>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class FrameDriver;
class TowerGame;

// The play area of the tower: the night town, the tower, the claw with the
// next floor, falling floors and the collapse, and on demand the physics
// diagram. It drives the game's time: every frame it sways the tower, runs the
// drop and collapse and moves the claw through the rules. The sway is part of
// the game, not only of the picture: it shifts where the top floor stands and
// where a released floor lands.
//
// It reads its screen's state and changes it only through the rules' own
// advance and commit_drop; everything else goes back to the screen.
class TowerBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int FLOOR_STEP = 35;
    static constexpr int FLOOR_HEIGHT = 37;
    static constexpr int SIDE = 12;
    static constexpr double COLLAPSE_SECONDS = 1.35;
    static constexpr double DROP_RATE = 1.55;

    explicit TowerBoard(TowerGame *screen, QWidget *parent = nullptr);

    QPointer<TowerGame> game;
    bool dropping = false;
    double progress = 0;
    nlohmann::json pending;
    bool collapsing = false;
    double collapse_progress = 0;
    int collapse_direction = 1;
    double sway_phase = 0, sway_value = 0, visual_instability = 0;
    double camera_lift = 0;
    bool show_physics = false;
    // Drops and collapses play out quickly, and the picture follows the tower
    // at once; the sway stays, since it decides where floors land.
    bool reduced_motion = false;

    // Frames come from `driver` from now on; tests call step() themselves instead.
    void attach(FrameDriver *driver);
    // One frame of `seconds`: the sway, then the collapse, the drop or the claw,
    // then the camera.
    void step(double seconds);

    void start_drop();
    bool busy() const { return dropping || collapsing; }
    void sync_camera();
    // The top floor's sway as a fraction of the usable width.
    double current_top_shift() const;
    // Clears a running drop and collapse (a new or restarted tower).
    void clear_motion();

    // The geometry, public for the screen and the tests.
    double usable() const;
    double sway_offset(int index) const;   // pixels, 0 for the base house
    double tilt(int index) const;          // radians
    static int visible_floors(int view_height);
    double lift_target() const;
    double floor_top(int index) const;
    double claw_top() const;               // top of the floor that the claw carries
    // Where a collapse has moved floor `index` (≥ 1): sideways and down in
    // pixels and a further turn in radians.
    struct Shift {
        double dx = 0, dy = 0, turn = 0;
    };
    Shift collapse_shift(int index) const;
    // The floors as drawn now: swayed, and during a collapse also falling.
    std::vector<TowerFloorShape> shown_floors(bool with_collapse = true) const;

    // Painting without a paint event, for the bench and captures.
    void paint(QPainter &p);

signals:
    // The view changed size; the screen keeps its result button over it.
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const nlohmann::json *state() const;
    int floor_count() const;
    void finish_drop();
    void ask_drop();

    QImage scene_;
};
