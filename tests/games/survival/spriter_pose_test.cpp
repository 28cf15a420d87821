/*
 * Checks how animation clips are sampled into poses and how two poses are combined. sample blends
 * a frame toward the next, part_transform turns one part into a matrix, and compose puts an
 * action's upper body on a walking base by means of an alignment stored with the parts. The clip
 * table is small and written out below, so the expected values can be worked out by hand.
 */
#include "games/survival/spriter_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

// Two clips: "Walk" of two frames, one of which lacks the head, and "Still" of one frame.
SpriterPose motion()
{
    // Walk lasts 1 s over two frames, so each covers 0.5 s. The angles 3.0 and -3.0 are close
    // neighbours across pi, which tells a short turn from a long one. Empty has no frames and Zero
    // no duration, two cases where no frame index can be computed.
    return SpriterPose(R"({"body_height": 120, "ground_y": 100, "clips": {
      "Walk": {"duration": 1.0, "frames": [
        [{"name": "Body.png", "x": 0, "y": 0, "sx": 1, "sy": 1, "angle": 3.0, "alpha": 1, "rect": [0,0,10,10]},
         {"name": "Head.png", "x": 5, "y": -5, "sx": 1, "sy": 1, "angle": 0, "alpha": 0.5, "rect": [0,0,4,4]}],
        [{"name": "Body.png", "x": 10, "y": 20, "sx": 2, "sy": 1, "angle": -3.0, "alpha": 0, "rect": [1,1,1,1]},
         {"name": "Tail.png", "x": 0, "y": 0, "sx": 1, "sy": 1, "angle": 0, "alpha": 1, "rect": [0,0,1,1]}]]},
      "Still": {"duration": 0.5, "frames": [[{"name": "Body.png", "x": 3, "y": 4, "sx": 1, "sy": 1, "angle": 0.2, "alpha": 1, "rect": [0,0,1,1]}]]},
      "Empty": {"duration": 1.0, "frames": []},
      "Zero": {"duration": 0, "frames": [[{"name": "Body.png"}]]}}})");
}

const PosedPart &part(const Pose &pose, const char *name)
{
    for (const PosedPart &p : pose)
        if (p.name == QLatin1String(name))
            return p;
    // ADD_FAILURE does not stop the test, so a part that is not found still needs a reference that
    // stays valid.
    static PosedPart none;
    ADD_FAILURE() << "no part " << name;
    return none;
}

bool leg(const QString &name) { return name.endsWith(QLatin1String("Leg.png")); }

} // namespace

TEST(SpriterPose, SamplesBlendTowardTheNextFrame)
{
    SpriterPose m = motion();
    Pose p = m.sample("Walk", 0.25); // halfway between frame 0 (t 0) and frame 1 (t 0.5)
    ASSERT_EQ(p.size(), 2u) << "a part only in the next frame is not drawn";
    const PosedPart &body = part(p, "Body.png");
    EXPECT_NEAR(body.x, 5, 1e-12);
    EXPECT_NEAR(body.y, 10, 1e-12);
    EXPECT_NEAR(body.sx, 1.5, 1e-12);
    EXPECT_EQ(body.alpha, 1) << "opacity and rect stay those of the frame";
    EXPECT_EQ(body.rect, QRectF(0, 0, 10, 10));
    // The angle may come back with a full turn added, so only its difference from 3.0 modulo 2 pi
    // counts: half of 0.2832 is 0.1416.
    double turned = std::remainder(body.angle - 3.0, 2 * PI);
    EXPECT_NEAR(turned, (2 * PI - 6.0) / 2, 1e-12) << "3 to -3 turns the short way through pi";
    EXPECT_EQ(part(p, "Head.png").x, 5) << "missing in the next frame: keeps its values";
}

TEST(SpriterPose, LoopsAndRunsBackward)
{
    SpriterPose m = motion();
    struct Case {
        double time, x;
    };
    // The last frame blends into the first, and negative times continue the loop smoothly.
    const Case cases[] = {{0.0, 0}, {0.75, 5}, {1.25, 5}, {-0.25, 5}, {-0.01, 0.2}, {-1.0, 0}};
    // Time -0.01 wraps to 0.99, which is 0.98 of the way from frame 1 (x 10) back to frame 0 (x
    // 0), so x is 0.2.
    for (const Case &c : cases)
        EXPECT_NEAR(part(m.sample("Walk", c.time), "Body.png").x, c.x, 1e-9) << c.time;
}

TEST(SpriterPose, DegenerateClipsGiveEmptyPoses)
{
    SpriterPose m = motion();
    Pose still = m.sample("Still", 0.37);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_NEAR(still[0].x, 3, 1e-12) << "one frame stands still";
    EXPECT_TRUE(m.sample("Empty", 0.3).empty());
    EXPECT_TRUE(m.sample("Zero", 0.3).empty());
    EXPECT_TRUE(m.sample("Nope", 0.3).empty());
    // NaN has no frame index and every ordered comparison with it is false, so a plain range check
    // could let it through.
    EXPECT_TRUE(m.sample("Walk", std::nan("")).empty());
    EXPECT_TRUE(SpriterPose(QByteArray("{oops")).clips().empty());
    EXPECT_EQ(m.body_height(), 120);
    EXPECT_EQ(m.ground_y(), 100);
}

TEST(SpriterPose, PartTransformScalesThenRotatesThenMoves)
{
    PosedPart p;
    p.x = 10;
    p.y = 20;
    p.sx = 2;
    p.sy = -1;
    p.angle = PI / 2;
    // Turning before scaling would give (-1,1), then (-2,-1), and end at (8,19), so this point
    // tells the two orders apart.
    QPointF q = SpriterPose::part_transform(p).map(QPointF(1, 1));
    // (1,1) scaled to (2,-1), turned a quarter (y down: x→y) to (1,2), moved by (10,20).
    EXPECT_NEAR(q.x(), 11, 1e-9);
    EXPECT_NEAR(q.y(), 22, 1e-9);
    EXPECT_TRUE(SpriterPose::body_transform(Pose{p}).isIdentity()) << "no Body part";
}

TEST(SpriterPose, ComposeCarriesTheActionOntoTheWalkingBody)
{
    PosedPart body{"Body.png", 0, 10, 1, 1, 0, 1, {}, {}};
    PosedPart arm{"Left Arm.png", 5, 0, 1, 1, 0.3, 1, {}, {}};
    PosedPart upper_leg{"Left Leg.png", 0, 30, 1, 1, 0.5, 1, {}, {}};
    PosedPart walking_leg{"Left Leg.png", 2, 31, 1, 1, -0.4, 1, {}, {}};
    PosedPart base_body = body;
    base_body.y = 14;
    base_body.angle = 0.1;
    Pose base{base_body, walking_leg, PosedPart{"Head.png", 0, 0, 1, 1, 0, 1, {}, {}}};
    Pose upper{body, upper_leg, arm};
    // Parts that leg accepts come from base, the others from upper with an alignment that undoes
    // the action's body placement and applies the walking one.
    Pose out = SpriterPose::compose(base, upper, leg);
    ASSERT_EQ(out.size(), 3u) << "upper order, base-only parts dropped";
    EXPECT_EQ(out[0].name, "Body.png");
    EXPECT_EQ(out[1].angle, -0.4) << "the walking leg";
    EXPECT_TRUE(out[1].alignment.isIdentity());
    // The action's body, carried by its alignment, lands exactly on the walking body.
    QTransform carried = SpriterPose::part_transform(out[0]) * out[0].alignment;
    QTransform walking = SpriterPose::part_transform(base_body);
    for (QPointF probe : {QPointF(0, 0), QPointF(7, -3)}) {
        EXPECT_NEAR(carried.map(probe).x(), walking.map(probe).x(), 1e-9);
        EXPECT_NEAR(carried.map(probe).y(), walking.map(probe).y(), 1e-9);
    }
    PosedPart flat = body;
    // With a scale of 0 the body's matrix has no inverse, so no alignment can be computed from it.
    flat.sx = 0;
    Pose squashed = SpriterPose::compose(base, Pose{flat, arm}, leg);
    EXPECT_TRUE(squashed[1].alignment.isIdentity()) << "a body scaled to 0 aligns with the identity";
}
