/*
 * Tests the nuts view from the inside out: ring meshes, the layout and flight path of the scene,
 * the board that turns game state into drawn instances, and the two ways of painting them. Most
 * board tests set the game's stacks or selection by hand, advance time with step, then read
 * instances or pixels. Pixel checks project a world point through the board's current scene, so
 * they find the right spot at any render scale. The OpenGL renderer is compared with itself
 * redrawn whole, the flat picture with itself painted in one band.
 */
#include "games/nuts/nuts_board.h"
#include "games/nuts/nuts_flat.h"
#include "games/nuts/nuts_game.h"
#include "games/nuts/nuts_meshes.h"
#include "games/nuts/nuts_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QThreadPool>

#include <cmath>

using nlohmann::json;

namespace {

// Generates a state for its other fields and then replaces the stacks, so the tests know what
// stands where: 16 nuts in all, three of one colour on bolt 1 and nothing on bolt 5, which is the
// move the animation tests make.
json six_bolts()
{
    json s = NutsRules::generate(6, 0, 1, 5);
    s["stacks"] = json::parse("[[0,0,0,1],[1,1,1],[2,2,2,2],[3,3,3,3],[0],[]]");
    return s;
}

// The state goes in before the view is built, and game and view are pointed at each other. The
// widget is never shown, and Qt holds back the resize event of a hidden widget, so layout_scene is
// called by hand.
struct Board {
    NutsGame game;
    NutsBoard *board;
    explicit Board(QSize size = {402, 560}, json state = six_bolts())
    {
        game.state = std::move(state);
        board = new NutsBoard(&game, &game);
        game.board = board;
        board->resize(size);
        board->layout_scene();
    }
};

int count_mesh(const std::vector<NutsRenderer::Instance> &items, NutsRenderer::MeshId id)
{
    return int(std::count_if(items.begin(), items.end(), [id](auto &i) { return i.mesh == id; }));
}

} // namespace

TEST(NutsMeshes, CountsAndNormals)
{
    const nuts::Mesh nut = nuts::Shapes::nut();
    // Sixteen profile points at 64 steps around. The surface closes in both directions, so each
    // vertex accounts for one quad, or two triangles.
    EXPECT_EQ(nut.vertex_count(), 16 * 64);
    EXPECT_EQ(nut.triangle_count(), 16 * 64 * 2);
    for (int v = 0; v < nut.vertex_count(); ++v) {
        // A vertex starts with its position in floats 0 to 2, followed by its normal in 3 to 5.
        // The ring's axis is y, so x and z give the radius.
        const float *p = &nut.vertices[v * nuts::Mesh::STRIDE];
        const float r = std::hypot(p[0], p[2]);
        ASSERT_GE(r, 0.28f - 1e-4f);
        ASSERT_LE(r, 0.68f + 1e-4f);
        ASSERT_LE(std::abs(p[1]), 0.2f + 1e-4f);
        ASSERT_NEAR(std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5]), 1.0, 1e-4);
        // Normals point away from the profile's middle line.
        const float outward = (r - 0.48f) * (p[3] * p[0] + p[5] * p[2]) / std::max(r, 1e-6f) + p[1] * p[4];
        // The value is the normal times the offset from the circle of radius 0.48 at height 0. At
        // the outer edge, r = 0.68 with an outward normal gives 0.2 * 1; in the hole, r = 0.28
        // with a normal towards the axis gives -0.2 * -1. Both are positive, and a flipped normal
        // would be negative.
        ASSERT_GT(outward, 0) << v;
    }
    for (std::uint32_t i : nut.indices)
        ASSERT_LT(int(i), nut.vertex_count());
    const nuts::Mesh rod = nuts::Shapes::cylinder(0.185f, 0.185f, 1.84f, 64);
    // Two triangles for each of the 64 side faces, and 64 for each of the two ends.
    EXPECT_EQ(rod.triangle_count(), 64 * 2 + 64 * 2);
    const nuts::Mesh plane = nuts::Shapes::plane();
    EXPECT_EQ(plane.triangle_count(), 2);
}

TEST(NutsScene, GridsAndScale)
{
    struct Case { int bolts, columns, rows; };
    // Rows are the bolts divided by the columns, rounded up: 7 bolts in 4 columns need 2 rows, 9
    // need 3. The tall view leaves height to spare, so the cell height limit and the centring both
    // show.
    for (const Case c : {Case{4, 3, 2}, Case{6, 3, 2}, Case{7, 4, 2}, Case{9, 4, 3}, Case{12, 4, 3}}) {
        const NutsScene::Grid g = NutsScene::grid(c.bolts, 402, 1400);
        EXPECT_EQ(g.columns, c.columns) << c.bolts;
        EXPECT_EQ(g.rows, c.rows) << c.bolts;
        EXPECT_LE(g.cell_height, 205) << c.bolts;
        EXPECT_NEAR(g.top, (1400 - g.cell_height * g.rows) / 2, 1e-9);
    }
    // Six bolts make two rows, so a view 200 high gives cells of 100, well under the limit.
    EXPECT_DOUBLE_EQ(NutsScene::grid(6, 300, 200).cell_height, 100);
    // The scale aims at a million pixels but stays between 1 and 2. For 402 by 560 the root is
    // about 2.11 and is cut to 2; for 2000 by 2000 it is 0.5 and is raised to 1.
    EXPECT_DOUBLE_EQ(NutsScene::render_scale(402, 560), std::min(2.0, std::sqrt(1e6 / (402.0 * 560))));
    EXPECT_DOUBLE_EQ(NutsScene::render_scale(2000, 2000), 1);
    EXPECT_DOUBLE_EQ(NutsScene::render_scale(100, 100), 2);
}

TEST(NutsScene, BoltsStandInTheirCells)
{
    NutsScene scene;
    scene.layout(7, 402, 560, 1.5);
    const NutsScene::Extent e = scene.extent();
    for (int i = 0; i < 7; ++i) {
        const QRectF cell = NutsScene::cell(scene.last_grid, i);
        // project answers in render pixels, while cells are in view units, hence the division by
        // the scale of 1.5 given to layout.
        const QPointF foot = scene.project(scene.world(i, {0, 0, 0})) / 1.5;
        EXPECT_NEAR(foot.x(), cell.center().x(), 0.5) << i;
        const double bottom = foot.y() + e.bottom * scene.roots[i].scale / 1.5;
        EXPECT_NEAR(bottom, cell.bottom() - 8, 0.5) << i;
        const QPointF top = scene.project(scene.world(i, {0, NutsScene::TOP + 0.35f, 0})) / 1.5;
        EXPECT_GT(top.y(), cell.top()) << i;
    }
}

TEST(NutsScene, MovingNutsLandOnTime)
{
    NutsScene scene;
    scene.layout(6, 402, 560, 1);
    EXPECT_DOUBLE_EQ(NutsScene::landing_time(1), 0.355);
    // Each further nut adds 0.03 s: 0.355 + 2 * 0.03 = 0.415.
    EXPECT_NEAR(NutsScene::landing_time(3), 0.415, 1e-12);
    const QVector3D start = scene.world(0, {0, NutsScene::place_height(1), 0});
    const QVector3D end = scene.world(4, {0, NutsScene::place_height(1), 0});
    const QVector3D over_source = scene.world(0, {0, NutsScene::TOP, 0});
    // Three nuts from place 1 of bolt 0 to place 1 of bolt 4: the top one leaves first.
    EXPECT_EQ(scene.pose(0, 4, 1, 1, 3, 0, 0.05), start) << "the lowest waits 0.06 s";
    // Index 2 of three nuts is the top one. It stands at place 1 + 2 = 3 and leaves without
    // waiting, so after 0.05 s it is already above that place.
    EXPECT_GT(scene.pose(0, 4, 1, 1, 3, 2, 0.05).y(), scene.world(0, {0, NutsScene::place_height(3), 0}).y());
    // The lowest nut waits 0.06 s and then climbs for 0.11 s, which puts it at the top of the
    // source bolt.
    EXPECT_LT((scene.pose(0, 4, 1, 1, 3, 0, 0.06 + 0.11) - over_source).length(), 1e-4);
    // A single nut has no wait, so this is 0.0625 s after its climb ends, during the crossing; its
    // height is compared with the midpoint between the two bolt tops.
    const QVector3D mid = scene.pose(0, 4, 1, 1, 1, 0, 0.11 + 0.0625);
    const QVector3D over_target = scene.world(4, {0, NutsScene::TOP, 0});
    EXPECT_GT(mid.y(), (over_source.y() + over_target.y()) / 2 + 0.1f * scene.roots[0].scale)
        << "the arc rises over the straight line";
    EXPECT_LT((scene.pose(0, 4, 1, 1, 3, 0, 0.415) - end).length(), 1e-4);
    // Just short of the landing time the nut must still be off its place; otherwise landing_time
    // would be longer than the flight really is.
    EXPECT_GT((scene.pose(0, 4, 1, 1, 3, 0, 0.41) - end).length(), 1e-4);
    EXPECT_LT((scene.pose(0, 4, 1, 1, 3, 2, 0.355) - scene.world(4, {0, NutsScene::place_height(3), 0})).length(), 1e-4);
}

TEST(NutsBoard, AnimationShowsTheArrivingNutsInFlight)
{
    Board b;
    const int before = count_mesh(b.board->instances(), NutsRenderer::NUT);
    // The game moved [1,1,1] from bolt 1 onto the empty bolt 5.
    b.game.state["stacks"] = json::parse("[[0,0,0,1],[],[2,2,2,2],[3,3,3,3],[0],[1,1,1]]");
    // The stacks already show the result when the animation starts, so the board has to draw the
    // three nuts in flight instead of standing on bolt 5. Drawing both would give 19 nuts rather
    // than 16.
    b.board->animate(1, 5, 1, 0, 0, 3);
    ASSERT_TRUE(b.board->moving);
    auto items = b.board->instances();
    EXPECT_EQ(count_mesh(items, NutsRenderer::NUT), before);
    EXPECT_EQ(count_mesh(items, NutsRenderer::FOOTING), 6);
    b.board->step(0.2);
    EXPECT_TRUE(b.board->moving);
    b.board->step(0.2);
    EXPECT_TRUE(b.board->moving) << "three nuts land at 0.415 s";
    // The steps add up to 0.2, 0.4 and 0.416 s, and only the last passes 0.415.
    b.board->step(0.016);
    EXPECT_FALSE(b.board->moving);
    EXPECT_EQ(count_mesh(b.board->instances(), NutsRenderer::NUT), before);
}

TEST(NutsBoard, CutShortAndReducedMotion)
{
    Board b;
    b.board->animate(1, 5, 1, 0, 0, 3);
    b.board->step(0.1);
    b.board->cut();
    EXPECT_FALSE(b.board->moving);
    const auto items = b.board->instances();
    // The stacks were not changed here, so after the cut every nut stands where the state puts it.
    EXPECT_EQ(count_mesh(items, NutsRenderer::NUT), 4 + 3 + 4 + 4 + 1);
    // Counted from here because earlier calls may have rendered too. An unchanged sync must add no
    // frame, and a new selection exactly one.
    const int renders = b.board->frames_rendered();
    b.board->sync();
    EXPECT_EQ(b.board->frames_rendered(), renders) << "nothing changed, nothing rendered";
    b.game.selected = 2;
    b.board->sync();
    EXPECT_EQ(b.board->frames_rendered(), renders + 1);
}

TEST(NutsBoard, PressesHitCells)
{
    Board b({402, 560}, six_bolts());
    const NutsScene::Grid g = NutsScene::grid(6, 402, 560);
    EXPECT_EQ(b.board->cell_at(NutsScene::cell(g, 4).center()), 4);
    // Two rows of at most 205 take up to 410 of the 560, so the grid starts at 75 or lower down.
    EXPECT_EQ(b.board->cell_at({5, 5}), -1) << "above the centred grid";
    json seven = six_bolts();
    // The bolt count is changed along with the stacks so that the two agree. Four bolts still get
    // a grid of 3 by 2, which leaves cells 4 and 5 without a bolt; a press there must not name
    // one.
    seven["bolts"] = 4;
    seven["stacks"] = json::parse("[[0,0,0,1],[],[0,1,1,1],[]]");
    Board four({402, 560}, seven);
    const NutsScene::Grid g4 = NutsScene::grid(4, 402, 560);
    EXPECT_EQ(four.board->cell_at(NutsScene::cell(g4, 3).center()), 3);
    EXPECT_EQ(four.board->cell_at(NutsScene::cell(g4, 5).center()), -1) << "a cell beyond the bolts";
}

// Under Xvfb the scene is drawn by OpenGL; the picture is checked where it matters.
TEST(NutsBoard, RendersAFixedState)
{
    Board b({402, 560});
    b.game.selected = 0;
    b.board->sync();
    const QImage &img = b.board->frame();
    ASSERT_FALSE(img.isNull());
    std::printf("nuts view drawn with %s\n", b.board->uses_opengl() ? "OpenGL" : "the flat fallback");
    img.save(QDir::temp().filePath(QStringLiteral("nuts_board_test.png")));
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0) << "the background stays transparent";
    const NutsScene &scene = b.board->scene;
    // Bolt 2 is all colour 2 (#e49c3c, orange): its second nut's front face.
    const QPointF nut = scene.project(scene.world(2, {0, NutsScene::place_height(1), 0.6f}));
    const QColor nc = img.pixelColor(nut.toPoint());
    EXPECT_EQ(nc.alpha(), 255);
    // Hue is compared because lighting changes the brightness of a colour far more than its hue.
    EXPECT_NEAR(nc.hsvHue(), QColor(0xe49c3c).hsvHue(), 14) << nc.name().toStdString();
    // The selected footing is the teal #247687; the others #294954.
    const QPointF foot = scene.project(scene.world(0, {0, 0.14f, 0.72f}));
    const QColor fc = img.pixelColor(foot.toPoint());
    const QPointF other = scene.project(scene.world(3, {0, 0.14f, 0.72f}));
    const QColor oc = img.pixelColor(other.toPoint());
    EXPECT_GT(fc.saturationF(), oc.saturationF()) << fc.name().toStdString() << " " << oc.name().toStdString();
    EXPECT_NEAR(fc.hsvHue(), QColor(0x247687).hsvHue(), 16) << fc.name().toStdString();
}

// Without an OpenGL context the same instances are drawn flat, so the game stays playable.
TEST(NutsBoard, FlatPictureShowsTheSameState)
{
    Board b({402, 560});
    b.game.selected = 0;
    const QImage img = nuts_flat::render(b.board->instances(), b.board->scene);
    ASSERT_EQ(img.size(), QSize(b.board->scene.viewport_width(), b.board->scene.viewport_height()));
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);
    const NutsScene &scene = b.board->scene;
    const QColor nut = img.pixelColor(scene.project(scene.world(2, {0, NutsScene::place_height(1), 0})).toPoint());
    EXPECT_NEAR(nut.hsvHue(), QColor(0xe49c3c).hsvHue(), 14) << nut.name().toStdString();
    // The rod ends below this point, so any paint here would be a nut or a stray pixel.
    const QColor empty = img.pixelColor(scene.project(scene.world(5, {0, NutsScene::TOP + 0.2f, 0})).toPoint());
    EXPECT_EQ(empty.alpha(), 0) << "nothing above an empty bolt";
}

// A frame of the flat picture is painted into the memory of the one before when
// nothing else holds it, and looks as a picture painted afresh; a picture still
// held elsewhere, or of another size, is left alone.
TEST(NutsBoard, FlatFramesReuseTheirPicturesMemory)
{
    Board b({402, 560});
    const NutsScene &scene = b.board->scene;
    QImage previous = nuts_flat::render(b.board->instances(), scene);
    // constBits does not detach the shared image data, so the address can later be compared with
    // that of the new picture.
    const uchar *memory = previous.constBits();
    b.game.state["stacks"] = json::parse("[[0,0,0,1],[],[2,2,2,2],[3,3,3,3],[0],[1,1,1]]");
    b.board->animate(1, 5, 1, 0, 0, 3);
    // The scene has moved on since the first picture, so old pixels left in the reused memory
    // would show up in the comparison with the fresh one.
    b.board->step(0.2);
    const std::vector<NutsRenderer::Instance> items = b.board->instances();
    const QImage fresh = nuts_flat::render(items, scene);
    // Moving the picture in leaves the callee as its only holder, which is what allows painting
    // into it.
    const QImage next = nuts_flat::render(items, scene, 0, std::move(previous));
    EXPECT_EQ(next.constBits(), memory);
    EXPECT_TRUE(next == fresh);

    // This copy shares its data with next, so the memory has more than one holder and must not be
    // written to.
    const QImage held = next;
    const QImage other = nuts_flat::render(items, scene, 0, held);
    EXPECT_NE(other.constBits(), held.constBits()) << "a picture still on screen is not painted over";
    EXPECT_TRUE(held == fresh);
    QImage small(10, 10, QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(nuts_flat::render(items, scene, 0, std::move(small)) == fresh);
}

// A slow renderer softens the picture a step at a time, judged by the median of
// the first frames at each step; once a step fits it stays, and a view told its
// step keeps it whatever the frames take.
TEST(NutsBoard, SlowFramesSoftenThePictureOneStepAtATime)
{
    const struct {
        const char *name;
        // Fed one by one to judge_frame. Three frames decide a step by their median: 40, 5, 6
        // gives 6 and the picture stays full. With 30, 30, 30, 25, 20, 25 the first three lead to
        // step 1 and the medians of 30 and 25 together reach step 2.
        std::vector<double> frames;   // milliseconds, in order
        int step;
    } cases[] = {
        {"fast frames keep the full picture", {4, 5, 4, 30, 30, 30}, 0},
        {"one slow frame among fast ones is not judged", {40, 5, 6}, 0},
        {"slow first frames drop the multisampling", {30, 30, 30}, 1},
        {"still slow: the render scale goes next", {30, 30, 30, 25, 20, 25}, 2},
        {"then the coarse rings", {30, 30, 30, 25, 20, 25, 18, 18, 18}, 3},
        {"nothing is dropped below the coarse rings", std::vector<double>(30, 50.0), 3},
        {"a step that fits is kept", {30, 30, 30, 9, 9, 9, 60, 60, 60}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Board b({800, 760});
        // The second argument turns judging on; with false, as further down, the step is fixed.
        b.board->set_quality(0, true);
        for (const double ms : c.frames)
            b.board->judge_frame(ms);
        EXPECT_EQ(b.board->quality(), c.step);
        // The scene follows the step: render scale 1 from step 2 on.
        const double fine = NutsScene::render_scale(800, 760);
        EXPECT_DOUBLE_EQ(b.board->render_scale, c.step >= 2 ? 1.0 : fine);
        // The root of 1e6 / (800 * 760) is about 1.28. Were it 1, the check of the scale from step
        // 2 on would prove nothing.
        EXPECT_GT(fine, 1.0) << "the tablet view renders finer than its pixels at full quality";
    }
    Board fixed({800, 760});
    fixed.board->set_quality(2, false);
    // Nine frames are enough for three judgements, so a step that was not fixed would have had
    // time to move.
    for (int i = 0; i < 9; ++i)
        fixed.board->judge_frame(100);
    EXPECT_EQ(fixed.board->quality(), 2);
}

// Each step draws the same scene, only softer: the nuts keep their colour.
TEST(NutsBoard, EveryQualityStepDrawsTheState)
{
    for (int step = 0; step <= NutsBoard::LOWEST_QUALITY; ++step) {
        SCOPED_TRACE(step);
        Board b({402, 560});
        b.board->set_quality(step, false);
        b.board->sync();
        const QImage &img = b.board->frame();
        ASSERT_FALSE(img.isNull());
        const NutsScene &scene = b.board->scene;
        // The scene's viewport shrinks with the render scale, so the picture must follow it; the
        // point below is projected through that same scene.
        EXPECT_EQ(img.size(), QSize(scene.viewport_width(), scene.viewport_height()));
        const QPointF nut = scene.project(scene.world(2, {0, NutsScene::place_height(1), 0.6f}));
        const QColor nc = img.pixelColor(nut.toPoint());
        EXPECT_EQ(nc.alpha(), 255);
        EXPECT_NEAR(nc.hsvHue(), QColor(0xe49c3c).hsvHue(), 14) << nc.name().toStdString();
    }
}

TEST(NutsMeshes, CoarseRingsKeepTheProfile)
{
    const nuts::Mesh coarse = nuts::Shapes::nut(nuts::Shapes::NUT_STEPS_LOW);
    // Only the steps around the ring are halved; the 16 profile points stay, so the cross-section
    // keeps its shape.
    EXPECT_EQ(coarse.vertex_count(), 16 * 32);
    EXPECT_EQ(coarse.triangle_count(), 16 * 32 * 2);
    for (const std::uint32_t i : coarse.indices)
        ASSERT_LT(int(i), coarse.vertex_count());
}

// A frame redraws only the boxes of what changed; the picture it leaves must be
// the one a whole frame of the same scene makes, pixel for pixel, at every step.
TEST(NutsRenderer, RedrawnBoxesMatchAWholeFrame)
{
    for (int step = 0; step <= NutsBoard::LOWEST_QUALITY; ++step) {
        SCOPED_TRACE(step);
        Board b({402, 560});
        b.board->set_quality(step, false);
        // kept carries its picture from one frame to the next and redraws boxes, while whole is
        // invalidated before each frame and so serves as the reference.
        NutsRenderer kept, whole;
        if (!kept.ready())
            GTEST_SKIP() << "no OpenGL here: the view draws its flat picture";
        for (NutsRenderer *r : {&kept, &whole}) {
            // The renderers are used without the board's own drawing, so multisampling and ring
            // detail are set here by step. The render scale comes in through the scene's viewport.
            r->set_multisampling(step < 1);
            r->set_nut_steps(step < 3 ? nuts::Shapes::NUT_STEPS : nuts::Shapes::NUT_STEPS_LOW);
        }
        const NutsScene &scene = b.board->scene;
        const int w = scene.viewport_width(), h = scene.viewport_height();
        auto frame = [&](const char *what, bool expect_part) {
            SCOPED_TRACE(what);
            const auto items = b.board->instances();
            const QImage got = kept.render(items, w, h, scene.view(), scene.projection());
            qint64 redrawn = 0;
            for (const QRect &r : kept.redrawn())
                redrawn += qint64(r.width()) * r.height();
            if (expect_part) {
                EXPECT_FALSE(kept.redrew_whole());
                EXPECT_GT(redrawn, 0);
                EXPECT_LT(redrawn, qint64(w) * h / 3) << "a move redraws a few cells, not the view";
            }
            whole.invalidate();
            const QImage want = whole.render(items, w, h, scene.view(), scene.projection());
            ASSERT_EQ(got.size(), want.size());
            // Differences are counted and checked once, so a bad frame gives one failure instead
            // of one for every pixel.
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += got.pixel(x, y) != want.pixel(x, y);
            EXPECT_EQ(differing, 0);
        };
        frame("the first frame draws everything", false);
        EXPECT_TRUE(kept.redrew_whole());
        b.game.selected = 1;
        frame("a bolt selected", true);
        // The same instances are handed in a second time, so nothing differs from the last frame
        // and no box may be redrawn.
        kept.render(b.board->instances(), w, h, scene.view(), scene.projection());
        EXPECT_TRUE(kept.redrawn().empty()) << "nothing changed, nothing drawn";
        b.game.selected = -1;
        b.game.state["stacks"] = json::parse("[[0,0,0,1],[],[2,2,2,2],[3,3,3,3],[0],[1,1,1]]");
        b.board->animate(1, 5, 1, 0, 0, 3);
        b.board->attach(nullptr);
        // The amounts add up to 0.05, 0.11, 0.21 and 0.29 s, all before the landing at 0.415 s, so
        // every frame has nuts in the air.
        for (const double t : {0.05, 0.06, 0.1, 0.08}) {
            b.board->elapsed += t;
            frame("three nuts in flight", true);
        }
        b.board->cut();
        // The last boxes must clear the nuts from where they flew as well as draw them on bolt 5;
        // a box that missed the old place would leave a ghost that the pixel comparison finds.
        frame("landed", true);
    }
}

// The flat picture is painted in bands of rows side by side; however many, the
// picture is the one painted whole, pixel for pixel, a move in flight included.
TEST(NutsBoard, FlatPictureInBandsIsThePictureWhole)
{
    for (const QSize view : {QSize(402, 560), QSize(800, 900), QSize(300, 130)}) {
        Board b(view);
        b.game.selected = 1;
        for (int step = 0; step < 2; ++step) {
            if (step == 1) {
                // [1,1,1] from bolt 1 onto the empty bolt 5, caught in the air.
                b.game.state["stacks"] = json::parse("[[0,0,0,1],[],[2,2,2,2],[3,3,3,3],[0],[1,1,1]]");
                b.board->animate(1, 5, 1, 0, 0, 3);
                b.board->step(0.2);
            }
            const std::vector<NutsRenderer::Instance> items = b.board->instances();
            // One band is the reference for all other band counts, among them 7, which seldom
            // divides the height evenly and so tries bands of unequal size.
            const QImage whole = nuts_flat::render(items, b.board->scene, 1);
            for (int bands : {2, 3, 4, 7})
                EXPECT_TRUE(nuts_flat::render(items, b.board->scene, bands) == whole)
                    << view.width() << "x" << view.height() << " step " << step << " in " << bands << " bands";
            // The bands go to Qt's thread pool; asked from one of its threads, the
            // picture is painted there, band after band, rather than waiting on the pool.
            QImage from_pool;
            // The lambda writes to a local by reference, so the wait below has to finish before
            // the picture is read. A job that waited for other jobs of a full pool could hang, and
            // the time limit turns that into a failure.
            QThreadPool::globalInstance()->start([&] { from_pool = nuts_flat::render(items, b.board->scene, 3); });
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
            EXPECT_TRUE(from_pool == whole) << view.width() << "x" << view.height() << " step " << step;
        }
    }
}
