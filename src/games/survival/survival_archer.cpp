/*
 * Poses and draws the archer from one set of motion clips and a folder of part images. Attack
 * timing becomes a clip time, that time picks the shooting pose, and the pose is laid over walking
 * or idle legs. The same composed pose also yields the launch point, so the drawn bow and the
 * arrow's start agree.
 */
#include "games/survival/survival_archer.h"

#include "foundation/app_paths.h"
#include "games/survival/survival_actions.h"
#include "games/survival/survival_sprites.h"

#include <QDir>

namespace {

bool leg(const QString &name) { return name.endsWith(QLatin1String("Leg.png")); }

} // namespace

SurvivalArcher::SurvivalArcher(SpriterPose motion) : pose_(std::move(motion)) {}

SurvivalArcher::SurvivalArcher() : pose_(SpriterPose::from_file(AppPaths::asset(QString::fromLatin1(MOTION))))
{
    const QString folder = QStringLiteral("survival/nuf-ranger-reskin");
    images = SurvivalSprites::load(folder, QDir(AppPaths::asset(folder)).entryList({"*.png"}, QDir::Files));
}

void SurvivalArcher::render(QPainter &canvas, QPointF position, double facing, double time, bool moving,
                            double attack_age, const QColor &color, bool dead, double windup, double attack_span,
                            double zoom) const
{
    const double action = dead ? -1 : SurvivalActions::archer(attack_age, windup, attack_span);
    const Pose pose = dead ? pose_.sample(QStringLiteral("Dying"), SurvivalActions::ARCHER_FALLEN)
                           : composed_pose(time, moving, action);
    // Scaling comes before the move, so a facing of -1 mirrors the figure about its own ground
    // point.
    const QTransform root = QTransform::fromScale(facing * PIXEL_SCALE * zoom, PIXEL_SCALE * zoom)
        * QTransform::fromTranslate(position.x(), position.y());
    // A full wind-up reaches 0.149, so the arrow stays visible until the release at 0.15.
    SurvivalSprites::draw(canvas, pose, images, root, color,
                          action >= SurvivalActions::ARCHER_RELEASE ? QStringLiteral("Arrow.png") : QString());
}

Pose SurvivalArcher::composed_pose(double time, bool moving, double shooting_time) const
{
    Pose base = pose_.sample(moving ? QStringLiteral("Walking") : QStringLiteral("Idle"), time);
    if (shooting_time < 0)
        return base;
    return SpriterPose::compose(base, pose_.sample(QStringLiteral("Shooting"), shooting_time), leg);
}

QPointF SurvivalArcher::bow_offset(double facing, double time, bool moving) const
{
    // Taken at the release moment whatever the hero is doing, because that is when the arrow
    // leaves; without a bow part the fixed offset below applies.
    for (const PosedPart &p : composed_pose(time, moving, SurvivalActions::ARCHER_RELEASE))
        if (p.name == QLatin1String("Bow.png")) {
            QPointF at = (SpriterPose::part_transform(p) * p.alignment).map(QPointF(100, 160)) * PIXEL_SCALE;
            return {at.x() * facing, at.y()};
        }
    return {15 * facing, -20};
}
