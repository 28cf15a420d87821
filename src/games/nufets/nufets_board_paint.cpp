/*
 * Paints the puzzle's board with QPainter, back to front: the forest, the branches with their load
 * plaques, the seats and birds, the tray, then the bird in flight or in hand. paintEvent() runs
 * these steps and keeps the resampled forest in backdrop_. When the board's size in device pixels
 * changes, prepare_pictures() first walks the same draw methods on a tiny image to learn which
 * picture sizes they need. The draw methods are const: they read the game's JSON state through
 * NufetsRules and the board's motion fields such as angles, flight and dragging. A bird that one
 * step skips has to be drawn by another.
 */
#include "games/nufets/nufets_board.h"

#include "app/shell/fonts.h"
#include "app/ui/shell_widgets.h"
#include "games/nufets/nufets_art.h"
#include "games/nufets/nufets_game.h"
#include "games/nufets/nufets_rules.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

namespace {

// Text centred on `x` with its baseline at `baseline`.
void centred_text(QPainter &p, const QString &text, double x, double baseline, const QFont &font, const QColor &ink)
{
    // The font is set first because fontMetrics() measures with the painter's current font. A text
    // 40 wide centred on x = 100 starts at 80.
    p.setFont(font);
    p.setPen(ink);
    const double w = p.fontMetrics().horizontalAdvance(text);
    p.drawText(QPointF(x - w / 2, baseline), text);
}

// The limits are strict: a load of 90 on a limit of 100 gives 0.9 and amber, and a branch at
// exactly 1.0 is still amber. Red starts above 1, the same test that puts the "!" over birds in
// draw_seats().
QColor meter_colour(double ratio)
{
    if (ratio > 1)
        return QColor(0xef9484);
    if (ratio > 0.8)
        return QColor(0xe4be79);
    return QColor(0x7dd4c4);
}

QString grams(int value)
{
    return QStringLiteral("%1 г").arg(value);
}

// The forest as the board shows it, in a picture of the board's device pixels.
QImage forest_backdrop(QSize pixels, qreal dpr, const QRect &clip, const QRectF &area, const QRectF &source)
{
    // The picture is as large as the board in device pixels but is drawn in the board's own units,
    // because the pixel ratio is set before the painter opens. At ratio 2 an 800 by 600 board gets
    // 1600 by 1200 pixels.
    QImage backdrop(pixels, QImage::Format_ARGB32_Premultiplied);
    backdrop.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised memory, so it is cleared before anything is blended onto
    // it.
    backdrop.fill(Qt::transparent);
    QPainter b(&backdrop);
    b.setRenderHint(QPainter::Antialiasing);
    b.setRenderHint(QPainter::SmoothPixmapTransform);
    b.setClipRect(clip);
    NufetsArt::draw(b, NufetsArt::forest(), area, source);
    return backdrop;
}

} // namespace

void NufetsBoard::prepare_painting()
{
    // Static, so later calls share the flag, whichever page or board they come from.
    static bool done = false;
    paint_ahead_once(done, [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The shapes and the turned, faded pictures of a frame, each once.
        p.setPen(QPen(QColor(0x72d9d5), 1.5));
        p.setBrush(QColor(0x15, 0x28, 0x30, 0xeb));
        // These shapes follow draw_seats(): a badge with corner radius 7, a seat circle of radius
        // 15 and the selection arc 48 wide. Keep them in step when those change.
        p.drawRoundedRect(QRectF(2.5, 2.5, 40, 16), 7, 7);
        p.drawEllipse(QPointF(16, 16), 15, 15);
        p.drawArc(QRectF(4, 4, 48, 48), -int(0.1 * 180 * 16), -int(0.8 * 180 * 16));
        p.drawLine(QPointF(1, 1), QPointF(60, 30));
        QImage sprite(24, 24, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(QColor(0x80, 0x60, 0x40, 0xc0));
        p.save();
        p.translate(30, 28);
        p.rotate(4);
        p.setOpacity(0.65);
        p.drawImage(QRectF(-10.5, -20.5, 21, 21), sprite, QRectF(sprite.rect()));
        p.restore();
        p.drawImage(QRectF(0.5, 0.5, 30, 15), sprite, QRectF(sprite.rect()));
        // The characters that the load, weight, multiplier and count labels are made of.
        const QString digits = QStringLiteral("0123456789 / г×,!");
        const struct {
            QFont font;
            QString text;
        } labels[] = {
            {Fonts::BOLD(11), digits},                                             // plaques
            {Fonts::BOLD(10), digits},                                             // seats and weights
            {Fonts::BOLD(20), QStringLiteral("!")},                                // an overloaded branch
            {Fonts::BOLD(12), QStringLiteral("Следующая")},
            {Fonts::FONT(11), QStringLiteral("Осталось: ") + digits},
            {Fonts::FONT(12), NufetsRules::NAMES.join(QLatin1Char(' '))},
            {Fonts::BOLD(13), digits},
        };
        for (const auto &l : labels)
            centred_text(p, l.text, 32, 24, l.font, Qt::white);
    });
}

void NufetsBoard::prepare_pictures(qreal dpr, bool backdrop)
{
    // The frame is walked once on a pixel of the same pixel ratio, and draws no
    // picture there; only the sizes it asks for are noted.
    std::vector<std::pair<QImage, QSize>> wanted;
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.setDevicePixelRatio(dpr);
    {
        QPainter q(&probe);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        // The collector points at a local vector, so it has to be switched off with nullptr before
        // this function returns. The calls in between are the ones paintEvent() makes; a picture
        // drawn there but not here would not be noted.
        NufetsArt::collect(&wanted);
        NufetsArt::draw(q, NufetsArt::forest(), area(), forest_source());
        draw_branches(q);
        draw_seats(q);
        draw_tray(q);
        draw_moving(q);
        NufetsArt::collect(nullptr);
    }
    // The forest is the largest reduction; the backdrop drawn from it goes on
    // beside the others instead of after them.
    std::future<QImage> forest;
    // Computed exactly as in paintEvent(), otherwise the backdrop made here would fail the size
    // check there and be drawn a second time.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (backdrop && (backdrop_.size() != pixels || backdrop_.devicePixelRatio() != dpr)) {
        // The worker below reduces the forest itself, so the forest is taken off the common list.
        // QImage copies that share their data have the same cacheKey().
        const qint64 key = NufetsArt::forest().cacheKey();
        wanted.erase(std::remove_if(wanted.begin(), wanted.end(), [key](const auto &w) { return w.first.cacheKey() == key; }),
                     wanted.end());
        // The worker gets copies of the geometry and does not touch the widget, which belongs to
        // the GUI thread.
        forest = std::async(std::launch::async, [pixels, dpr, clip = rect(), a = area(), source = forest_source()] {
            const NufetsArt::Uncached alone;
            return forest_backdrop(pixels, dpr, clip, a, source);
        });
    }
    NufetsArt::reduce_all(wanted);
    // The future is valid only if the worker was started. get() waits for it, so backdrop_ is
    // complete before the frame goes on.
    if (forest.valid())
        backdrop_ = forest.get();
}

void NufetsBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->state.is_object())
        return;
    const QRectF a = area();
    // A board laid out before its first resize has no room to draw into.
    if (a.width() <= 1 || a.height() <= 1)
        return;
    QPainter p(this);
    // Until the pictures are in, a plain night sky where the forest will be:
    // no tree, no birds, nothing half drawn.
    if (!pictures_in()) {
        p.fillRect(a, QColor(0x16, 0x2b, 0x30));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    // The forest, resampled to the board, is the same in every frame: drawn
    // once into a picture of the board's size and copied after, where the
    // painter puts that picture on whole device pixels.
    const qreal dpr = devicePixelRatioF();
    // Copying the backdrop is exact only when its pixels fall on device pixels, so the ratio must
    // be whole and the painter may be shifted by whole steps but not scaled or turned. At a ratio
    // of 1.5 the forest is drawn directly in each frame instead.
    const QTransform &m = p.worldTransform();
    const bool whole_pixels = m.type() <= QTransform::TxTranslate && dpr == std::round(dpr)
        && m.dx() == std::round(m.dx()) && m.dy() == std::round(m.dy());
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // Pictures are prepared once per size in device pixels, not once per frame. prepared_ is set
    // before the walk.
    if (prepared_ != pixels) {
        prepared_ = pixels;
        prepare_pictures(dpr, whole_pixels);
    }
    if (!whole_pixels) {
        NufetsArt::draw(p, NufetsArt::forest(), a, forest_source());
    } else {
        // The ratio is compared as well as the size: 400 by 300 at ratio 2 and 800 by 600 at ratio
        // 1 both give 800 by 600 pixels, but the backdrop of one would be copied at the wrong size
        // on the other.
        if (backdrop_.size() != pixels || backdrop_.devicePixelRatio() != dpr)
            backdrop_ = forest_backdrop(pixels, dpr, rect(), a, forest_source());
        p.drawImage(QPointF(0, 0), backdrop_);
    }
    // The order is the stacking order: birds cover branches, and the moving bird comes last so
    // that it passes over everything else.
    draw_branches(p);
    draw_seats(p);
    draw_tray(p);
    draw_moving(p);
}

void NufetsBoard::draw_branches(QPainter &p) const
{
    const QFont label = Fonts::BOLD(11);
    for (int b = 0; b < 4; ++b) {
        const double w = limb_width(b), h = limb_height(b), angle = angles[size_t(b)];
        const QPointF root = pivot(b);
        p.save();
        // Painter transforms apply to the picture in reverse order: it is mirrored by side(b)
        // first, then turned, then moved to the pivot. Mirroring before the turn keeps a given
        // angle turning the same way on screen for both sides.
        p.translate(root);
        p.rotate(angle * 180.0 / M_PI);
        p.scale(side(b), 1);
        NufetsArt::draw(p, NufetsArt::branch(), QRectF(-3, -0.3 * h, w, h));
        p.restore();

        const QRectF box = plaque(b, angle);
        NufetsArt::draw(p, NufetsArt::plaque(), box);
        const int load = NufetsRules::torque(game->state, b);
        const int limit = game->state["limits"][size_t(b)].get<int>();
        p.setFont(label);
        const QFontMetricsF m(label);
        const QString text = QStringLiteral("%1 / %2 г").arg(load).arg(limit);
        const double baseline = box.top() + 13 + (m.ascent() - m.descent()) / 2;
        centred_text(p, text, box.center().x(), baseline, label, QColor(0xf1e5ce));
        const QRectF track(box.left() + 21, box.top() + 21, box.width() - 42, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x14, 0x1c, 0x1d, 0xcc));
        p.drawRoundedRect(track, 3, 3);
        const double value = meter_values[size_t(b)];
        // The bar's length comes from meter_values, its colour from the load in the state, so the
        // two need not agree at a given moment. A very short bar is widened to 3: a track 60 wide
        // at 0.02 would give 1.2.
        if (value > 0.01) {
            p.setBrush(meter_colour(NufetsRules::ratio(game->state, b)));
            p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(3.0, track.width() * value), 3), 3, 3);
        }
    }
}

void NufetsBoard::draw_seats(QPainter &p) const
{
    const bool awake = NufetsRules::outcome(game->state) == "awake";
    const bool still = reduced_motion();
    for (int s = 0; s < NufetsRules::SEATS; ++s) {
        const QPointF at = foot(s);
        // A negative type means that the seat is empty. Such a seat shows its ring and multiplier,
        // and the loop moves on before the bird code uses the type as an index.
        const int type = NufetsRules::type_at(game->state, s);
        if (type < 0) {
            const QPointF centre = at - QPointF(0, 17);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x16, 0x2b, 0x30, 0xdf));
            p.drawEllipse(centre, 15, 15);
            QColor ring(0xbd, 0xc6, 0xac, 0x90);
            // The ring under the pointer warns in red when landing there would overload the
            // branch, as would_wake() judges it.
            if (s == hover)
                ring = would_wake(s) ? QColor(0xee9781) : QColor(0xd5d5ac);
            p.setPen(QPen(ring, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, 15, 15);
            const QString mark = NufetsRules::multiplier_text(game->state, s);
            if (!mark.isEmpty()) {
                const QFont f = Fonts::BOLD(10);
                const QFontMetricsF m(f);
                centred_text(p, mark, centre.x(), centre.y() + (m.ascent() - m.descent()) / 2, f, QColor(0xe9d8b6));
            }
            continue;
        }
        // These birds are in the state but not on their seats on screen; draw_moving() paints
        // them.
        if ((flight > 0 && s == fly_slot) || (dragging && s == selected))
            continue;
        // Two neighbouring seats share a branch: seats 4 and 5 sit on branch 2.
        const int b = s / 2;
        const double w = nuf_width(type);
        // Each bird bobs by up to 0.65 around its seat. Adding the seat number shifts the phase,
        // so the birds do not move in unison; reduced motion holds them still.
        const QPointF feet = at - QPointF(0, still ? 0.0 : std::sin(elapsed * 1.6 + s) * 0.65);
        NufetsArt::nuf(p, type, feet, w, s == selected ? 0.65 : 1.0, 0.7 * angles[size_t(b)]);
        if (s == selected) {
            p.setPen(QPen(QColor(0x72d9d5), 1.5));
            p.setBrush(Qt::NoBrush);
            const QPointF c = at - QPointF(0, 20);
            // Qt measures angles counter-clockwise in sixteenths of a degree; this is the lower arc.
            p.drawArc(QRectF(c.x() - 24, c.y() - 24, 48, 48), -int(0.1 * 180 * 16), -int(0.8 * 180 * 16));
        }
        if (awake && NufetsRules::ratio(game->state, b) > 1) {
            p.setFont(Fonts::BOLD(20));
            p.setPen(QColor(0xefaa89));
            p.drawText(QPointF(at.x(), at.y() - w - 8), QStringLiteral("!"));
        } else {
            const QImage &sprite = NufetsArt::sprites()[size_t(type)];
            // The sprite's proportions give the height, and a null sprite counts as square, which
            // avoids dividing by zero. A bird 40 wide from a 200 by 250 sprite is 50 high, so its
            // badge starts 69 above the feet (50 + 3 + 16). The badge uses feet.y() and therefore
            // bobs with the bird.
            const double sprite_h = sprite.isNull() ? w : w * sprite.height() / sprite.width();
            const QRectF badge(at.x() - 21, feet.y() - sprite_h - 3 - 16, 42, 16);
            p.setPen(QPen(QColor(0xb7, 0x98, 0x60, 0x35), 1));
            p.setBrush(QColor(0x15, 0x28, 0x30, 0xeb));
            p.drawRoundedRect(badge, 7, 7);
            centred_text(p, grams(NufetsRules::WEIGHTS[size_t(type)]), badge.center().x(), badge.top() + 12,
                         Fonts::BOLD(10), QColor(0xe3ddca));
        }
    }
}

void NufetsBoard::draw_tray(QPainter &p) const
{
    const QRectF a = area(), t = tray();
    NufetsArt::draw(p, NufetsArt::tray_strip(), QRectF(a.left(), t.center().y(), a.width(), height() - t.center().y()));
    NufetsArt::draw(p, NufetsArt::plaque(), t);
    // Counts the birds that have left the tray, so with 2 gone the label shows BIRDS - 2.
    const int next = game->state.value("next", 0);
    centred_text(p, QStringLiteral("Следующая"), t.left() + t.width() * 0.24, t.top() + 32, Fonts::BOLD(12),
                 QColor(0xf1e5ce));
    centred_text(p, QStringLiteral("Осталось: %1").arg(NufetsRules::BIRDS - next), t.left() + t.width() * 0.24,
                 t.top() + 51, Fonts::FONT(11), QColor(0xc4b99f));
    const int type = NufetsRules::next_type(game->state);
    // With no bird to come, the tray keeps its plaque and count but shows no bird, name or weight.
    if (type < 0)
        return;
    // A drag with no selected seat holds the tray's own bird, which draw_moving() paints at the
    // pointer. Its name and weight stay on the plaque.
    if (!(dragging && selected < 0))
        NufetsArt::nuf(p, type, next_feet(), 50);
    centred_text(p, NufetsRules::NAMES[type], t.left() + t.width() * 0.74, t.top() + 32, Fonts::FONT(12),
                 QColor(0xe5d7b9));
    centred_text(p, grams(NufetsRules::WEIGHTS[size_t(type)]), t.left() + t.width() * 0.74, t.top() + 52,
                 Fonts::BOLD(13), QColor(0xdcb57b));
}

void NufetsBoard::draw_moving(QPainter &p) const
{
    if (flight > 0 && fly_slot >= 0) {
        const int type = NufetsRules::type_at(game->state, fly_slot);
        // flight is the time still to go, so t runs from 0 to 1 as it falls. The smoothstep s
        // eases both ends, and the sine lifts the bird by up to 38 halfway. At t = 0.25, s is
        // about 0.16 and the lift about 27.
        const double t = std::clamp(1.0 - flight / flight_duration(), 0.0, 1.0);
        const double s = t * t * (3 - 2 * t);
        const QPointF to = foot(fly_slot);
        const QPointF at = fly_from + (to - fly_from) * s - QPointF(0, 38 * std::sin(M_PI * t));
        if (type >= 0)
            NufetsArt::nuf(p, type, at, nuf_width(type), 1.0, 0.08 * std::sin(2 * M_PI * t));
    }
    if (!dragging)
        return;
    // A selected seat means that a seated bird is being dragged; otherwise it is the next one from
    // the tray.
    const int type = selected >= 0 ? NufetsRules::type_at(game->state, selected) : NufetsRules::next_type(game->state);
    if (type < 0)
        return;
    // The feet hang 20 below the pointer. NufetsGame::place() starts the flight from the same
    // offset, so a dropped bird does not jump.
    const QPointF held = pointer + QPointF(0, 20);
    NufetsArt::nuf(p, type, held, nuf_width(type), 0.95);
    // The guide line appears only over an empty seat; the test for hover >= 0 comes first because
    // no seat has a negative index.
    if (hover >= 0 && NufetsRules::type_at(game->state, hover) < 0) {
        QColor line;
        line.setRgbF(0.5f, 0.9f, 0.9f, 0.45f);
        p.setPen(QPen(line, 1));
        p.drawLine(pointer, foot(hover));
    }
}
