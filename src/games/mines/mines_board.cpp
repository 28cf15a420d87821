/*
 * Draws the visible part of the minesweeper world and turns mouse, wheel, touch and native gesture
 * input into camera moves or calls to MinesGame::choose. The press handlers share down, dragging,
 * press and origin: a left press or a first finger stays a possible tap until pan_to sees it leave
 * the slop, and only a release that never became a drag makes a move. cell_at and screen are
 * opposite mappings built on center and unit(), and painting uses the same pair, so a tap picks
 * the cell that is drawn under it. While the game is paused the input handlers make no moves and
 * leave the camera alone, and painting shows a logo in place of the cells.
 */
#include "games/mines/mines_board.h"

#include "app/shell/fonts.h"
#include "foundation/app_paths.h"
#include "games/mines/mines_game.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using Cell = MinesWorld::Cell;

namespace {

// Indexed by the clue itself, 1 to 8. Slot 0 holds an invalid colour that is not used, because
// paintEvent draws a number only for clues above zero.
const QColor kNumberColours[9] = {QColor(), QColor(0x6fdcf2), QColor(0x7addae), QColor(0xff9a9b), QColor(0xb2a5ff),
                                  QColor(0xffc184), QColor(0x88d9d5), QColor(0xf1c2eb), QColor(0xe8edf4)};

const QPixmap &logo()
{
    // Loaded at the first paused paint and then kept. A function-local static also delays the load
    // until the GUI application exists, which QPixmap requires. A file that cannot be read gives a
    // null pixmap, which paintEvent checks for.
    static const QPixmap picture(AppPaths::asset(QStringLiteral("nufaplay-logo-v5-handheld.png")));
    return picture;
}

// Every position is a fraction of the cell side s, measured from the cell's top left corner, so
// the flag scales with the zoom while its line width stays at 1.8 pixels. With s = 40 the pole
// stands at x = 14.4 and runs from y = 10 to y = 30.8.
void draw_flag(QPainter &p, QPointF at, double s, const QColor &colour)
{
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at + QPointF(0.36, 0.25) * s, at + QPointF(0.36, 0.77) * s);
    p.drawLine(at + QPointF(0.23, 0.78) * s, at + QPointF(0.62, 0.78) * s);
    QPainterPath pennant;
    pennant.moveTo(at + QPointF(0.38, 0.25) * s);
    pennant.lineTo(at + QPointF(0.73, 0.35) * s);
    pennant.lineTo(at + QPointF(0.38, 0.48) * s);
    pennant.closeSubpath();
    // The pole's pen is switched off, or its rounded stroke would also outline the pennant and
    // thicken it.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(pennant);
}

// A disc with eight spokes, 45 degrees apart, that start on its rim and reach 1.65 radii from the
// centre. With s = 40 the radius is 6.8 and the spokes end 11.2 pixels out.
void draw_mine(QPainter &p, QPointF at, double s)
{
    const QColor colour(0xff949c);
    const QPointF c = at + QPointF(s, s) / 2;
    const double r = 0.17 * s;
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * r, c + d * r * 1.65);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

} // namespace

MinesBoard::MinesBoard(MinesGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("MinesBoard"));
    // Without this attribute a touch would arrive only as synthesized mouse events, which the
    // mouse handlers below turn away.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Tracking delivers moves with no button held, which the hover highlight needs.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(160);
}

// Fits nine cells into the width less 4 pixels, bounds that size to 24..42 and then applies the
// zoom. At zoom 1 a width of 364 gives 40, 200 gives 24 and 800 gives 42. The lower bound keeps
// the result above zero even for a widget without width, and the divisions by unit() depend on
// that.
double MinesBoard::unit() const
{
    return std::clamp((width() - 4) / 9.0, 24.0, 42.0) * zoom;
}

// Undoes screen() and rounds down to a cell. With center (4.5, 4.5) and a unit of 40, a point 50
// pixels right of the middle lies at x = 5.75, so in column 5.
Cell MinesBoard::cell_at(QPointF point) const
{
    const QPointF p = center + (point - QPointF(width(), height()) / 2) / unit();
    const auto whole = [](double v) {
        // floor is needed because cells have negative coordinates too: -0.3 belongs to cell -1,
        // while a plain cast would give 0. The clamp comes before the cast because converting a
        // double outside the range of int is undefined.
        return int(std::clamp(std::floor(v), -MinesRules::MAX_COORDINATE, MinesRules::MAX_COORDINATE));
    };
    return {whole(p.x()), whole(p.y())};
}

// Whole numbers map to the top left corner of a cell, so the middle of a cell is its coordinates
// plus 0.5.
QPointF MinesBoard::screen(QPointF position) const
{
    return (position - center) * unit() + QPointF(width(), height()) / 2;
}

// Zooms around anchor, a widget point, so that the world point beneath it stays put. With a unit
// of 40 and an anchor 80 pixels right of the middle, that point is 2 cells from center; doubling
// the zoom makes those 80 pixels worth 1 cell, so center moves 1 cell towards it.
void MinesBoard::set_zoom(double value, QPointF anchor)
{
    const QPointF offset = anchor - QPointF(width(), height()) / 2;
    // Must be read before zoom changes, because unit() depends on zoom and the two calls are meant
    // to give different values.
    const QPointF under = center + offset / unit();
    // A NaN would pass through std::clamp and spoil every later mapping, so a value that is not
    // finite keeps the current zoom.
    zoom = std::clamp(std::isfinite(value) ? value : zoom, MIN_ZOOM, MAX_ZOOM);
    center = under - offset / unit();
    update();
}

// game is a QPointer and reads as null once the screen is destroyed; the board then counts as not
// paused, and choose drops the move.
bool MinesBoard::paused() const
{
    return game && game->paused;
}

void MinesBoard::choose(Cell cell, bool alternate)
{
    if (game)
        game->choose(cell, alternate);
}

// Moves the camera against the pointer, so the field follows it. The offset is taken from the
// press point and the camera saved at that time, not added up per event, so rounding does not
// build up.
void MinesBoard::pan_to(QPointF point, double slop)
{
    // Once set, dragging lasts until the press ends, so coming back to the start point does not
    // turn a pan into a tap. With the mouse slop of 5, an offset of (3, 4) is still a tap and (4,
    // 4) is a drag.
    if (!dragging && std::hypot(point.x() - press.x(), point.y() - press.y()) > slop)
        dragging = true;
    if (dragging) {
        center = origin - (point - press) / unit();
        update();
    }
}

void MinesBoard::mousePressEvent(QMouseEvent *event)
{
    // A touch reaches the board once, as a touch.
    if (event->source() != Qt::MouseEventNotSynthesized) {
        event->ignore();
        return;
    }
    event->accept();
    // A press during a pause is still accepted, but it leaves down unset, so the matching release
    // cannot become a move.
    if (paused())
        return;
    if (event->button() == Qt::RightButton) {
        // The right button acts at once, on the press, and takes no part in panning.
        choose(cell_at(event->position()), true);
    } else if (event->button() == Qt::LeftButton) {
        down = true;
        dragging = false;
        press = event->position();
        origin = center;
    }
}

void MinesBoard::mouseMoveEvent(QMouseEvent *event)
{
    // Marked ignored although the board goes on to use it, so Qt may offer the move to the parent
    // as well.
    event->ignore();
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    hover = cell_at(event->position());
    if (down && !paused())
        pan_to(event->position(), MOUSE_SLOP);
    update();
}

void MinesBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->source() != Qt::MouseEventNotSynthesized) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Read before the flags are cleared below. They are cleared even during a pause, so no press
    // is left hanging when play resumes.
    const bool tap = down && !dragging;
    down = false;
    dragging = false;
    if (tap && !paused())
        choose(cell_at(event->position()), false);
}

void MinesBoard::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (paused())
        return;
    // Whole notches only, so a touchpad's small deltas add up to steps.
    wheel_rest_ += event->angleDelta().y();
    // The remainder carries over between events: three deltas of 50 make 150, which gives one step
    // and leaves 30. One delta of -240 gives two steps out. Multiplying and dividing by the same
    // factor makes in and out cancel unless a zoom limit cuts in.
    while (std::abs(wheel_rest_) >= 120) {
        const bool in = wheel_rest_ > 0;
        wheel_rest_ += in ? -120 : 120;
        set_zoom(in ? zoom * WHEEL_FACTOR : zoom / WHEEL_FACTOR, event->position());
    }
}

void MinesBoard::leaveEvent(QEvent *event)
{
    hover.reset();
    update();
    QWidget::leaveEvent(event);
}

// Needs at least two entries in touches, which both callers make sure of. It measures the two
// fingers that have been down longest, so a third finger does not disturb a pinch.
double MinesBoard::earliest_distance() const
{
    const QPointF d = touches[1].second - touches[0].second;
    return std::hypot(d.x(), d.y());
}

// The anchor of a pinch, with the same need for two fingers, so the field between them stays under
// them.
QPointF MinesBoard::earliest_midpoint() const
{
    return (touches[0].second + touches[1].second) / 2;
}

// QWidget has no separate handlers for touch and native gestures, so they are picked out here.
// TouchBegin has to be accepted for Qt to send the rest of that touch sequence.
bool MinesBoard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        touch(static_cast<QTouchEvent *>(event));
        event->accept();
        return true;
    case QEvent::TouchCancel:
        // A cancelled touch forgets its fingers and makes no move.
        touches.clear();
        down = dragging = pinching = false;
        event->accept();
        return true;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // The gesture reports a relative change, so a value of 0.1 enlarges by a tenth.
        if (gesture->gestureType() == Qt::ZoomNativeGesture && !paused())
            set_zoom(zoom * (1.0 + gesture->value()), gesture->position());
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// Tracks fingers by id through one touch event. One finger may tap or pan; a second turns the
// gesture into a pinch, and it remains one until the last finger is up, so the finger left over
// neither pans nor taps.
void MinesBoard::touch(QTouchEvent *event)
{
    if (paused())
        return;
    const auto finger = [this](int id) {
        return std::find_if(touches.begin(), touches.end(), [id](const auto &t) { return t.first == id; });
    };
    // New fingers first, then every move of this event at once (a pinch reads
    // both fingers' new points), then the fingers that went up.
    for (const QEventPoint &point : event->points()) {
        // An id that is already tracked is skipped, so touches holds each finger once.
        if (point.state() != QEventPoint::Pressed || finger(point.id()) != touches.end())
            continue;
        touches.emplace_back(point.id(), point.position());
        if (touches.size() == 1) {
            down = true;
            dragging = false;
            press = point.position();
            origin = center;
            pressed_time = game ? game->now() : 0;
        } else {
            pinching = true;
            dragging = true;
            down = false;
            // Sets the starting distance for the pinch, so its first move scales from here and
            // does not jump.
            pinch_distance = earliest_distance();
        }
    }
    bool moved = false;
    for (const QEventPoint &point : event->points())
        if (point.state() == QEventPoint::Updated)
            if (auto f = finger(point.id()); f != touches.end() && f->second != point.position()) {
                f->second = point.position();
                moved = true;
            }
    if (moved) {
        if (pinching && touches.size() >= 2) {
            const double distance = earliest_distance();
            // Two fingers on one point have distance zero and cannot be divided by. Otherwise the
            // zoom changes by the ratio to the previous event: from 100 to 110 pixels multiplies
            // it by 1.1.
            if (pinch_distance > 0)
                set_zoom(zoom * distance / pinch_distance, earliest_midpoint());
            pinch_distance = distance;
        } else if (down) {
            pan_to(touches.front().second, FINGER_SLOP);
        }
    }
    for (const QEventPoint &point : event->points()) {
        if (point.state() != QEventPoint::Released)
            continue;
        // Worked out before the state is reset below. Long or short is settled only at the
        // release, from the time held since the first finger went down.
        const bool tap = !pinching && down && !dragging;
        const qint64 held = (game ? game->now() : 0) - pressed_time;
        if (auto f = finger(point.id()); f != touches.end())
            touches.erase(f);
        down = false;
        if (touches.empty()) {
            pinching = false;
            dragging = false;
        }
        if (tap)
            choose(cell_at(point.position()), held >= LONG_PRESS_MS);
    }
}

// Keeps one laid-out text per clue, for one pixel size at a time; a new size, as after a zoom,
// empties all nine slots, and each is filled again when first asked for. clue must be 0 to 8.
const QStaticText &MinesBoard::clue_text(int clue, int pixels)
{
    if (pixels != clue_pixels_) {
        clue_pixels_ = pixels;
        for (QStaticText &t : clue_texts_)
            t = QStaticText();
    }
    QStaticText &t = clue_texts_[clue];
    if (t.text().isEmpty()) {
        t.setText(QString::number(clue));
        t.setTextFormat(Qt::PlainText);
        t.prepare(QTransform(), Fonts::BOLD(pixels));
    }
    return t;
}

void MinesBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->world)
        return;
    MinesWorld &world = *game->world;
    QPainter p(this);
    p.setClipRect(rect());
    // Nothing of the world is drawn during a pause, only a backdrop and the logo, 100 pixels wide
    // in its own proportions: a 400 by 200 picture becomes 100 by 50.
    if (game->paused) {
        p.fillRect(rect(), QColor(0x192a34));
        const QPixmap &picture = logo();
        if (!picture.isNull()) {
            const QSizeF size(100, 100.0 * picture.height() / std::max(1, picture.width()));
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(QRectF(QPointF(width() - size.width(), height() - size.height()) / 2, size), picture,
                         QRectF(picture.rect()));
        }
        return;
    }
    const double s = unit();
    const Cell from = cell_at(QPointF(0, 0)), to = cell_at(QPointF(width(), height()));
    // One extra cell on each side of the visible range.
    const Cell first{from.x - 1, from.y - 1}, last{to.x + 1, to.y + 1};
    const bool lost = world.outcome() == "lost";
    // world.hit is optional. Testing it here is what allows the cell loop to dereference it once
    // flash is true.
    const bool flash = world.hit && game->now() < game->hit_until;
    // About half the cell side but at least 12: a side of 40 gives 21, and 14.4, the smallest
    // side, still gives 12.
    const int pixels = std::max(12, int(s * 0.53));
    const QFont clue_font = Fonts::BOLD(pixels);
    // Each tile is fetched once and held here for the frame, so the cache may
    // let it go meanwhile; its visible cells are then drawn row by row.
    std::vector<MinesTilePtr> shown;
    const Cell tile_from = world.chunk_at(first), tile_to = world.chunk_at(last);
    for (int ty = tile_from.y; ty <= tile_to.y; ++ty)
        for (int tx = tile_from.x; tx <= tile_to.x; ++tx) {
            MinesTilePtr t = world.tile({tx, ty});
            if (!t->active)
                continue;
            shown.push_back(t);
            // The classic field is one tile at the origin; in the endless world the tile index
            // times TILE gives its first cell.
            const int ox = world.classic() ? 0 : tx * MinesWorld::TILE, oy = world.classic() ? 0 : ty * MinesWorld::TILE;
            // The overlap of the visible range with this tile, both ends included, so the index
            // below stays inside the tile's arrays.
            const int x0 = std::max(first.x, ox), x1 = std::min(last.x, ox + t->w - 1);
            const int y0 = std::max(first.y, oy), y1 = std::min(last.y, oy + t->h - 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const Cell c{x, y};
                    // Row by row within the tile: at a width of 9, the cell 2 rows down and 3
                    // across has index 21.
                    const size_t i = size_t((y - oy) * t->w + (x - ox));
                    const QPointF corner = screen(QPointF(x, y));
                    const QRectF square(corner + QPointF(0.6, 0.6), QSizeF(s - 1.2, s - 1.2));
                    QColor fill = t->opened[i] ? QColor(0x1a303c) : QColor(0x2a4351);
                    if (t->done)
                        fill = QColor(0x183a39);
                    else if (hover && *hover == c)
                        fill = fill.lighter(112);
                    // Comes last so that the flash wins over the finished and hover colours.
                    if (flash && *world.hit == c)
                        fill = QColor(0x713e49);
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.fillRect(square, fill);
                    p.setRenderHint(QPainter::Antialiasing, true);
                    // The order decides what is revealed. A flag hides whatever is under it, a
                    // mine shows as a flag on a finished tile and as a mine after a loss, and any
                    // other unopened cell gets no mark, even if it holds a mine.
                    if (t->flags[i])
                        draw_flag(p, corner, s, QColor(0x00d3ea));
                    else if (t->mines[i] && t->done)
                        draw_flag(p, corner, s, QColor(0xa2f3d8));
                    else if (t->mines[i] && lost)
                        draw_mine(p, corner, s);
                    else if (t->opened[i]) {
                        const int clue = world.clue(c, *t);
                        if (clue > 0) {
                            const QStaticText &text = clue_text(clue, pixels);
                            // The painter's font draws the text; the one it was prepared with only lays it out.
                            p.setFont(clue_font);
                            p.setPen(kNumberColours[clue]);
                            const QSizeF size = text.size();
                            p.drawStaticText(corner + QPointF((s - size.width()) / 2, (s - size.height()) / 2), text);
                        }
                    }
                }
        }
    // Outlines wait for a second pass, so the cells of a neighbouring tile cannot paint over them.
    for (const MinesTilePtr &t : shown) {
        const QPointF first = world.classic() ? QPointF(0, 0) : QPointF(t->x * MinesWorld::TILE, t->y * MinesWorld::TILE);
        const QPointF corner = screen(first);
        const QRectF outline(corner + QPointF(0.8, 0.8), QSizeF(world.w() * s - 1.6, world.h() * s - 1.6));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t->done ? QColor(0x65cbb3) : QColor(0x638595), 1.6));
        p.drawRect(outline);
        if (!t->done)
            continue;
        // The badge of a finished tile has a fixed pixel size and does not follow the zoom.
        const QRectF badge(corner + QPointF(5, 5), QSizeF(28, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x13564e));
        p.drawRoundedRect(badge, 6, 6);
        p.setPen(QPen(QColor(0xa2f3d8), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF b = badge.topLeft();
        p.drawPolyline(QPolygonF({b + QPointF(7, 13), b + QPointF(12, 18), b + QPointF(22, 7)}));
    }
}
