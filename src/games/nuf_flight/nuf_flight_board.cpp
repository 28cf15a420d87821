/*
 * Draws one frame of the flight from the screen's JSON state and passes left presses back to that
 * screen as flaps. Positions in the state are fractions of the field, so each paint scales them to
 * the current size and a resize needs no change to the state. Painting runs from back to front:
 * panel, sky, clouds, columns, bird. Missing keys fall back to defaults.
 */
#include "games/nuf_flight/nuf_flight_board.h"

#include "games/nuf_flight/nuf_flight_art.h"
#include "games/nuf_flight/nuf_flight_game.h"
#include "games/nuf_flight/nuf_flight_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

QColor with_alpha(unsigned hex, double alpha)
{
    QColor c{QRgb(hex)};
    c.setAlphaF(float(alpha));
    return c;
}

// A modulo that never goes negative, for the scrolling sky.
double wrapped(double value, double span)
{
    // A zero span would make fmod return NaN, and the shape would have no position.
    if (span <= 0)
        return 0;
    // fmod keeps the sign of its first argument: -30 over a span of 100 gives -30, which the next
    // line turns into 70.
    const double r = std::fmod(value, span);
    return r < 0 ? r + span : r;
}

// Draws one half of an obstacle; `upper` tells which end faces the gap. A half with no visible
// height, or outside the clip, draws nothing, cap included.
void column(QPainter &p, const QRectF &clip, double left, double width, double top, double bottom, bool upper)
{
    const QRectF body = QRectF(left, top, width, bottom - top).intersected(clip);
    if (body.isEmpty())
        return;
    p.setPen(QPen(QColor(0x56838b), 2));
    p.setBrush(QColor(0x244854));
    p.drawRect(body);
    // The cap sits on the gap end of the column.
    const double cap_y = upper ? bottom - 8 : top;
    const QRectF cap = QRectF(left - 4, cap_y, width + 8, 8).intersected(clip);
    if (!cap.isEmpty()) {
        p.setPen(QPen(QColor(0x74a0a5), 1.5));
        p.setBrush(QColor(0x315b65));
        p.drawRect(cap);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(with_alpha(0x8fc3bf, 0.45));
    // Rivet rows start 15 px down, 23 px apart, and stop 12 px short of the end: a 60 px column
    // gets rows at 15 and 38. They are placed from the unclipped left edge, so they move with the
    // column when the field's edge cuts it.
    for (double y = body.top() + 15; y < body.bottom() - 12; y += 23)
        for (double at : {0.32, 0.68})
            p.drawEllipse(QPointF(left + at * width, y), 2.2, 2.2);
}

} // namespace

NufFlightBoard::NufFlightBoard(NufFlightGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("NufFlightBoard"));
    setMinimumSize(270, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
}

QRectF NufFlightBoard::field() const
{
    return QRectF(rect()).adjusted(6, 6, -6, -6);
}

// Centres the button with its lower edge 20 px above the board's. On a board 270 px wide it is 240
// px wide and starts at x = 15. The coordinates are the board's own, so the button is expected to
// be its child.
void NufFlightBoard::place_overlay()
{
    if (!overlay)
        return;
    const int w = std::min(260, width() - 30);
    overlay->setGeometry((width() - w) / 2, height() - 68, w, 48);
    overlay->raise();
}

void NufFlightBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_overlay();
}

void NufFlightBoard::mousePressEvent(QMouseEvent *event)
{
    // Touches arrive here too, as the presses Qt makes of them.
    if (event->button() != Qt::LeftButton || !game) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    game->flap();
}

void NufFlightBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->state.is_object())
        return;
    const json &s = game->state;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF f = field();

    p.setPen(QPen(QColor(0x3f7180), 2));
    p.setBrush(QColor(0x112c38));
    p.drawRoundedRect(f.adjusted(1, 1, -1, -1), 13, 13);
    // Clouds drift in from beyond the edges; they stay inside the panel's round corners.
    QPainterPath sky;
    sky.addRoundedRect(f.adjusted(2, 2, -2, -2), 11, 11);
    // The clip stays set to the end of the frame, so columns and bird are cut at the round corners
    // too.
    p.setClipPath(sky);

    const double distance = s.value("distance", 0.0);
    p.setPen(Qt::NoPen);
    p.setBrush(with_alpha(0xb9e3df, 0.3));
    for (int i = 0; i < 18; ++i) {
        // Spacing and height depend only on the index, so the pattern is the same in every frame
        // and just scrolls. The dots move at 1.8 field widths per unit of distance and the clouds
        // below at 0.7, which gives depth.
        const double x = f.left() + wrapped(73.0 * i - distance * f.width() * 1.8, f.width());
        const double y = f.top() + ((47 * i) % 91) / 100.0 * f.height();
        const double r = i % 3 == 0 ? 2.0 : 1.2;
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.setBrush(with_alpha(0x315461, 0.35));
    for (int i = 0; i < 5; ++i) {
        // The path is 45 px longer at each end, so a cloud wraps round while fully out of sight;
        // its parts reach at most 31 px right and 18 px left of x.
        const double x = f.left() - 45 + wrapped(149.0 * i - distance * f.width() * 0.7, f.width() + 90);
        const double y = f.top() + f.height() * (0.15 + ((29 * i) % 55) / 100.0);
        p.drawEllipse(QPointF(x, y), 18, 18);
        p.drawEllipse(QPointF(x + 18, y + 3), 13, 13);
    }

    const QRectF clip = f.adjusted(2, 2, -2, -2);
    const double w = NufFlightRules::OBSTACLE_WIDTH * f.width();
    for (const json &o : s.value("obstacles", json::array())) {
        // The stored x is the column's centre. An obstacle without gap values gets two halves of
        // no height and stays invisible.
        const double left = f.left() + o.value("x", 0.0) * f.width() - w / 2;
        column(p, clip, left, w, f.top(), f.top() + o.value("gap_top", 0.0) * f.height(), true);
        column(p, clip, left, w, f.top() + o.value("gap_bottom", 1.0) * f.height(), f.bottom(), false);
    }

    const QPointF bird(f.left() + NufFlightRules::NUF_X * f.width(), f.top() + s.value("y", 0.5) * f.height());
    // The bird comes last, in front of the columns. Its scale follows the shorter side: a 400 ×
    // 300 field gives a unit of 36.
    NufFlightArt::draw(p, bird, 0.12 * std::min(f.width(), f.height()), game->wing_phase, s.value("vy", 0.0) > 0);
}
