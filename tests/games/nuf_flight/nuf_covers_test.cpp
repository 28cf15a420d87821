// The flight and snake covers, read back at points their geometry fixes.
#include "app/catalogue/cover_test_util.h"
#include "app/catalogue/game_art.h"
#include "games/nuf_flight/nuf_flight_art.h"
#include "games/nuf_snake/nuf_snake_art.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
#include <cmath>

namespace {

QImage cover(const char *kind, double W, double H)
{
    return GameArt::render(QString::fromLatin1(kind), QSize(int(W), int(H)), QColor(0x00d9f5), QColor(0x344653));
}

} // namespace

TEST(NufCovers, TheFlightPipeKeepsItsWidthAndCapsWithinBounds)
{
    const QColor sky(0x102e3a), body(0x244e59), band(0x326873);
    struct Case { double W, H, width, cap; };
    for (const Case &c : {Case{162, 90, 0.13 * 158, 0.085 * 86}, Case{420, 320, 27, 9}, Case{110, 60, 18, 6}}) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        const QImage out = cover("nuf_flight", c.W, c.H);
        const double pw = c.W - 4, ph = c.H - 4;
        const double centre = 2 + 0.76 * pw, left = centre - c.width / 2;
        const double gap_top = 2 + 0.26 * ph, gap_bottom = 2 + 0.66 * ph;
        const double top_y = 2 + 0.3 * (gap_top - c.cap - 2);   // high on the upper pipe, clear of the stars
        // Pipe edges: its own dark colour just inside, the sky just outside.
        EXPECT_TRUE(near_colour(pixel_at(out, left + 1, top_y), body)) << describe(pixel_at(out, left + 1, top_y));
        EXPECT_TRUE(near_colour(pixel_at(out, left - 1.5, top_y), sky)) << describe(pixel_at(out, left - 1.5, top_y));
        EXPECT_TRUE(near_colour(pixel_at(out, left + c.width + 1.5, top_y), sky));
        EXPECT_TRUE(near_colour(pixel_at(out, left + 0.7 * c.width, top_y), band));
        // The caps overhang the pipe and span exactly their height above and below the gap.
        for (double y : {gap_top - c.cap + 3.2, gap_bottom + c.cap - 1.8})
            EXPECT_TRUE(near_colour(pixel_at(out, left - 1.5, y), band, 6)) << y << " " << describe(pixel_at(out, left - 1.5, y));
        for (double y : {gap_top - c.cap - 1.2, gap_bottom + c.cap + 1.2})
            EXPECT_TRUE(near_colour(pixel_at(out, left - 1.5, y), sky, 6)) << y << " " << describe(pixel_at(out, left - 1.5, y));
        // The gap itself is open sky.
        EXPECT_TRUE(near_colour(pixel_at(out, centre, 2 + 0.46 * ph), sky));
    }
}

TEST(NufCovers, TheSnakeCoverIsAChainLedByTheScarfedBirdAndTheGoldenOne)
{
    for (double W : {162.0, 320.0}) {
        SCOPED_TRACE(W);
        const double H = 90;
        const QImage out = cover("nuf_snake", W, H);
        const double unit = std::min(0.21 * W, 0.62 * H);
        const double y = 0.57 * H, head = 0.59 * W;
        // Below the neck: the leader's golden scarf, the pale belly on the others.
        EXPECT_TRUE(near_colour(pixel_at(out, head, y + 0.134 * unit), QColor(0xefc572), 4))
            << describe(pixel_at(out, head, y + 0.134 * unit));
        for (double x : {head - 0.89 * unit, head - 1.78 * unit})
            EXPECT_TRUE(near_colour(pixel_at(out, x, y + 0.134 * unit), QColor(0xe4e8d1), 6))
                << describe(pixel_at(out, x, y + 0.134 * unit));
        const double food = 0.85 * unit;
        EXPECT_TRUE(near_colour(pixel_at(out, 0.85 * W, 0.4 * H + 0.134 * food), QColor(0xe4e8d1), 6));
        // Between the birds' bodies hang the joined wings, so the gap is not empty.
        EXPECT_GT(qAlpha(out.pixel(int(head - 0.445 * unit), int(y))), 0);
        // Far left of the chain nothing is painted.
        EXPECT_EQ(qAlpha(out.pixel(int(head - 2.4 * unit), int(y))), 0);
    }
}

TEST(NufCovers, SnakeTexturesAreMadeOncePerColourAndKind)
{
    const QColor tone(0x123456);
    const int before = NufSnakeArt::cached();
    const NufTexture &body = NufSnakeArt::texture(tone);
    const NufTexture &wing = NufSnakeArt::texture(tone, true);
    EXPECT_EQ(NufSnakeArt::cached(), before + 2);
    EXPECT_EQ(&NufSnakeArt::texture(tone), &body);
    EXPECT_EQ(body.size(), QSize(256, 288));
    EXPECT_EQ(wing.size(), QSize(256, 96));
    EXPECT_GT(body.levels(), 3);
    EXPECT_EQ(NufSnakeArt::cached(), before + 2);
    // Lighten moves toward white, darken toward black.
    EXPECT_EQ(NufSnakeArt::lighten(QColor(0x808080), 0.5).red(), 192);
    EXPECT_EQ(NufSnakeArt::darken(QColor(0x808080), 0.25).red(), 96);
}

// The chain's textures are made ahead on worker threads: each must be the one
// made here from the same vector text, and one made here before the workers
// finish is the one kept.
TEST(NufCovers, SnakeTexturesMadeAheadOnWorkersAreTheOnesMadeHere)
{
    const QColor early = NufSnakeArt::COLORS[2];
    const qint64 kept = NufSnakeArt::texture(early).image().cacheKey();
    NufSnakeArt::prepare_ahead();
    EXPECT_EQ(NufSnakeArt::texture(early).image().cacheKey(), kept);
    std::vector<std::pair<QColor, bool>> all{{NufSnakeArt::GOLDEN, false}};
    for (const QColor &c : NufSnakeArt::COLORS)
        for (const bool wing : {false, true})
            all.emplace_back(c, wing);
    for (const auto &[colour, wing] : all) {
        SCOPED_TRACE(colour.name().toStdString() + (wing ? " wing" : " body"));
        const NufTexture want = wing ? NufTexture(NufSnakeArt::wing_svg(colour), QSize(256, 96))
                                     : NufTexture(NufSnakeArt::body_svg(colour), QSize(256, 288));
        const NufTexture &got = NufSnakeArt::texture(colour, wing);
        ASSERT_EQ(got.levels(), want.levels());
        for (int level = 0; level < want.levels(); ++level)
            EXPECT_TRUE(got.image(level) == want.image(level)) << level;
    }
}

TEST(NufCovers, TheFlightBirdsWingBeatAndTextures)
{
    EXPECT_NEAR(NufFlightArt::wing_angle(0), -1.18, 1e-12);
    EXPECT_NEAR(NufFlightArt::wing_angle(M_PI), 0.34, 1e-12);
    // The cover's phase puts the wing 88 % of the way from raised to lowered.
    EXPECT_NEAR((0.34 - NufFlightArt::wing_angle(-0.72)) / (0.34 + 1.18), 0.88, 0.005);
    EXPECT_EQ(NufFlightArt::body().size(), QSize(360, 270));
    EXPECT_EQ(NufFlightArt::wing_image().size(), QSize(240, 150));
    // A small bird is drawn from a copy near its size, never shrunk from the full raster.
    const NufTexture &body = NufFlightArt::body();
    EXPECT_EQ(body.image(body.level_for(45)).width(), 45);
    EXPECT_EQ(body.level_for(400), 0);
    EXPECT_EQ(body.image(body.level_for(100)).width(), 180);
}
