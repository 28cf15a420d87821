#pragma once

#include "games/survival/spriter_pose.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;

// The mage hero, whose clips come drawn for each side: the facing picks the clip.
class SurvivalMage {
public:
    static constexpr double PIXEL_SCALE = 0.13;
    static constexpr const char *MOTION = "survival/nuf-shaman-motion.json";

    explicit SurvivalMage(SpriterPose motion);
    SurvivalMage(); // reads the shipped motion file

    static QString direction(double facing);
    Pose composed_pose(double facing, double time, bool moving, double cast_time = -1) const;
    // Where an orb leaves the staff, from the hero's ground point, in screen pixels at zoom 1.
    QPointF cast_offset(double facing, double time, bool moving) const;
    // Draws the mage standing on `position`; the facing picks the clip, nothing is mirrored.
    void render(QPainter &canvas, QPointF position, double facing, double time, bool moving, double attack_age,
                const QColor &color = Qt::white, bool dead = false, double windup = 0, double span = 0.12,
                double zoom = 1) const;
    // The orb in flight, an 18 px square at zoom 1 centred on `at`.
    void render_projectile(QPainter &canvas, QPointF at, double zoom = 1) const;
    const SpriterPose &pose() const { return pose_; }
    QHash<QString, QImage> images; // empty for a figure made from a given motion

private:
    SpriterPose pose_;
};
