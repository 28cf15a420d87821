#include "games/survival/survival_mage.h"

#include "app/store/app_paths.h"
#include "games/survival/survival_actions.h"

namespace {

bool leg(const QString &name)
{
    return name.startsWith(QLatin1String("Left Leg")) || name.startsWith(QLatin1String("Right Leg"));
}

} // namespace

SurvivalMage::SurvivalMage(SpriterPose motion) : pose_(std::move(motion)) {}

SurvivalMage::SurvivalMage() : pose_(SpriterPose::from_file(AppPaths::asset(QString::fromLatin1(MOTION)))) {}

QString SurvivalMage::direction(double facing)
{
    return facing < 0 ? QStringLiteral("Left") : QStringLiteral("Right");
}

Pose SurvivalMage::composed_pose(double facing, double time, bool moving, double cast_time) const
{
    const QString side = direction(facing);
    Pose base = pose_.sample(side + (moving ? QStringLiteral(" - Walking") : QStringLiteral(" - Idle")), time);
    if (cast_time < 0)
        return base;
    return SpriterPose::compose(base, pose_.sample(side + QStringLiteral(" - Magic Throw"), cast_time), leg);
}

QPointF SurvivalMage::cast_offset(double facing, double time, bool moving) const
{
    for (const PosedPart &p : composed_pose(facing, time, moving, SurvivalActions::MAGE_RELEASE))
        if (p.name == QLatin1String("Weapon.png")) {
            QPointF corner(p.rect.left() + 58, p.rect.top() + 90);
            return (SpriterPose::part_transform(p) * p.alignment).map(corner) * PIXEL_SCALE;
        }
    return {0, -35};
}
