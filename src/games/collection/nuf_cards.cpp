/*
 * Paints the colour cards with QPainter. draw_card names the picture by its inputs and passes
 * paint_card to CardRaster as the way to draw it. paint_card lays down shadow, face and selection
 * tint, then leaves the rest to draw_back or draw_face, which place marks, feathers and the emblem
 * mostly as fractions of the card's size. Styles, fonts and emblem textures are kept per thread
 * and built on first use.
 */
#include "games/collection/nuf_cards.h"

#include "app/shell/fonts.h"
#include "games/collection/card_outlines.h"
#include "games/collection/card_raster.h"
#include "games/collection/card_texture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <map>

using CardOutlines::darkened;

const std::array<QColor, 5> Nufs::COLORS = {QColor("#e88d80"), QColor("#dfbd70"), QColor("#70bea5"),
                                            QColor("#88aae0"), QColor("#b19acf")};

const Nufs::Style &Nufs::style(const QString &key, const QColor &fill, const QColor &edge)
{
    // Each thread keeps its own: the catalogue draws covers off the main thread too.
    thread_local QHash<QString, Style> styles;
    // Only the key is looked up, so a key seen before ignores the colours passed with it; colours
    // that vary need a key that varies too. Use the returned reference before the next call, as an
    // insert into a QHash may move its entries.
    auto it = styles.find(key);
    if (it == styles.end())
        it = styles.insert(key, Style{fill, edge, 6});
    return *it;
}

const CardTexture &Nufs::emblem(const QColor &ink)
{
    // The textures sit behind unique_ptr in a std::map, so references handed out earlier stay
    // valid when another ink is added.
    thread_local std::map<QString, std::unique_ptr<CardTexture>> textures;
    const QString key = ink.name(QColor::HexRgb).mid(1);
    auto &slot = textures[key];
    if (!slot)
        slot = std::make_unique<CardTexture>(CardOutlines::emblem(ink));
    return *slot;
}

QString Nufs::mark(int number)
{
    // draw_face takes its font size from the length of the mark: "+2" and "+4" have two
    // characters, the other special marks one.
    switch (number) {
    case 10: return QStringLiteral("×");
    case 11: return QStringLiteral("↶");
    case 12: return QStringLiteral("+2");
    case 13: return QStringLiteral("✦");
    case 14: return QStringLiteral("+4");
    default: return QString::number(number);
    }
}

void Nufs::nuf(QPainter &p, const QPointF &centre, qreal unit, const QColor &ink)
{
    p.save();
    // The texture is looked up without the ink's alpha, so the alpha is applied here, on top of
    // the painter's own opacity: 0.5 and 0.5 give 0.25.
    p.setOpacity(p.opacity() * ink.alphaF());
    emblem(ink).draw(p, QRectF(centre.x() - unit, centre.y() - 0.75 * unit, 2 * unit, 1.75 * unit));
    p.restore();
}

void Nufs::feather(QPainter &p, const QPointF &centre, qreal unit, const QColor &ink)
{
    // In units around the centre: 2 high and 0.84 wide, with the broadest part above the middle.
    static const QPointF kLeaf[6] = {{0, -1}, {0.42, -0.2}, {0.27, 0.45}, {0, 1}, {-0.27, 0.45}, {-0.42, -0.2}};
    QPolygonF leaf;
    for (const QPointF &k : kLeaf)
        leaf << centre + k * unit;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(leaf);
    QColor quill = QColor::fromRgbF(0.08, 0.17, 0.21, 0.5);
    // The quill never gets thinner than 0.6, so it stays visible on small feathers: a unit of 4
    // would give only 0.4.
    p.setPen(QPen(quill, qMax(0.6, 0.1 * unit), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(0, -0.5 * unit), centre + QPointF(0, 0.8 * unit));
    p.restore();
}

void Nufs::text(QPainter &p, const QPointF &point, const QString &text, int pixels, const QColor &colour)
{
    // A card face sets a few sizes again and again; resolving a font is not cheap.
    thread_local QHash<int, std::pair<QFont, QFontMetricsF>> fonts;
    auto it = fonts.find(pixels);
    if (it == fonts.end()) {
        const QFont font = Fonts::BOLD(pixels);
        it = fonts.insert(pixels, {font, QFontMetricsF(font)});
    }
    const auto &[font, metrics] = *it;
    // Font and pen are put back by hand at the end, so callers keep theirs across the call.
    const QFont old = p.font();
    const QPen pen = p.pen();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPointF(point.x() - metrics.horizontalAdvance(text) / 2, point.y() + 0.36 * metrics.ascent()), text);
    p.setFont(old);
    p.setPen(pen);
}

void Nufs::fill(QPainter &p, const QRectF &rect, const Style &style)
{
    p.setBrush(style.fill);
    // A fully transparent edge, the default in style, means no outline at all; the shadow is drawn
    // this way.
    p.setPen(style.edge.alpha() == 0 ? QPen(Qt::NoPen) : QPen(style.edge, 1));
    // A 1 px border sits on the pixel grid when drawn half a pixel inside.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), style.radius, style.radius);
}

void Nufs::draw_card(QPainter &p, const QRectF &rect, int colour, int number, bool back, bool selected,
                     bool nuf_deck)
{
    // Keeps the index into COLORS within its five entries.
    colour = qBound(0, colour, 4);
    // Every input that changes the picture must be part of the name, or different cards would
    // share one. A back does not show its number, so -1 stands in and backs that differ only in
    // number get the same name.
    const QString name = QStringLiteral("nufs|%1|%2|%3|%4|%5")
                             .arg(colour)
                             .arg(back ? -1 : number)
                             .arg(back)
                             .arg(selected)
                             .arg(nuf_deck);
    // The shadow lies 2 px under the card.
    CardRaster::draw(p, rect, name, 3, [&](QPainter &q, const QRectF &r) {
        // Painter and rectangle are the ones CardRaster hands in, so paint_card must place
        // everything relative to r and not to the caller's rect.
        paint_card(q, r, colour, number, back, selected, nuf_deck);
    });
}

void Nufs::paint_card(QPainter &p, const QRectF &rect, int colour, int number, bool back, bool selected,
                      bool nuf_deck)
{
    const QColor tint = COLORS[back ? 4 : colour];
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The order matters: the shadow goes first so that the face hides all but its lower rim.
    fill(p, rect.translated(0, 2), style(QStringLiteral("shadow"), QColor(0, 0, 0, 56)));
    // The edge depends on the colour, hence the index in the key; one shared key would give every
    // card the edge of the first one drawn.
    fill(p, rect, style(QStringLiteral("face%1").arg(back ? 4 : colour), QColor("#19323f"), darkened(tint, 0.36)));
    // The tint is only 8% opaque, so the face shows through, and its bright edge covers the face's
    // own.
    if (selected)
        fill(p, rect, style(QStringLiteral("selected"), QColor::fromRgbF(0, 0.8, 0.9, 0.08), QColor("#00d9f5")));
    if (back)
        draw_back(p, rect, nuf_deck);
    else
        draw_face(p, rect, colour, number, nuf_deck);
    p.restore();
}

void Nufs::draw_back(QPainter &p, const QRectF &r, bool nuf_deck)
{
    const qreal w = r.width(), h = r.height();
    // Taken from the width for all four sides, so the border is equally wide all round.
    const qreal inset = 0.1 * w;
    fill(p, r.adjusted(inset, inset, -inset, -inset),
         style(QStringLiteral("back-inner"), QColor("#203e4a"), QColor("#3c6571")));
    const QPointF o = r.topLeft();
    if (nuf_deck) {
        nuf(p, o + QPointF(0.5 * w, 0.41 * h), 0.29 * w, QColor("#91c7cc"));
        // Centres run from 0.26 to 0.74 of the width, which keeps the row symmetric; a new step
        // needs a new start.
        for (int i = 0; i < 4; ++i)
            feather(p, o + QPointF(w * (0.26 + 0.16 * i), 0.78 * h), 0.07 * w, COLORS[i]);
        return;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            feather(p, o + QPointF(w * (0.25 + 0.25 * x), h * (0.2 + 0.2 * y)), 0.055 * w, QColor("#6fa6b4"));
}

void Nufs::draw_face(QPainter &p, const QRectF &r, int colour, int number, bool nuf_deck)
{
    const qreal w = r.width(), h = r.height();
    const QPointF o = r.topLeft();
    const QColor tint = COLORS[colour];
    const QString m = mark(number);
    p.setPen(QPen(tint, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(o + QPointF(0.16 * w, 3), o + QPointF(0.84 * w, 3));
    if (nuf_deck) {
        nuf(p, o + QPointF(0.5 * w, 0.32 * h), 0.29 * w, tint);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#f2eedc"));
        p.drawEllipse(o + QPointF(0.5 * w, 0.33 * h), 0.24 * w, 0.24 * w);
        text(p, o + QPointF(0.5 * w, 0.35 * h), m, qMax(12, qFloor(0.34 * w)), darkened(tint, 0.42));
    }
    // Two-character marks are set smaller to fit: at a width of 100, "7" gets 39 pixels and "+4"
    // gets 31. Narrow cards stop at 12.
    const int large = qMax(12, qFloor((m.size() == 1 ? 0.39 : 0.31) * w));
    text(p, o + QPointF(0.5 * w, 0.69 * h), m, large, QColor("#f5efdf"));
    p.setPen(QPen(darkened(tint, 0.30), qMax(1.0, 0.023 * w), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(o + QPointF(0.13 * w, 0.51 * h), o + QPointF(0.16 * w, 0.74 * h));
    p.drawLine(o + QPointF(0.87 * w, 0.51 * h), o + QPointF(0.84 * w, 0.74 * h));
    text(p, o + QPointF(0.15 * w, 0.13 * h), m, qMax(8, qFloor(0.17 * w)), tint);
    // Colour 4 belongs to no single suit of colour, so it shows a feather of each of the other
    // four instead of one in its own tint.
    if (colour == 4) {
        for (int i = 0; i < 4; ++i)
            feather(p, o + QPointF(w * (0.27 + 0.155 * i), 0.89 * h), 0.065 * w, COLORS[i]);
    } else {
        feather(p, o + QPointF(0.84 * w, 0.86 * h), 0.095 * w, tint);
    }
}
