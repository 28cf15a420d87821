#pragma once

#include "games/survival/spriter_pose.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;

// The archer hero: walking or idle legs under the shooting clip.
class SurvivalArcher {
public:
    static constexpr double PIXEL_SCALE = 0.115;
    static constexpr const char *MOTION = "survival/nuf-ranger-motion.json";

    explicit SurvivalArcher(SpriterPose motion);
    SurvivalArcher(); // reads the shipped motion file

    Pose composed_pose(double time, bool moving, double shooting_time = -1) const;
    // Where an arrow leaves the bow, from the hero's ground point, in screen pixels at zoom 1.
    QPointF bow_offset(double facing, double time, bool moving) const;
    // Draws the archer standing on `position`, mirrored by `facing`.
    void render(QPainter &canvas, QPointF position, double facing, double time, bool moving, double attack_age,
                const QColor &color = Qt::white, bool dead = false, double windup = 0, double attack_span = 0.12,
                double zoom = 1) const;
    const SpriterPose &pose() const { return pose_; }
    QHash<QString, QImage> images; // empty for a figure made from a given motion

private:
    SpriterPose pose_;
};
