/*
 * Checks how the ground is chosen and drawn. A cell's look comes from its coordinates and a salt
 * through roll, and border_id picks the rim pieces, so the same cell must come out the same each
 * time. cell_data joins both and keeps its results, which render uses for the visible cells.
 */
#include "games/survival/survival_terrain.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

// The values are pinned because a changed recipe would give existing cells a different look. One
// case has a negative coordinate.
TEST(SurvivalTerrain, RollMatchesItsIntegerRecipe)
{
    struct Case {
        QPoint cell;
        int salt;
        double value;
    } cases[] = {{{1, 1}, 3, 0.1536}, {{-1, 0}, 7, 0.3372}, {{10, 20}, 19, 0.6279}};
    for (const Case &c : cases)
        EXPECT_NEAR(SurvivalTerrain::roll(c.cell, c.salt), c.value, 1e-9) << c.cell.x() << "," << c.cell.y();
    // Big cells wrap in 64-bit arithmetic and stay in range.
    for (int i = -5; i <= 5; ++i) {
        // The largest product, 5 × 400000007 = 2000000035, still fits an int, so the large numbers
        // arrive in roll intact.
        const double v = SurvivalTerrain::roll(QPoint(i * 400000007, -i * 123456789), 47);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
}

TEST(SurvivalTerrain, BorderIdsFrameTheWorld)
{
    // The index of the last cell, not a count: 0 to 60 belong to the world, while -1 and 61 are
    // outside. A corner cell touches two sides and must get the corner piece, not an edge. Inner
    // cells get an empty id.
    const int last = 60;
    struct Case {
        QPoint cell;
        const char *id;
    } cases[] = {{{-1, 5}, "void"},      {{5, 61}, "void"},      {{0, 0}, "outer-nw"}, {{60, 0}, "outer-ne"},
                 {{0, 60}, "outer-sw"},  {{60, 60}, "outer-se"}, {{7, 0}, "edge-n"},   {{7, 60}, "edge-s"},
                 {{0, 7}, "edge-w"},     {{60, 7}, "edge-e"},    {{30, 30}, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(SurvivalTerrain::border_id(c.cell, last), QString::fromLatin1(c.id)) << c.cell.x() << "," << c.cell.y();
}

TEST(SurvivalTerrain, CellsAreStableCachedAndDrawnOnlyWhereVisible)
{
    SurvivalTerrain t;
    const SurvivalTerrain::Cell &corner = t.cell_data(QPoint(0, 0), 60);
    EXPECT_EQ(corner.texture, QStringLiteral("tiles-256/outer-nw.png"));
    EXPECT_TRUE(corner.details.isEmpty());
    EXPECT_TRUE(t.cell_data(QPoint(-1, -1), 60).texture.isEmpty());
    int details = 0, stony = 0;
    for (int i = 1; i < 40; ++i) {
        const SurvivalTerrain::Cell &c = t.cell_data(QPoint(i, 3), 60);
        EXPECT_TRUE(c.texture.startsWith(QStringLiteral("tiles-256/grass-")));
        // Adds 1 for a cell with stones. Below 39 at the end means that the 39 cells are not all
        // stony.
        stony += c.texture.contains(QStringLiteral("stones"));
        details += int(c.details.size());
        for (const auto &d : c.details) {
            EXPECT_LE(std::abs(d.offset.x()), 27.0);
            EXPECT_GE(d.size, 19.0);
            EXPECT_LE(d.size, 46.0);
        }
    }
    EXPECT_GT(details, 0);
    EXPECT_LT(stony, 39);
    // The loop has already made cell (5, 3), so asking again must not add an entry.
    const std::size_t before = t.cached_cells();
    t.cell_data(QPoint(5, 3), 60);
    EXPECT_EQ(t.cached_cells(), before);

    // The top-left corner of the world: outer corner tile, then the bare background beyond it.
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    // The fill is the colour to compare with: where render paints only background, the pixel keeps
    // it.
    canvas.fill(QColor(0x090d13));
    QPainter p(&canvas);
    // A new terrain with an empty cache, so the count below comes from this one render.
    SurvivalTerrain view;
    view.render(p, QPointF(0, 0), QRectF(0, 0, 400, 400), 1.0, 6000);
    p.end();
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(0x090d13));        // void beyond the corner
    EXPECT_NE(canvas.pixelColor(230, 230), QColor(0x090d13));      // the ground inside
    EXPECT_LE(view.cached_cells(), 16u);                           // only the visible cells were made
}
