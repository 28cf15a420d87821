/*
 * Checks the icon art by its pixels: which file and resolution a requested size picks, that the
 * art is white, how it is tinted, and two pictures loaded directly as images. The expected player,
 * crown and capture images are built with the same reader and rasterizer that the drawing code
 * offers, so those comparisons test the choice of file and size, not the rasterizing itself. Other
 * tests measure coverage and peak alpha instead, so a blank drawing fails without a stored
 * reference picture.
 */
#include "foundation/app_paths.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Goes through the public reading and rasterizing steps, bypassing the rules by which render picks
// a file for an id. An unreadable file is expected to end as a null image, so callers assert on
// that first.
QImage asset(const char *file, QSize size = {})
{
    return IconArt::rasterize(IconArt::readAsset(QString::fromLatin1(file)), size);
}

// True when every visible pixel is white: the controls tint icons, so any other
// colour in the art would show through the tint. `ink` is the covered area in
// pixels, `peak` the strongest alpha (a drawing that reads has some solid pixels).
bool whiteOnly(const QImage &image, double *ink, int *peak = nullptr)
{
    *ink = 0;
    int strongest = 0;
    // This format keeps colour apart from alpha, so a half-transparent white edge pixel still
    // reads 255 per channel, not about 128.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool white = true;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            // A fully transparent pixel has no visible colour and may read as black, which would
            // wrongly count as coloured art.
            if (qAlpha(p) == 0)
                continue;
            *ink += qAlpha(p) / 255.0;
            strongest = std::max(strongest, qAlpha(p));
            // Channels from 250 to 255 pass as white. The scan goes on after a coloured pixel, so
            // that ink and peak still cover the whole image.
            if (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250)
                white = false;
        }
    // Callers may leave out the peak, but the ink pointer must be valid, since it is written
    // unconditionally.
    if (peak)
        *peak = strongest;
    return white;
}

} // namespace

TEST(IconArtPlayers, SizeThresholdsPickTheOpticalSize)
{
    struct Case {
        const char *id;
        int pixels;
        const char *file;
        QSize size; // empty: the file's own resolution
    };
    // Sizes 20 and 24 take the small file and 28 the mode file, both at their own resolution.
    // Sizes 25, 26, 32 and 40 take the plain file at four times the side: 25 gives 100, 32 gives
    // 128. So 26 falls between the two special drawings and uses neither.
    const Case cases[] = {
        {"network_players", 20, "icons/player-online-small.svg", {}},
        {"network_players", 24, "icons/player-online-small.svg", {}},
        {"network_players", 28, "icons/player-online-mode.svg", {}},
        {"network_players", 32, "icons/player-online.svg", {128, 128}},
        {"network_players", 25, "icons/player-online.svg", {100, 100}},
        {"user", 18, "icons/player-solo-small.svg", {}},
        {"user", 28, "icons/player-solo-mode.svg", {}},
        {"user", 40, "icons/player-solo.svg", {160, 160}},
        {"local", 20, "icons/player-local-small.svg", {}},
        {"local", 28, "icons/player-local-mode.svg", {}},
        {"local", 26, "icons/player-local.svg", {104, 104}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.pixels));
        const QImage expected = asset(c.file, c.size);
        // Without this stop, a missing file could give two null images, which compare equal and
        // pass.
        ASSERT_FALSE(expected.isNull());
        const QImage got = IconArt::render(c.id, c.pixels);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
    // The catalogue and mode cards show these at a quarter of their pixels.
    EXPECT_EQ(IconArt::render("network_players", 20).size(), QSize(80, 80));
    EXPECT_EQ(IconArt::render("local", 28).size(), QSize(112, 112));
}

TEST(IconArtRules, CrownFollowsTheSizeCaptureKeepsItsOwn)
{
    EXPECT_EQ(IconArt::render("crown", 26).size(), QSize(104, 104));
    EXPECT_EQ(IconArt::render("crown", 20).size(), QSize(80, 80));
    const QImage capture = IconArt::render("capture", 20);
    EXPECT_TRUE(capture == asset("icons/checkers/capture.svg"));
    EXPECT_TRUE(IconArt::render("capture", 28) == capture);
}

TEST(IconArtDrawings, UnknownIdsShowTheGamePad)
{
    const QImage pad = IconArt::render("games", 22);
    EXPECT_TRUE(IconArt::render("document", 22) == pad);
    EXPECT_TRUE(IconArt::render("", 22) == pad);
    // Guards against a render that returns the pad for known ids too, which the two equalities
    // above would not notice.
    EXPECT_FALSE(IconArt::render("back", 22) == pad);
    EXPECT_FALSE(IconArt::hasDrawing("document"));
}

TEST(IconArtDrawings, EveryDrawingReadsFrom18To28Pixels)
{
    const QStringList ids = IconArt::drawingIds();
    ASSERT_EQ(ids.size(), 11);
    for (const QString &id : ids) {
        for (int px = 18; px <= 28; ++px) {
            SCOPED_TRACE(id.toStdString() + " at " + std::to_string(px));
            const QImage image = IconArt::render(id, px);
            // These drawings come at exactly the requested side, unlike the player art at four
            // times it.
            ASSERT_EQ(image.size(), QSize(px, px));
            // The ink limit grows with the side, not the area, as strokes do: 13.5 pixels at 18
            // and 21 at 28.
            double ink = 0;
            int peak = 0;
            EXPECT_TRUE(whiteOnly(image, &ink, &peak));
            // The lightest drawing, the chevron, inks about 0.9 pixels per
            // pixel of side; a blank or clipped drawing falls well short.
            EXPECT_GT(ink, px * 0.75);
            // Enough faint pixels could add up to the ink limit, so at least one must be nearly
            // solid.
            EXPECT_GT(peak, 200);
            // An id whose drawing is lost would fall back to the pad and pass the checks above.
            // The pad itself is left out, as it would equal itself.
            if (id != "games") {
                EXPECT_FALSE(image == IconArt::render("games", px));
            }
        }
    }
}

TEST(IconArtDrawings, BadSizesGiveNoImage)
{
    EXPECT_TRUE(IconArt::render("back", 0).isNull());
    EXPECT_TRUE(IconArt::render("user", -4).isNull());
    EXPECT_TRUE(IconArt::rasterize("not svg at all", QSize(20, 20)).isNull());
    EXPECT_TRUE(IconArt::readAsset("icons/no-such.svg").isEmpty());
}

TEST(IconArtAssets, EveryAssetIconIsWhiteArt)
{
    const char *files[] = {
        "icons/sudoku/undo.svg", "icons/sudoku/play.svg", "icons/sudoku/pause.svg",
        "icons/sudoku/refresh.svg", "icons/sudoku/notes.svg", "icons/sudoku/erase.svg",
        "icons/sudoku/hint.svg", "icons/sudoku/check.svg", "icons/sudoku/physics.svg",
        "icons/sudoku/cards.svg", "icons/sudoku/help.svg", "icons/checkers/capture.svg",
        "icons/checkers/crown.svg", "icons/player-solo-small.svg", "icons/player-local-small.svg",
        "icons/player-online-small.svg", "icons/player-solo-mode.svg", "icons/player-local-mode.svg",
        "icons/player-online-mode.svg", "icons/player-solo.svg", "icons/player-local.svg",
        "icons/player-online.svg",
    };
    for (const char *file : files) {
        SCOPED_TRACE(file);
        const QImage image = asset(file);
        ASSERT_FALSE(image.isNull());
        double ink = 0;
        EXPECT_TRUE(whiteOnly(image, &ink));
        // At least 4% of the area must be covered: 256 pixels of ink for an 80 by 80 image.
        EXPECT_GT(ink, image.width() * image.height() / 25.0);
    }
}

TEST(IconArtToolbar, ElevenIdsAndNothingElse)
{
    const QStringList ids = Icons::ids();
    ASSERT_EQ(ids.size(), 11);
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        const QPixmap p = Icons::texture(id);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.size(), QSize(Icons::kPixels, Icons::kPixels));
        // Equal cache keys mean the same pixmap is handed out again, not an equal one drawn anew.
        EXPECT_EQ(p.cacheKey(), Icons::texture(id).cacheKey());
    }
    // The file names are not ids: "reset" is refresh.svg, "check_digits" check.svg.
    for (const char *id : {"refresh", "check", "capture", "games", ""})
        EXPECT_TRUE(Icons::texture(id).isNull()) << id;
    EXPECT_FALSE(Icons::texture("reset").toImage() == Icons::texture("check_digits").toImage());
}

TEST(IconArtTint, TintKeepsAlphaAndFollowsState)
{
    const QPixmap white = QPixmap::fromImage(IconArt::render("lock", 24));
    const QColor accent("#00d9f5");
    const QPixmap tinted = IconArt::tinted(white, accent);
    ASSERT_EQ(tinted.size(), white.size());
    // The same source and colour must return the kept pixmap, while another colour must not be
    // served from it.
    EXPECT_EQ(IconArt::tinted(white, accent).cacheKey(), tinted.cacheKey());
    EXPECT_NE(IconArt::tinted(white, QColor("#405f87")).cacheKey(), tinted.cacheKey());

    const QImage src = white.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage out = tinted.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb s = src.pixel(x, y), o = out.pixel(x, y);
            ASSERT_NEAR(qAlpha(o), qAlpha(s), 1);
            // Only opaque pixels are compared exactly; partly transparent ones can lose colour
            // precision when multiplied by alpha.
            if (qAlpha(s) == 255) {
                ++opaque;
                EXPECT_EQ(o, accent.rgba());
            }
        }
    // Without an opaque pixel the colour comparison would never have run, and the probe below
    // would have nothing to find.
    EXPECT_GT(opaque, 0);
    EXPECT_TRUE(IconArt::tinted(QPixmap(), accent).isNull());

    const QColor normal("#b8cee0"), active("#00d9f5"), disabled("#718693");
    const QIcon icon = IconArt::stateIcon(white, normal, active, disabled);
    // The first opaque pixel, row by row, shows the tint colour unmixed, so the states can be
    // compared exactly.
    const QPoint probe = [&] {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                if (qAlpha(src.pixel(x, y)) == 255)
                    return QPoint(x, y);
        return QPoint();
    }();
    auto colourIn = [&](QIcon::Mode mode, QIcon::State state) {
        return icon.pixmap(white.size(), mode, state).toImage().pixel(probe);
    };
    // The on state must not change the colour, and a selected icon shares the active one.
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        EXPECT_EQ(colourIn(QIcon::Normal, state), normal.rgba());
        EXPECT_EQ(colourIn(QIcon::Active, state), active.rgba());
        EXPECT_EQ(colourIn(QIcon::Selected, state), active.rgba());
        EXPECT_EQ(colourIn(QIcon::Disabled, state), disabled.rgba());
    }
}

TEST(IconArtPictures, BackgroundStaysCloseToTheDarkColour)
{
    const QImage bg(AppPaths::asset("background-graphite-v1.png"));
    ASSERT_FALSE(bg.isNull());
    // 512 pixels: enough for a soft texture scaled to cover, and quick to decode at start-up.
    EXPECT_GE(bg.width(), 512);
    EXPECT_GE(bg.height(), 512);
    const QColor base("#141c23");
    double sum[3] = {}, sq = 0;
    const qint64 n = qint64(bg.width()) * bg.height();
    for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x) {
            const QRgb p = bg.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            for (int i = 0; i < 3; ++i)
                sum[i] += c[i];
            // Spread is measured on green alone, which weighs most in brightness, and from the
            // base colour, not the mean. Pixels split evenly between 23 and 33 average to the base
            // 28 and pass the mean check, but their spread of 5 fails the limit of 4.
            sq += double(c[1] - base.green()) * (c[1] - base.green());
        }
    EXPECT_NEAR(sum[0] / n, base.red(), 3.0);
    EXPECT_NEAR(sum[1] / n, base.green(), 3.0);
    EXPECT_NEAR(sum[2] / n, base.blue(), 3.0);
    // Low contrast: text in the muted colour must read anywhere on it.
    EXPECT_LT(std::sqrt(sq / n), 4.0);
}

TEST(IconArtPictures, LogoIsASquareEmblemOnTransparency)
{
    const QImage logo(AppPaths::asset("nufaplay-logo-v5-handheld.png"));
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), logo.height());
    EXPECT_GE(logo.width(), 176); // sharp at 88 pixels on a double-density screen
    EXPECT_TRUE(logo.hasAlphaChannel());
    // An alpha channel alone can still be fully opaque, so a corner must be clear and the centre
    // solid.
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(logo.width() / 2, logo.height() / 2)), 255);
}
