/*
 * Draws one enemy by turning the actor's JSON fields into a pose and placing that pose on the
 * canvas. The kind, clamped to 0..3, selects the motion file, the textures, the size and the
 * animation names. Rendering converts attack timing into an animation time, samples or blends a
 * pose, then scales it so its ground line meets the given position.
 */
#include "games/survival/survival_enemy.h"

#include "foundation/app_paths.h"
#include "games/survival/survival_actions.h"
#include "games/survival/survival_sprites.h"

#include <QDir>

#include <cmath>

#include <algorithm>

namespace {

// The part test for compose. It matches the end of the file name, case included.
bool leg(const QString &name) { return name.endsWith(QLatin1String("Leg.png")); }

} // namespace

// height() reads kind_, so the kind has to be set before the scale. An ogre is 64 * 1.5 = 96
// pixels tall; with a body height of 480 its scale is 0.2.
Enemy::Enemy(int kind, SpriterPose motion) : kind_(std::clamp(kind, 0, 3)), pose_(std::move(motion))
{
    // A file without a body height would make the figure infinitely large; it is drawn not at all.
    if (pose_.body_height() > 0)
        pixel_scale_ = height() / pose_.body_height();
}

// The kind is clamped here as well because MOTIONS is indexed before the other constructor runs.
Enemy::Enemy(int kind)
    : Enemy(kind, SpriterPose::from_file(AppPaths::asset(QString::fromLatin1(MOTIONS[size_t(std::clamp(kind, 0, 3))]))))
{
    // Same order as MOTIONS, since both are indexed by the kind.
    static const char *const TEXTURES[4] = {"survival/standard-orc", "survival/standard-goblin",
                                            "survival/standard-ogre", "survival/standard-troll"};
    const QString folder = QString::fromLatin1(TEXTURES[kind_]);
    images = SurvivalSprites::load(folder, QDir(AppPaths::asset(folder)).entryList({"*.png"}, QDir::Files));
}

void Enemy::render(QPainter &canvas, QPointF position, const nlohmann::json &actor, double zoom) const
{
    // A missing, non-numeric or non-finite field gives the fallback, so one bad value cannot spoil
    // the transform.
    auto real = [&](const char *key, double fallback) {
        auto it = actor.find(key);
        return it != actor.end() && it->is_number() && std::isfinite(it->get<double>()) ? it->get<double>() : fallback;
    };
    if (pixel_scale_ <= 0)
        return;
    const double facing = real("facing", 1) < 0 ? -1 : 1;
    const double action = SurvivalActions::enemy(kind_, real("attack_age", -1), real("windup", 0));
    const Pose pose = composed_pose(real("time", 0), real("hold", 0) > 0, action);
    const double scale = pixel_scale_ * zoom;
    // The scaling applies first, then the move. With scale 0.2 and ground_y 50, the ground lies 10
    // pixels down, so the figure is moved up by 10.
    const QTransform root = QTransform::fromScale(facing * scale, scale)
        * QTransform::fromTranslate(position.x(), position.y() - ground_y() * scale);
    // Only a troll whose action time has reached TROLL_RELEASE passes a part name to draw.
    const bool thrown = kind_ == 3 && action >= SurvivalActions::TROLL_RELEASE;
    SurvivalSprites::draw(canvas, pose, images, root, Qt::white, thrown ? QStringLiteral("Sword.png") : QString());
}

Pose Enemy::composed_pose(double time, bool moving, double attack_time) const
{
    Pose base = pose_.sample(moving ? (kind_ == 1 ? QStringLiteral("Running") : QStringLiteral("Walking"))
                                    : QStringLiteral("Idle"),
                             time);
    // Zero is already the first moment of an attack; only negative times mean none.
    if (attack_time < 0)
        return base;
    Pose upper = pose_.sample(kind_ == 3 ? QStringLiteral("Throwing") : QStringLiteral("Slashing"), attack_time);
    // A standing enemy takes the whole attack pose. A moving one blends it with the walk or run,
    // using leg to tell the parts apart.
    if (!moving)
        return upper;
    return SpriterPose::compose(base, upper, leg);
}
