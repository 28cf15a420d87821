/*
 * Checks how the archer, the mage and the enemies combine animation clips into one pose, using
 * small JSON figures built here instead of drawn art. Idle, walking and action clips get different
 * body shifts and leg angles, so a composed pose tells which clip supplied a part: -0.5 means
 * walking legs and 0.9 the legs of an attack. The offsets of the bow and the staff are tested on
 * the same figures, and figures without clips cover the fallback values.
 */
#include "games/survival/survival_archer.h"
#include "games/survival/survival_enemy.h"
#include "games/survival/survival_mage.h"

#include <gtest/gtest.h>

namespace {

// A figure of a body, a leg and a held item; the action clip shifts the body by
// 10 and the item sits at the body's origin.
QByteArray figure(const char *item, const char *prefix = "", const char *leg = "Left Leg.png")
{
    // One frame per clip is enough. Body and item share the same y, so the item moves with the
    // body, while the leg has its own angle.
    auto frame = [&](double body_y, double leg_angle) {
        return QStringLiteral(R"([{"name": "Body.png", "x": 0, "y": %1, "sx": 1, "sy": 1, "angle": 0, "alpha": 1, "rect": [0,0,10,10]},
            {"name": "%2", "x": 0, "y": 30, "sx": 1, "sy": 1, "angle": %3, "alpha": 1, "rect": [0,0,4,10]},
            {"name": "%4", "x": 0, "y": %1, "sx": 1, "sy": 1, "angle": 0, "alpha": 1, "rect": [-58,-90,100,100]}])")
            .arg(body_y).arg(QString::fromLatin1(leg)).arg(leg_angle).arg(QString::fromLatin1(item));
    };
    QString p = QString::fromLatin1(prefix);
    QString clips;
    for (const char *name : {"Idle", "Walking", "Running", "Shooting", "Slashing", "Throwing", " - Idle",
                             " - Walking", " - Magic Throw"}) {
        // Names that begin with a space take the prefix: "Left" turns " - Idle" into "Left -
        // Idle", and no right-hand clip exists in that figure.
        QString n = QString::fromLatin1(name);
        if (n.startsWith(' '))
            n = p + n;
        bool action = n.contains("Shooting") || n.contains("Slashing") || n.contains("Throwing") || n.contains("Magic");
        bool walking = n.contains("Walking") || n.contains("Running");
        clips += QStringLiteral(R"("%1": {"duration": 1, "frames": [%2]},)")
                     .arg(n, frame(action ? -10 : walking ? 4 : 0, action ? 0.9 : walking ? -0.5 : 0));
    }
    // Each clip was written with a trailing comma, which JSON does not allow after the last one.
    clips.chop(1);
    return QStringLiteral(R"({"body_height": 128, "ground_y": 40, "clips": {%1}})").arg(clips).toUtf8();
}

} // namespace

TEST(SurvivalFigures, ArcherWalksItsLegsUnderTheShot)
{
    SurvivalArcher archer{SpriterPose(figure("Bow.png"))};
    Pose still = archer.composed_pose(0.3, false);
    EXPECT_EQ(still[0].y, 0);
    Pose shooting = archer.composed_pose(0.3, true, 0.15);
    ASSERT_EQ(shooting.size(), 3u);
    EXPECT_EQ(shooting[1].angle, -0.5) << "walking leg";
    // Maps the body's origin through its transform and alignment. The shot clip alone would put it
    // at -10, so 4 proves that the walk's height won.
    QPointF body = (SpriterPose::part_transform(shooting[0]) * shooting[0].alignment).map(QPointF(0, 0));
    EXPECT_NEAR(body.y(), 4, 1e-9) << "the shot's body follows the walk";
    // The offsets are scaled by 0.115: 100 gives 11.5, and 160 plus the walk's 4 gives 18.86.
    QPointF right = archer.bow_offset(1, 0.3, true), left = archer.bow_offset(-1, 0.3, true);
    EXPECT_NEAR(right.x(), 100 * 0.115, 1e-9);
    EXPECT_NEAR(right.y(), (160 + 4) * 0.115, 1e-9);
    EXPECT_NEAR(left.x(), -right.x(), 1e-9);
    SurvivalArcher bare{SpriterPose(QByteArray("{}"))};
    EXPECT_EQ(bare.bow_offset(-1, 0, false), QPointF(-15, -20));
}

TEST(SurvivalFigures, MagePicksTheClipOfItsSide)
{
    EXPECT_EQ(SurvivalMage::direction(-1), "Left");
    EXPECT_EQ(SurvivalMage::direction(1), "Right");
    SurvivalMage mage{SpriterPose(figure("Weapon.png", "Left", "Left Leg - L View.png"))};
    EXPECT_TRUE(mage.composed_pose(1, 0, false).empty()) << "this file draws the left side only";
    Pose cast = mage.composed_pose(-1, 0, true, 0.132);
    ASSERT_EQ(cast.size(), 3u);
    EXPECT_EQ(cast[1].angle, -0.5) << "the leg matched by its prefix";
    QPointF tip = mage.cast_offset(-1, 0, true);
    EXPECT_NEAR(tip.x(), 0, 1e-9) << "staff point at the weapon corner + (58, 90), not mirrored";
    EXPECT_NEAR(tip.y(), 4 * 0.13, 1e-9);
    EXPECT_EQ(SurvivalMage(SpriterPose(QByteArray("{}"))).cast_offset(1, 0, false), QPointF(0, -35));
}

TEST(SurvivalFigures, EnemiesStandAtTheirSizeAndAttackWholeWhenStill)
{
    // With a body height of 128 the scales are 0.5, 0.333, 0.75 and 0.5.
    const double heights[] = {64, 64 / 1.5, 96, 64};
    for (int kind = 0; kind < 4; ++kind) {
        Enemy e(kind, SpriterPose(figure("Sword.png")));
        EXPECT_NEAR(e.height(), heights[kind], 1e-12);
        EXPECT_NEAR(e.pixel_scale(), heights[kind] / 128, 1e-12);
        EXPECT_EQ(e.ground_y(), 40);
        Pose still = e.composed_pose(0, false, 0.2);
        EXPECT_EQ(still[1].angle, 0.9) << "a standing attacker swings with its legs too";
        Pose moving = e.composed_pose(0, true, 0.2);
        EXPECT_EQ(moving[1].angle, -0.5) << "a moving one keeps walking legs";
    }
    EXPECT_EQ(Enemy(0, SpriterPose(QByteArray(R"({"clips": {}})"))).pixel_scale(), 0) << "no body height";
}
