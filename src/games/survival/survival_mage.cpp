/*
 * Turns facing, motion and cast age into a pose and draws it with images keyed by file name.
 * Walking or idle gives the base pose, and a cast is composed onto it with the leg test. Drawing
 * and the orb's starting point share that pose code, so the orb leaves from the staff as it is
 * drawn.
 */
#include "games/survival/survival_mage.h"

#include "foundation/app_paths.h"
#include "games/survival/survival_actions.h"
#include "games/survival/survival_sprites.h"

#include <QDir>
#include <QPainter>

namespace {

bool leg(const QString &name)
{
    return name.startsWith(QLatin1String("Left Leg")) || name.startsWith(QLatin1String("Right Leg"));
}

} // namespace

SurvivalMage::SurvivalMage(SpriterPose motion) : pose_(std::move(motion)) {}

SurvivalMage::SurvivalMage() : pose_(SpriterPose::from_file(AppPaths::asset(QString::fromLatin1(MOTION))))
{
    const QString folder = QStringLiteral("survival/nuf-shaman");
    // Takes whatever PNG files the folder holds, so the image list is not repeated in code.
    images = SurvivalSprites::load(folder, QDir(AppPaths::asset(folder)).entryList({"*.png"}, QDir::Files));
}

void SurvivalMage::render(QPainter &canvas, QPointF position, double facing, double time, bool moving,
                          double attack_age, const QColor &color, bool dead, double windup, double span,
                          double zoom) const
{
    // A negative action means no cast, and composed_pose then returns the base pose alone.
    const double action = dead ? -1 : SurvivalActions::mage(attack_age, windup, span);
    const Pose pose = dead ? pose_.sample(QStringLiteral("Dying"), SurvivalActions::MAGE_FALLEN)
                           : composed_pose(facing, time, moving, action);
    // QTransform products apply left to right: the figure is scaled first and then moved, so zoom
    // does not scale the position.
    const QTransform root = QTransform::fromScale(PIXEL_SCALE * zoom, PIXEL_SCALE * zoom)
        * QTransform::fromTranslate(position.x(), position.y());
    SurvivalSprites::draw(canvas, pose, images, root, color,
                          action >= SurvivalActions::MAGE_RELEASE ? QStringLiteral("Magic Orb.png") : QString());
}

void SurvivalMage::render_projectile(QPainter &canvas, QPointF at, double zoom) const
{
    // A figure built from a given motion has no images, and then nothing is drawn.
    auto orb = images.constFind(QStringLiteral("Magic Orb.png"));
    if (orb == images.constEnd())
        return;
    const double side = 18 * zoom;
    canvas.drawImage(QRectF(at.x() - side / 2, at.y() - side / 2, side, side), *orb);
}

QString SurvivalMage::direction(double facing)
{
    // A facing of exactly 0 counts as right.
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

// Samples the pose at the release moment, whatever the current cast age.
QPointF SurvivalMage::cast_offset(double facing, double time, bool moving) const
{
    for (const PosedPart &p : composed_pose(facing, time, moving, SurvivalActions::MAGE_RELEASE))
        if (p.name == QLatin1String("Weapon.png")) {
            QPointF corner(p.rect.left() + 58, p.rect.top() + 90);
            // The part's own transform applies first, then its alignment; the scale then turns
            // figure units into pixels without zoom.
            return (SpriterPose::part_transform(p) * p.alignment).map(corner) * PIXEL_SCALE;
        }
    // Used when the pose has no weapon part: 35 px above the ground point, as y grows downwards.
    return {0, -35};
}
