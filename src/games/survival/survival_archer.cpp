#include "games/survival/survival_archer.h"

#include "app/store/app_paths.h"
#include "games/survival/survival_actions.h"

namespace {

bool leg(const QString &name) { return name.endsWith(QLatin1String("Leg.png")); }

} // namespace

SurvivalArcher::SurvivalArcher(SpriterPose motion) : pose_(std::move(motion)) {}

SurvivalArcher::SurvivalArcher() : pose_(SpriterPose::from_file(AppPaths::asset(QString::fromLatin1(MOTION)))) {}

Pose SurvivalArcher::composed_pose(double time, bool moving, double shooting_time) const
{
    Pose base = pose_.sample(moving ? QStringLiteral("Walking") : QStringLiteral("Idle"), time);
    if (shooting_time < 0)
        return base;
    return SpriterPose::compose(base, pose_.sample(QStringLiteral("Shooting"), shooting_time), leg);
}

QPointF SurvivalArcher::bow_offset(double facing, double time, bool moving) const
{
    for (const PosedPart &p : composed_pose(time, moving, SurvivalActions::ARCHER_RELEASE))
        if (p.name == QLatin1String("Bow.png")) {
            QPointF at = (SpriterPose::part_transform(p) * p.alignment).map(QPointF(100, 160)) * PIXEL_SCALE;
            return {at.x() * facing, at.y()};
        }
    return {15 * facing, -20};
}
