#pragma once

#include "games/survival/spriter_pose.h"

#include <QPointF>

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
    const SpriterPose &pose() const { return pose_; }

private:
    SpriterPose pose_;
};
