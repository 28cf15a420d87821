// Where image covers land and how their corners are cut.
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_art_images.h"

#include "app/catalogue/cover_test_util.h"

#include "foundation/app_paths.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using namespace GameArtImages;

namespace {

void expect_rect(const QRectF &got, const QRectF &want, const char *what)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-6) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-6) << what;
    EXPECT_NEAR(got.width(), want.width(), 1e-6) << what;
    EXPECT_NEAR(got.height(), want.height(), 1e-6) << what;
}

} // namespace

TEST(CoverPlacement, FillCoversTheInsetAreaAndCropsCentrally)
{
    const struct {
        QSizeF image, control;
        QRectF source;
    } cases[] = {
        // Wider than the area: the height rules, the sides are cut equally.
        {{400, 100}, {162, 90}, {400 / 2.0 - 154 / 0.82 / 2, 0, 154 / 0.82, 100}},
        // Taller: the width rules, top and bottom are cut.
        {{100, 400}, {162, 90}, {0, 200 - 82 / 1.54 / 2, 100, 82 / 1.54}},
        // Same shape as the area: nothing is cut.
        {{308, 164}, {162, 90}, {0, 0, 308, 164}},
        {{640, 360}, {320, 90}, {0, 180 - 82 / (312.0 / 640) / 2, 640, 82 / (312.0 / 640)}},
    };
    for (const auto &c : cases) {
        const Placement p = fill(c.image, c.control);
        expect_rect(p.target, QRectF(4, 4, c.control.width() - 8, c.control.height() - 8), "target");
        expect_rect(p.source, c.source, "source");
        EXPECT_EQ(p.cover_size, p.target.size());
    }
}

TEST(CoverPlacement, FitShowsTheWholeImageCentredInTheInsetArea)
{
    const struct {
        QSizeF image, control;
        QRectF target;
    } cases[] = {
        {{400, 100}, {162, 90}, {4, 45 - 38.5 / 2, 154, 38.5}},
        {{100, 400}, {162, 90}, {81 - 10.25, 4, 20.5, 82}},
        {{50, 50}, {162, 90}, {81 - 41, 4, 82, 82}},  // a small image is scaled up
        {{50, 50}, {320, 90}, {160 - 41, 4, 82, 82}},
    };
    for (const auto &c : cases) {
        const Placement p = fit(c.image, c.control);
        expect_rect(p.target, c.target, "target");
        expect_rect(p.source, QRectF(QPointF(), c.image), "source");
        EXPECT_EQ(p.cover_size, p.target.size());
    }
}

TEST(CoverPlacement, FitWholeUsesTheWholeControlWithoutMask)
{
    const Placement p = fit_whole({200, 100}, {162, 90});
    expect_rect(p.target, QRectF(0, 45 - 40.5, 162, 81), "target");
    EXPECT_TRUE(p.cover_size.isEmpty());
    const Placement tall = fit_whole({100, 200}, {162, 90});
    expect_rect(tall.target, QRectF(81 - 22.5, 0, 45, 90), "tall");
}

TEST(CoverPlacement, DegenerateSizesPlaceNothing)
{
    for (const QSizeF image : {QSizeF(0, 10), QSizeF(10, 0), QSizeF()}) {
        EXPECT_TRUE(fill(image, {162, 90}).empty());
        EXPECT_TRUE(fit(image, {162, 90}).empty());
        EXPECT_TRUE(fit_whole(image, {162, 90}).empty());
    }
    EXPECT_TRUE(fill({100, 100}, {8, 90}).empty());   // nothing left inside the 4-px margin
    EXPECT_TRUE(fit({100, 100}, {162, 6}).empty());
}

TEST(CoverMask, RoundedCornersWithASoftEdge)
{
    const QSizeF size(160, 80);
    const struct {
        QPointF offset;
        double want;
        const char *where;
    } cases[] = {
        {{0, 0}, 1.0, "centre"},
        {{79.4, 0}, 1.0, "0.6 px inside the right edge"},
        {{80, 0}, 0.5, "on the right edge"},
        {{80.6, 0}, 0.0, "0.6 px outside it"},
        {{0, -40}, 0.5, "on the top edge"},
        {{80, 40}, 0.0, "the sharp corner, outside the rounding"},
        {{73 + 7 / std::sqrt(2.0), 33 + 7 / std::sqrt(2.0)}, 0.5, "on the corner arc"},
        {{73, 33}, 1.0, "centre of the corner circle"},
        {{79, 39}, 0.0, "between the arc and the sharp corner"},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(corner_mask(c.offset, size), c.want, 1e-6) << c.where;
    // The step is smooth: a quarter of the way through the edge.
    EXPECT_NEAR(corner_mask({80.3, 0}, size), 1 - (0.75 * 0.75 * (3 - 1.5)), 1e-9);
}

namespace {

// A picture in three vertical bands: red | green | blue.
QImage banded(int w, int h, int left, int right)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, left, h, Qt::red);
    p.fillRect(left, 0, right - left, h, Qt::green);
    p.fillRect(right, 0, w - right, h, Qt::blue);
    return image;
}

QImage painted(const std::function<void(QPainter &, const CoverSpace &)> &draw, QSize size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    draw(p, {double(size.width()), double(size.height()), QColor(0x00d9f5), QColor(0x344653)});
    return out;
}

} // namespace

TEST(CoverImages, FilledCoverShowsOnlyTheCentreAndRoundsItsCorners)
{
    // Scaled by 0.82 the source spans x 106..294 of the picture: only green shows.
    const QImage image = banded(400, 100, 100, 300);
    const QImage out = painted([&](QPainter &p, const CoverSpace &s) { GameArt::_draw_real_cover(p, s, image); },
                               {162, 90});
    EXPECT_TRUE(near_colour(pixel_at(out, 5, 45), Qt::green)) << describe(pixel_at(out, 5, 45));
    EXPECT_TRUE(near_colour(pixel_at(out, 156, 45), Qt::green)) << describe(pixel_at(out, 156, 45));
    EXPECT_TRUE(near_colour(pixel_at(out, 81, 5), Qt::green));
    EXPECT_EQ(pixel_at(out, 3, 45).alpha(), 0);     // the 4-px margin stays free
    EXPECT_EQ(pixel_at(out, 4, 4).alpha(), 0);      // the corner is cut
    EXPECT_EQ(pixel_at(out, 157, 85).alpha(), 0);
}

TEST(CoverImages, FittedCoverIsCentredAndMaskedAtItsOwnSize)
{
    const QImage image = banded(100, 100, 30, 70);
    const QImage out = painted([&](QPainter &p, const CoverSpace &s) { GameArt::_draw_fitted_cover(p, s, image); },
                               {162, 90});
    // Drawn 82 x 82 from x 40 to 122; the mask follows that square, not the control.
    EXPECT_EQ(pixel_at(out, 39, 45).alpha(), 0);
    EXPECT_TRUE(near_colour(pixel_at(out, 41, 45), Qt::red));
    EXPECT_TRUE(near_colour(pixel_at(out, 81, 45), Qt::green));
    EXPECT_TRUE(near_colour(pixel_at(out, 120.5, 45), Qt::blue));
    EXPECT_EQ(pixel_at(out, 40, 4).alpha(), 0);
    EXPECT_TRUE(near_colour(pixel_at(out, 47, 11), Qt::red));  // inside the corner circle
}

TEST(CoverImages, FitWholeKeepsSquareCorners)
{
    const QImage image = banded(180, 100, 60, 120);
    const QImage out = painted(
        [&](QPainter &p, const CoverSpace &s) {
            draw(p, image, fit_whole(image.size(), QSizeF(s.W, s.H)));
        },
        {162, 90});
    EXPECT_TRUE(near_colour(pixel_at(out, 0, 0), Qt::red)) << describe(pixel_at(out, 0, 0));
    EXPECT_TRUE(near_colour(pixel_at(out, 161, 89), Qt::blue));
}

TEST(CoverImages, LargeImagesAreScaledDownWithoutAliasing)
{
    // Fine stripes, one pixel each: sampled rather than averaged they would
    // come out all black or all white, averaged they are mid grey.
    QImage image(1600, 800, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
    const QImage out = painted([&](QPainter &p, const CoverSpace &s) { GameArt::_draw_fitted_cover(p, s, image); },
                               {162, 90});
    const QColor mid = pixel_at(out, 81, 45);
    EXPECT_NEAR(mid.red(), 128, 30) << describe(mid);
}

TEST(CoverImages, MissingImageFilesPaintNothing)
{
    // A cover picture that is not part of the program leaves its card's panel empty.
    const struct { const char *kind, *file; } covers[] = {{"traffic", "game-covers/traffic.webp"},
                                                          {"nufets", "nufets/cover.webp"},
                                                          {"tower", "tower-cover.svg"},
                                                          {"nuts", "nuts-card.png"}};
    for (const auto &c : covers) {
        if (QFile::exists(AppPaths::asset(c.file)))
            continue;
        const QImage out = GameArt::render(c.kind, {162, 90}, QColor(0x00d9f5), QColor(0x344653));
        bool any = false;
        for (int y = 0; y < 90 && !any; ++y)
            for (int x = 0; x < 162 && !any; ++x)
                any = qAlpha(out.pixel(x, y)) != 0;
        EXPECT_FALSE(any) << c.kind;
    }
}
