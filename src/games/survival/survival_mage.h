#pragma once

#include "games/survival/spriter_pose.h"

#include <QPointF>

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
    const SpriterPose &pose() const { return pose_; }

private:
    SpriterPose pose_;
};
