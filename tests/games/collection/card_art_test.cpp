// The card art: shared caches, the features that tell cards apart, and a
// contact sheet of every card at a small and a large size, written to the
// build folder to be looked at.

#include "app/shell/fonts.h"
#include "games/collection/card_raster.h"
#include "games/collection/card_texture.h"
#include "games/collection/nuf_cards.h"
#include "games/collection/solitaire_visuals.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QColor kTable("#10222b");

// Draws one card of the shape 2:3 with a margin of 4 px on each side. The function at() repeats
// the offset 4 and the factor 1.5, so the three numbers must change together. A width of 120 gives
// a picture of 128 by 188.
QImage card_image(int width, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    // Registered before Fonts::BOLD is asked for below, so that a test run on its own also has the
    // fonts.
    Fonts::register_fonts();
    QImage image(width + 8, width * 3 / 2 + 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(kTable);
    QPainter p(&image);
    p.setFont(Fonts::BOLD(12));
    draw(p, QRectF(4, 4, width, width * 1.5));
    return image;
}

// The colour at a point of the card, in card-relative units.
QColor at(const QImage &image, int width, qreal x, qreal y)
{
    // x is a share of the width and y a share of the height. For width 120 the point 0.5, 0.5 is
    // pixel 4 + 60 = 64, 4 + 90 = 94.
    return image.pixelColor(qRound(4 + x * width), qRound(4 + y * width * 1.5));
}

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    // The differences of the three channels are added up, so 13 in each (39) still passes and a
    // total of 40 does not. Alpha is not compared.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < tolerance;
}

// Rows of cards of one width, captioned by nothing but their order.
struct Sheet {
    int width;
    QImage image;
    // The top left corner of the next card. x equal to 8 also means that the current row is still
    // empty, which new_row relies on.
    int x = 8, y = 8, columns;

    Sheet(int w, int cols, int rows) : width(w), columns(cols)
    {
        Fonts::register_fonts();
        // The picture has a fixed size and does not grow, so cols and rows must cover what is
        // added; cards past the bottom are lost. The steps w + 8 and w * 3 / 2 + 12 are the same
        // as in add and new_row.
        image = QImage(8 + cols * (w + 8), 8 + rows * (w * 3 / 2 + 12), QImage::Format_ARGB32_Premultiplied);
        image.fill(kTable);
    }
    // draw is called before add returns, so the callers' lambdas may capture loop variables by
    // reference.
    void add(const std::function<void(QPainter &, const QRectF &)> &draw)
    {
        // With 14 columns of width 40 the picture is 680 wide. The 14th card starts at 632 and
        // ends at 672, so it fits; then x is 680 and the next card wraps.
        if (x + width > image.width())
            new_row();
        QPainter p(&image);
        p.setFont(Fonts::BOLD(12));
        draw(p, QRectF(x, y, width, width * 1.5));
        x += width + 8;
    }
    void new_row()
    {
        // A call on an empty row does nothing, so callers can end a row without leaving a blank
        // one.
        if (x == 8)
            return;
        x = 8;
        y += width * 3 / 2 + 12;
    }
};

void fill_colour_cards(Sheet &sheet, bool nuf_deck)
{
    for (int colour = 0; colour < 4; ++colour) {
        for (int number = 0; number <= 12; ++number)
            sheet.add([&](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, colour, number, false, false, nuf_deck); });
        sheet.new_row();
    }
    // Colour 4 holds the wild cards, numbers 13 and 14, which belong to none of the four colours
    // above.
    for (int number = 13; number <= 14; ++number)
        sheet.add([&](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, 4, number, false, false, nuf_deck); });
    // Of the flags, the first turns the card over and the second marks it as selected, so this row
    // ends with a selected card and a back.
    sheet.add([&](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, 0, 5, false, true, nuf_deck); });
    sheet.add([&](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, 0, 0, true, false, nuf_deck); });
    sheet.new_row();
}

void fill_playing_cards(Sheet &sheet, bool nuf_deck)
{
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 13; ++rank)
            sheet.add([&](QPainter &p, const QRectF &r) {
                // Cards are numbered suit by suit, suit * 13 + rank, from 0 to 51.
                SolitaireVisuals::draw_card(p, r, suit * 13 + rank, true, nuf_deck);
            });
        sheet.new_row();
    }
    sheet.add([&](QPainter &p, const QRectF &r) { SolitaireVisuals::draw_card(p, r, 0, false, nuf_deck); });
    // Counts through the four suits twice: 0 to 3 are the plain textures and 4 to 7 the same suits
    // with the second flag set. Each is drawn into a square at the top of its card place.
    for (int suit = 0; suit < 8; ++suit)
        sheet.add([&](QPainter &p, const QRectF &r) {
            SolitaireVisuals::suit_texture(suit % 4, suit >= 4).draw(p, QRectF(r.x(), r.y(), r.width(), r.width()));
        });
    // Ending with new_row matters beyond the layout: ContactSheets cuts the picture at y, which
    // must lie below the last row.
    sheet.new_row();
}

// The most two pictures differ in one channel of one pixel.
int largest_difference(const QImage &a, const QImage &b)
{
    // The loops follow the size of a, so b must be at least as large. The result is 0 for equal
    // pictures and at most 255.
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                             qAbs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

} // namespace

TEST(CardArt, CachesAreSharedByKey)
{
    // The addresses are compared, not the pictures. The reference is used again after another
    // emblem has been made, so entries must not move when the cache grows.
    const CardTexture &a = Nufs::emblem(QColor("#91c7cc"));
    QColor faded("#91c7cc");
    faded.setAlphaF(0.4);
    EXPECT_EQ(&a, &Nufs::emblem(faded)) << "opacity is not part of the key";
    EXPECT_NE(&a, &Nufs::emblem(QColor("#82bdc5")));
    EXPECT_TRUE(a.valid());
    for (int suit = 0; suit < 4; ++suit) {
        EXPECT_EQ(&SolitaireVisuals::suit_texture(suit), &SolitaireVisuals::suit_texture(suit));
        EXPECT_NE(&SolitaireVisuals::suit_texture(suit), &SolitaireVisuals::suit_texture(suit, true));
        EXPECT_TRUE(SolitaireVisuals::suit_texture(suit).valid());
    }
    // Only the name is the key. The second call asks for blue and still gets the red style, so a
    // caller that wants another colour needs another name.
    const Nufs::Style &first = Nufs::style("test-key", Qt::red);
    EXPECT_EQ(&first, &Nufs::style("test-key", Qt::blue));
    EXPECT_EQ(first.fill, QColor(Qt::red)) << "made on first use";
}

// Small icons are rasterised at their own size, so a suit 8 px wide is an
// 8 px picture with solid ink inside and clear corners.
TEST(CardArt, IconsAreRasterisedAtTheirSize)
{
    const QImage small = SolitaireVisuals::suit_texture(2).image(QSize(8, 8));
    EXPECT_EQ(small.size(), QSize(8, 8));
    EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0);
    EXPECT_GT(small.pixelColor(4, 4).alpha(), 200);
    EXPECT_TRUE(near(small.pixelColor(4, 4), SolitaireVisuals::ink(2)));
    QImage on_card = card_image(40, [](QPainter &p, const QRectF &r) {
        // Drawn from x 4.3 to 14.3, off the pixel grid, so pixel 9, 10 lies close to the middle of
        // the heart.
        SolitaireVisuals::suit_texture(1).draw(p, QRectF(r.x() + 0.3, r.y(), 10, 10));
    });
    EXPECT_TRUE(near(on_card.pixelColor(9, 10), SolitaireVisuals::ink(1))) << "the centre of a small heart is solid";
}

// On a screen with two device pixels per pixel the icon is rasterised at the
// device size and copied one to one: the drawn pixels are exactly the raster's.
TEST(CardArt, HighDensityScreensGetTheirOwnRaster)
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter is opened. The 40 device pixels then count as 20 logical
    // ones, and an icon 10 wide covers 20 device pixels.
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        // 2.3 and 1 become 4.6 and 2 in device pixels. The icon has to land on whole pixels, here
        // 5 and 2, which are the offsets used in the comparison below.
        p.translate(2.3, 1);
        SolitaireVisuals::suit_texture(1).draw(p, QRectF(0, 0, 10, 10));
    }
    const QImage raster = SolitaireVisuals::suit_texture(1).image(QSize(20, 20));
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            differing += canvas.pixel(5 + x, 2 + y) != raster.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(CardArt, FeathersTellWildCardsApart)
{
    const int w = 120;
    const QImage wild = card_image(w, [](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, 4, 13); });
    // Beside each quill, inside its leaf.
    const qreal beside = 0.12 * 0.065;
    // The four feathers stand 0.155 of the width apart, from 0.27 to 0.735. At width 120 the shift
    // beside the quill is 0.0078 * 120, about one pixel.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(at(wild, w, 0.27 + 0.155 * i + beside, 0.89), Nufs::COLORS[i]))
            << "feather " << i << " " << at(wild, w, 0.27 + 0.155 * i + beside, 0.89).name().toStdString();
    // A coloured card has its own feather further right, at 0.84, and must not show the first wild
    // feather at 0.27.
    const QImage green = card_image(w, [](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, 2, 7); });
    EXPECT_TRUE(near(at(green, w, 0.84 + 0.25 * 0.095, 0.86), Nufs::COLORS[2]));
    EXPECT_FALSE(near(at(green, w, 0.27 + beside, 0.89), Nufs::COLORS[0]));
    // Without the emblem the mark sits on a pale disc.
    const QImage plain = card_image(w, [](QPainter &p, const QRectF &r) { Nufs::draw_card(p, r, 2, 7, false, false, false); });
    EXPECT_TRUE(near(at(plain, w, 0.5, 0.21), QColor("#f2eedc")));
    EXPECT_FALSE(near(at(green, w, 0.5, 0.21), QColor("#f2eedc")));
}

TEST(CardArt, PlayingCardsShowTheirSuitInTheMiddle)
{
    const int w = 120;
    for (int suit = 0; suit < 4; ++suit) {
        const QImage card = card_image(w, [suit](QPainter &p, const QRectF &r) {
            // Rank index 9 in each suit, so cards 9, 22, 35 and 48. The middle must show the
            // suit's ink and a point near the top edge the bare card.
            SolitaireVisuals::draw_card(p, r, suit * 13 + 9, true);
        });
        EXPECT_TRUE(near(at(card, w, 0.5, 0.5), SolitaireVisuals::ink(suit))) << suit << " " << at(card, w, 0.5, 0.5).name().toStdString();
        EXPECT_TRUE(near(at(card, w, 0.5, 0.08), QColor("#f8faf7"))) << suit;
    }
    const QImage back = card_image(w, [](QPainter &p, const QRectF &r) { SolitaireVisuals::draw_card(p, r, 0, false); });
    EXPECT_TRUE(near(at(back, w, 0.02, 0.5), QColor("#225368")));
}

TEST(CardArt, ContactSheets)
{
    struct Part {
        const char *name;
        int width, columns, rows;
        std::function<void(Sheet &)> fill;
    };
    // The rows must hold what fill adds. Each fill function takes five rows, four suits or colours
    // and one of extras, so the first sheet uses 20 of its 22 rows and the others use all 10.
    const Part parts[] = {
        {"collection_cards_40.png", 40, 14, 22,
         [](Sheet &s) {
             fill_colour_cards(s, true);
             fill_colour_cards(s, false);
             fill_playing_cards(s, false);
             fill_playing_cards(s, true);
         }},
        {"collection_colour_cards_120.png", 120, 13, 10,
         [](Sheet &s) {
             fill_colour_cards(s, true);
             fill_colour_cards(s, false);
         }},
        {"collection_playing_cards_120.png", 120, 13, 10,
         [](Sheet &s) {
             fill_playing_cards(s, false);
             fill_playing_cards(s, true);
         }},
    };
    for (const Part &part : parts) {
        Sheet sheet(part.width, part.columns, part.rows);
        part.fill(sheet);
        const QString path = QStringLiteral(NUFAPLAY_BINARY_DIR "/") + part.name;
        // Cuts off unused rows: at width 40, y ends at 8 + 20 * 72 = 1448, so 1456 of 1592 px are
        // kept. save gives false when the folder cannot be written.
        EXPECT_TRUE(sheet.image.copy(0, 0, sheet.image.width(), sheet.y + 8).save(path)) << part.name;
    }
}

// A card copied from the cache looks like the card drawn shape by shape in its
// place: on whole and on fractional pixels, at a pixel ratio of 2 and under a
// zoom. Only the rounding of antialiased edges on a transparent picture may
// differ, by a few levels.
TEST(CardArt, ACachedCardLooksLikeTheCardDrawnInPlace)
{
    Fonts::register_fonts();
    using Draw = std::function<void(QPainter &, const QRectF &, bool cached)>;
    const Draw solitaire_face = [](QPainter &p, const QRectF &r, bool cached) {
        cached ? SolitaireVisuals::draw_card(p, r, 23, true, false) : SolitaireVisuals::paint_card(p, r, 23, true, false);
    };
    const Draw solitaire_back = [](QPainter &p, const QRectF &r, bool cached) {
        cached ? SolitaireVisuals::draw_card(p, r, 0, false, true) : SolitaireVisuals::paint_card(p, r, 0, false, true);
    };
    const Draw colour_card = [](QPainter &p, const QRectF &r, bool cached) {
        cached ? Nufs::draw_card(p, r, 2, 12, false, true, false) : Nufs::paint_card(p, r, 2, 12, false, true, false);
    };
    const Draw mascot_back = [](QPainter &p, const QRectF &r, bool cached) {
        cached ? Nufs::draw_card(p, r, 0, 0, true, false, true) : Nufs::paint_card(p, r, 0, 0, true, false, true);
    };
    const struct {
        const char *name;
        const Draw *draw;
        QPointF at;
        double width, ratio, zoom;
    } cases[] = {
        {"solitaire face on whole pixels", &solitaire_face, {10, 12}, 64, 1, 1},
        {"solitaire face on a quarter pixel", &solitaire_face, {10.25, 12.75}, 64, 1, 1},
        {"solitaire face on an odd fraction", &solitaire_face, {10.3, 12.61}, 64, 1, 1},
        {"solitaire back at pixel ratio 2", &solitaire_back, {7, 9.5}, 40, 2, 1},
        {"colour card, selected, at hand size", &colour_card, {5, 6}, 120, 1, 1},
        {"colour card under a zoom", &colour_card, {5, 6}, 64, 1, 1.5},
        {"mascot back at pixel ratio 2", &mascot_back, {3.5, 4}, 64, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto shot = [&](bool cached) {
            const QSizeF logical(c.at.x() + c.width * c.zoom + 12, c.at.y() + c.width * 1.5 * c.zoom + 12);
            QImage image((logical * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(kTable);
            QPainter p(&image);
            p.setFont(Fonts::BOLD(12));
            p.scale(c.zoom, c.zoom);
            (*c.draw)(p, QRectF(c.at / c.zoom, QSizeF(c.width, c.width * 1.5)), cached);
            return image;
        };
        // Emptied for each case, so that a size of 1 below can only come from this case's card.
        // The direct drawing leaves the cache alone.
        CardRaster::clear();
        const QImage direct = shot(false);
        const QImage cached = shot(true);
        EXPECT_EQ(CardRaster::size(), 1) << "the face was drawn into the cache";
        EXPECT_LE(largest_difference(direct, cached), 3);
        // A copy of a stored picture must repeat exactly, so here the tolerance is 0 and not 3.
        EXPECT_EQ(largest_difference(cached, shot(true)), 0) << "the second copy is the first";
        EXPECT_EQ(CardRaster::size(), 1) << "and came from the cache";
    }
}

// A translucent card blends shape by shape, which one copied picture cannot do:
// it is drawn in place and leaves nothing in the cache.
TEST(CardArt, TranslucentCardsAreDrawnInPlace)
{
    CardRaster::clear();
    QImage image(80, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(kTable);
    // Copied before anything is drawn, so both pictures start from the same background and can be
    // compared for exact equality.
    QImage direct = image;
    {
        QPainter p(&image);
        p.setOpacity(0.55);
        SolitaireVisuals::draw_card(p, QRectF(4, 4, 64, 96), 5, true, false);
        QPainter q(&direct);
        q.setOpacity(0.55);
        SolitaireVisuals::paint_card(q, QRectF(4, 4, 64, 96), 5, true, false);
    }
    EXPECT_EQ(CardRaster::size(), 0);
    EXPECT_EQ(image, direct);
}
