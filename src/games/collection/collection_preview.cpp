/*
 * Draws one still scene per game kind in a design space of 150 by 95 units, scaled to the size it
 * is given. The widget route runs from paintEvent through paint_scene, which passes the object's
 * own kind, font and deck choice; the static paint passes a fixed font and the plain deck instead.
 * Both end in scene, which is static and so depends on its arguments alone.
 */
#include "games/collection/collection_preview.h"

#include "app/shell/fonts.h"
#include "games/collection/nuf_cards.h"

#include <QPainter>

#include <cmath>

namespace {

// Angles in this code are radians, while QPainter::rotate takes degrees: M_PI / 2 becomes 90.
constexpr double kDegrees = 180.0 / M_PI;

} // namespace

CollectionPreview::CollectionPreview(QWidget *parent) : CollectionBoard(nullptr, parent)
{
    setObjectName(QStringLiteral("CollectionPreview"));
    setMinimumHeight(0);
    setMouseTracking(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CollectionPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint_scene(p, size());
}

void CollectionPreview::paint(QPainter &p, const QString &kind, QSizeF size)
{
    // Drawn without a control of its own: the catalogue draws its covers on worker
    // threads too, where no widget may be made. A board without a screen deals the
    // plain playing cards.
    scene(p, kind, size, Fonts::BOLD(14), false);
}

void CollectionPreview::paint_scene(QPainter &p, QSizeF size)
{
    hits.clear();
    drawn.clear();
    scene(p, kind, size, font, nuf_deck());
}

void CollectionPreview::scene(QPainter &p, const QString &kind, QSizeF size, const QFont &font, bool nuf_deck)
{
    // The smaller ratio keeps the whole scene inside: 300 by 95 gives min(2, 1) = 1 and leaves the
    // spare width at the sides. An empty size returns before save, so the painter's state stack
    // stays balanced.
    const double unit = std::min(size.width() / 150, size.height() / 95);
    if (unit <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Each item in its own frame: moved to its place, turned, scaled by the unit.
    const QTransform base = p.transform();
    // Starts from base each time, so no item inherits the turn or scale of the one before, and the
    // caller's own transform still applies. The offset is multiplied by unit because the move
    // comes before the scale.
    auto frame = [&](QPointF at, double angle) {
        p.setTransform(base);
        p.translate(centre + at * unit);
        p.rotate(angle * kDegrees);
        p.scale(unit, unit);
    };
    const auto card = [&](const QRectF &rect, int value, bool face) {
        CollectionBoard::paint_card(p, rect, value, face, font, nuf_deck);
    };
    if (kind == QLatin1String("uno")) {
        const int cards[3][2] = {{0, 7}, {2, 3}, {4, 14}};
        for (int i = 0; i < 3; ++i) {
            frame(QPointF((i - 1) * 29.0, std::abs(i - 1) * 4.0), (i - 1) * 0.15);
            Nufs::draw_card(p, QRectF(-21, -32, 42, 64), cards[i][0], cards[i][1], false, false, true);
        }
    } else if (kind == QLatin1String("solitaire")) {
        for (QPointF shift : {QPointF(1.5, 2), QPointF(0, 0)}) {
            frame(QPointF(-53, 10) + shift, 0);
            card(QRectF(-13.8, -21, 27.6, 42), 0, false);
        }
        for (int f = 0; f < 4; ++f) {
            frame(QPointF(-22 + 25.0 * f, 10), -0.035 + 0.023 * f);
            card(QRectF(-12.6, -19.2, 25.2, 38.4), 13 * f, true);
        }
    } else if (kind == QLatin1String("durak")) {
        frame(QPointF(-40, 9), -0.07);
        card(QRectF(-16.8, -25.2, 33.6, 50.4), 44, true);
        frame(QPointF(-6, 9), 0.06);
        card(QRectF(-16.8, -25.2, 33.6, 50.4), 50, true);
        // The sideways card spans x = 19.8 to 64.2 and is drawn first; the upright backs then
        // cover it from x = 34 on, so its left end stays visible.
        frame(QPointF(42, 9), M_PI / 2);
        card(QRectF(-15, -22.2, 30, 44.4), 13, true);
        for (QPointF shift : {QPointF(1.8, 2.2), QPointF(0, 0)}) {
            frame(QPointF(49, 9) + shift, 0);
            card(QRectF(-15, -22.2, 30, 44.4), 0, false);
        }
    } else {
        const QPointF pivots[2] = {QPointF(-19, -3), QPointF(19, 3)};
        const double angles[2] = {-0.24, 0.2};
        const std::array<int, 2> values[2] = {{3, 5}, {6, 2}};
        for (int i = 0; i < 2; ++i) {
            frame(pivots[i], angles[i]);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 64));
            // Once turned, the tile covers x -18..18 and y -36..36, so this shadow shows 3 units
            // to the right and below.
            p.drawRoundedRect(QRectF(-17, -33, 38, 72), 7, 7);
            p.rotate(90);
            // A quarter turn clockwise puts the tile's left half at the top; the
            // first number belongs there.
            CollectionBoard::paint_tile(p, QRectF(-36, -18, 72, 36), values[i], false, 1);
        }
    }
    p.restore();
}
