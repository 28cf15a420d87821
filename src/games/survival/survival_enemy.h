#pragma once

#include "games/survival/spriter_pose.h"

#include <QHash>
#include <QImage>
#include <QPointF>

#include <nlohmann/json.hpp>

#include <array>

class QPainter;

// The figure of one enemy kind (0 orc, 1 goblin, 2 ogre, 3 troll), sized so that
// every kind stands a fixed number of screen pixels tall whatever its file's units.
class Enemy {
public:
    static constexpr double BASE_HEIGHT = 64.0;
    static constexpr std::array<double, 4> SIZE_FACTORS{1.0, 1.0 / 1.5, 1.5, 1.0};
    static constexpr std::array<const char *, 4> MOTIONS{
        "survival/standard-orc-motion.json", "survival/standard-goblin-motion.json",
        "survival/standard-ogre-motion.json", "survival/standard-troll-motion.json"};

    Enemy(int kind, SpriterPose motion);
    explicit Enemy(int kind); // reads the shipped motion file of the kind

    int kind() const { return kind_; }
    // Screen pixels per model pixel at zoom 1; 0 for a file without a usable body height.
    double pixel_scale() const { return pixel_scale_; }
    double ground_y() const { return pose_.ground_y(); }
    double height() const { return BASE_HEIGHT * SIZE_FACTORS[size_t(kind_)]; }
    Pose composed_pose(double time, bool moving, double attack_time = -1) const;
    // Draws the enemy with its ground line on `position`; `actor` gives `facing`, `time`,
    // `hold` (moving while above 0), `attack_age` and `windup`.
    void render(QPainter &canvas, QPointF position, const nlohmann::json &actor, double zoom = 1) const;
    const SpriterPose &pose() const { return pose_; }
    QHash<QString, QImage> images; // empty for a figure made from a given motion

private:
    int kind_;
    SpriterPose pose_;
    double pixel_scale_ = 0;
};
