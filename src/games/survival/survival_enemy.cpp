#include "games/survival/survival_enemy.h"

#include "app/store/app_paths.h"

#include <algorithm>

namespace {

bool leg(const QString &name) { return name.endsWith(QLatin1String("Leg.png")); }

} // namespace

Enemy::Enemy(int kind, SpriterPose motion) : kind_(std::clamp(kind, 0, 3)), pose_(std::move(motion))
{
    // A file without a body height would make the figure infinitely large; it is drawn not at all.
    if (pose_.body_height() > 0)
        pixel_scale_ = height() / pose_.body_height();
}

Enemy::Enemy(int kind)
    : Enemy(kind, SpriterPose::from_file(AppPaths::asset(QString::fromLatin1(MOTIONS[size_t(std::clamp(kind, 0, 3))]))))
{
}

Pose Enemy::composed_pose(double time, bool moving, double attack_time) const
{
    Pose base = pose_.sample(moving ? (kind_ == 1 ? QStringLiteral("Running") : QStringLiteral("Walking"))
                                    : QStringLiteral("Idle"),
                             time);
    if (attack_time < 0)
        return base;
    Pose upper = pose_.sample(kind_ == 3 ? QStringLiteral("Throwing") : QStringLiteral("Slashing"), attack_time);
    if (!moving)
        return upper;
    return SpriterPose::compose(base, upper, leg);
}
