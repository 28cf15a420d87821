#pragma once

#include "games/survival/survival_archer.h"
#include "games/survival/survival_enemy.h"
#include "games/survival/survival_mage.h"
#include "games/survival/survival_terrain.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

// The survival world on screen. It follows the run state its screen holds, eases
// positions in online play, infers each figure's animation from successive states
// (which carry none), draws ground, enemies, heroes and shots, and turns touch,
// mouse drags and the wheel into a movement stick and a zoom.
class SurvivalBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr double ZOOM_MIN = 1.0, ZOOM_MAX = 2.5, ZOOM_STEP = 0.15;
    static constexpr double WALK_REFERENCE_SPEED = 120;
    static constexpr double STICK_RADIUS = 44;

    struct HeroActor {
        QPointF position;
        double facing = 1, time = 0, hold = 0, attack_age = -1, cooldown = 0;
        QPointF move_direction, aim{1, 0};
        bool backward = false;
        long long shot_id = 0, target_id = -1;
        double windup = 0, attack_span = 0.12;
        bool moving() const { return hold > 0; }
    };

    explicit SurvivalBoard(QWidget *parent = nullptr);
    ~SurvivalBoard() override;

    // What the board shows; the screen sets these (the state stays the screen's).
    const nlohmann::json *state = nullptr;
    bool online = false;
    int own_seat = 1;

    double zoom = 1.0, zoom_target = 1.0;
    QPointF camera{3000, 3000};
    double scale_world = 0.5;
    QRectF field;
    std::map<QString, QPointF> positions;           // "players3", "enemies12", "shots40"
    std::map<int, HeroActor> actors;                 // by seat
    std::map<long long, nlohmann::json> enemy_actors;   // by enemy id
    std::map<long long, QPointF> arrow_offsets;      // by shot id
    QPointF stick;
    int finger = -1;   // −1 nobody, −2 the mouse, else the touch id
    QPointF origin;

    void change_zoom(double steps);
    void clear_input();
    void update_field();
    QPointF screen_point(QPointF world) const;
    // One frame of `dt` seconds: zoom easing, shown positions, animation, camera.
    void frame(double dt);
    // The drawn point and direction of a hero shot; false when its target is gone.
    bool arrow_visual(const nlohmann::json &shot, QPointF &point, QPointF &direction) const;

    SurvivalTerrain terrain;

signals:
    void zoom_changed(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ease_positions(double dt);
    void animate_heroes(double dt, bool running);
    void animate_enemies(double dt, bool running);
    void launch_offsets();
    QPointF shown(const char *group, const nlohmann::json &e) const;
    void draw_enemies(QPainter &p);
    void draw_heroes(QPainter &p);
    void draw_shots(QPainter &p);
    void draw_stick(QPainter &p);
    void set_stick(QPointF at);

    std::unique_ptr<SurvivalArcher> archer_;
    std::unique_ptr<SurvivalMage> mage_;
    std::vector<std::unique_ptr<Enemy>> enemies_;
};
