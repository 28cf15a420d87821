/*
 * Lays out and paints a round on a widget and turns clicks into choices for the game screen. A
 * pass of layout clears the two lists, looks up the routine for the round's kind and runs it; the
 * drawing helpers record each item, register clickable areas and paint only while a painter is
 * set. Mouse handlers work from the areas left by the latest pass, so what can be clicked follows
 * what was last laid out. The same lookup gives card games a fitting routine, run on each resize.
 */
#include "games/collection/collection_board.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "games/collection/collection_game.h"
#include "games/collection/nuf_cards.h"
#include "games/collection/solitaire_visuals.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string_view>

using nlohmann::json;

// A reference: a copy made at start-up could be taken before the card art's own table exists.
const std::array<QColor, 5> &CollectionBoard::COLORS = Nufs::COLORS;

CollectionBoard::CollectionBoard(CollectionGame *screen, QWidget *parent)
    : QWidget(parent), game(screen), font(Fonts::BOLD(14))
{
    setObjectName(QStringLiteral("CollectionBoard"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setMinimumHeight(340);
    // The timer is only prepared here, at about 60 frames a second; the constructor does not start
    // it.
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // restart returns the milliseconds since the last frame and begins the next measurement.
        // With no valid clock yet, one nominal frame of 0.016 s is used.
        const double seconds = clock_.isValid() ? clock_.restart() / 1000.0 : 0.016;
        // The step is capped, so after a stall of 2 s the animations move on by 0.1 s instead of
        // jumping to their end.
        advance(std::min(seconds, 0.1));
    });
}

// A board without a screen uses the other deck, but a screen without a host, or a setting that is
// missing or not boolean, counts as true.
bool CollectionBoard::nuf_deck() const
{
    if (!game)
        return false;
    if (!game->host)
        return true;
    const auto it = game->host->settings.find("nuf_card_deck");
    return it == game->host->settings.end() || !it->is_boolean() || it->get<bool>();
}

// One row of the lookup table. Both routines are member pointers, called on the current board; a
// null fit marks a kind that refit leaves alone.
struct CollectionBoard::Drawing {
    std::string_view kind;
    void (CollectionBoard::*draw)(const json &s);
    void (CollectionBoard::*fit)();
};

// Returns a row of a static table, so the pointer stays valid, or null for an unknown kind, which
// layout and refit both treat as nothing to do.
const CollectionBoard::Drawing *CollectionBoard::drawing(const std::string &kind)
{
    static constexpr Drawing kinds[] = {
        {"domino", &CollectionBoard::draw_domino, &CollectionBoard::fit_domino_hand},
        {"uno", &CollectionBoard::draw_uno, &CollectionBoard::fit_uno_hand},
        {"durak", &CollectionBoard::draw_durak, &CollectionBoard::fit_durak_hand},
        {"solitaire", &CollectionBoard::draw_solitaire, nullptr},
        {"kakuro", &CollectionBoard::draw_kakuro, nullptr},
        {"word", &CollectionBoard::draw_word, nullptr},
    };
    for (const Drawing &d : kinds)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

// Null or an empty array means the item is not clickable. It gets no entry, so a press there
// reaches whatever was registered beneath it.
void CollectionBoard::add_hit(const QRectF &rect, const json &data)
{
    if (!data.is_null() && !(data.is_array() && data.empty()))
        hits.push_back({rect, data});
}

bool CollectionBoard::is_hovered(const json &data) const
{
    // The hovered index points into the previous pass, which laid out the same items.
    return hovered >= 0 && hovered < int(hits.size()) && !data.is_null() && hits[size_t(hovered)].data == data;
}

void CollectionBoard::layout(QPainter *p)
{
    // Every pass starts from empty lists; otherwise areas of the previous layout would still take
    // clicks.
    hits.clear();
    drawn.clear();
    painter = p;
    if (p) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->setFont(font);
    }
    // Without a screen or a state object the pass ends with both lists empty and nothing painted.
    if (game && game->state.is_object()) {
        const json &s = game->state;
        if (const Drawing *d = drawing(s.value("kind", std::string())))
            (this->*d->draw)(s);
    }
    // The painter belongs to the caller and may end with it, as in paintEvent, so the pointer must
    // not outlive the pass.
    painter = nullptr;
}

void CollectionBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    layout(&p);
}

void CollectionBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Searching from the back lets the item registered last win where areas overlap, which is the
    // one drawn on top.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->rect.contains(event->position())) {
            event->accept();
            // The tag is copied because choose may lead to a new layout, which clears hits and
            // would destroy the entry it came from.
            const json tag = it->data;
            if (game)
                game->choose(tag);
            return;
        }
    QWidget::mousePressEvent(event);
}

void CollectionBoard::mouseMoveEvent(QMouseEvent *event)
{
    int found = -1;
    // The search runs in the same order as for a press, so the hovered item is the one a click
    // would pick. A repaint is requested only when the index changes, not on every move.
    for (int i = int(hits.size()) - 1; i >= 0; --i)
        if (hits[size_t(i)].rect.contains(event->position())) {
            found = i;
            break;
        }
    if (found != hovered) {
        hovered = found;
        update();
    }
}

void CollectionBoard::leaveEvent(QEvent *)
{
    if (hovered != -1) {
        hovered = -1;
        update();
    }
}

void CollectionBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refit();
}

// Called when the size changes, since the number of cards per row, and with it the height of the
// hand, depends on the width. Kinds without a fit routine return unchanged.
void CollectionBoard::refit()
{
    if (!game || !game->state.is_object())
        return;
    const Drawing *d = drawing(game->state.value("kind", std::string()));
    if (d && d->fit)
        (this->*d->fit)();
}

// --- drawing routines --------------------------------------------------------

void CollectionBoard::label(const QRectF &rect, const QString &text, const QColor &ink, int size)
{
    // The record is made before the early return, so a pass without a painter still lists the
    // label, even an empty one.
    drawn.push_back({QStringLiteral("label"), rect, -1, text});
    if (!painter || text.isEmpty())
        return;
    QFont f = font;
    // Qt accepts only pixel sizes above zero.
    f.setPixelSize(std::max(1, size));
    painter->setFont(f);
    painter->setPen(ink);
    const QFontMetricsF m(f);
    const double x = rect.center().x() - m.horizontalAdvance(text) / 2;
    // drawText takes the baseline, not the top. With an ascent of 12 and a descent of 4 the
    // baseline lies 4 below the centre, which centres the line of text. Text wider than the
    // rectangle runs over both sides equally.
    const double y = rect.center().y() + (m.ascent() - m.descent()) / 2;
    painter->drawText(QPointF(x, y), text);
}

void CollectionBoard::box(const QRectF &rect, const QColor &fill, const QString &text, const QColor &ink, int size,
                          const json &data)
{
    drawn.push_back({QStringLiteral("box"), rect, -1, text});
    const bool lit = is_hovered(data);
    add_hit(rect, data);
    if (painter) {
        painter->setPen(QPen(QColor(0x43616f), 1));
        painter->setBrush(lit ? fill.lighter(112) : fill);
        // The half-pixel inset keeps the 1 pixel outline within the rectangle and on whole pixels.
        painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
    if (!text.isEmpty()) {
        QPainter *keep = painter;
        // Marks the place where label adds its single record, so that exactly this one is removed
        // again.
        const size_t at = drawn.size();
        label(rect, text, ink, size);
        drawn.erase(drawn.begin() + long(at));   // the box's own text is not a label of its own
        painter = keep;
    }
}

// The record and the click area are made even for a value that paint_card then leaves unpainted.
void CollectionBoard::card(const QRectF &rect, int value, bool face, const json &data)
{
    drawn.push_back({QStringLiteral("card"), rect, value, QString(), face});
    add_hit(rect, data);
    if (painter)
        paint_card(*painter, rect, value, face, font, nuf_deck());
}

// Works only from its arguments and touches no board member, which is what lets it run without a
// board. Codes outside 0 to 51 paint nothing.
void CollectionBoard::paint_card(QPainter &p, const QRectF &rect, int value, bool face, const QFont &font, bool nuf_deck)
{
    if (value < 0 || value >= 52)
        return;
    p.setFont(font);
    SolitaireVisuals::draw_card(p, rect, value, face, nuf_deck);
}

void CollectionBoard::uno_card(const QRectF &rect, const json &value, bool back, bool selected)
{
    // Anything but a two-element array is treated as colour 4, number 0. No click area is added
    // here; the caller does that.
    const int colour = value.is_array() && value.size() == 2 ? value[0].get<int>() : 4;
    const int number = value.is_array() && value.size() == 2 ? value[1].get<int>() : 0;
    // Colour and number share one code: colour 2 with number 7 is recorded as 37, and the fallback
    // as 60.
    drawn.push_back({QStringLiteral("uno"), rect, colour * 15 + number, QString(), !back});
    if (painter)
        Nufs::draw_card(*painter, rect, colour, number, back, selected, nuf_deck());
}

void CollectionBoard::pips(QPainter &p, const QRectF &half, int value, double unit, double radius)
{
    // Offsets from the centre of the half, in steps of unit, with the pip count as index. With a
    // unit of 8, a two is drawn at (-8, -8) and (8, 8). The caller sets the pen and brush.
    static const std::vector<std::vector<QPointF>> pattern = {
        {},
        {{0, 0}},
        {{-1, -1}, {1, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}},
    };
    if (value < 0 || value > 6)
        return;
    for (const QPointF &o : pattern[size_t(value)])
        p.drawEllipse(half.center() + o * unit, radius, radius);
}

void CollectionBoard::tile(const QRectF &rect, const std::array<int, 2> &values, const json &data, double opacity)
{
    // Both halves fit in one number in base 7, so the tile 3 and 5 is recorded as 26.
    drawn.push_back({QStringLiteral("tile"), rect, values[0] * 7 + values[1]});
    const bool lit = is_hovered(data);
    add_hit(rect, data);
    if (painter)
        paint_tile(*painter, rect, values, lit, opacity);
}

void CollectionBoard::paint_tile(QPainter &p, const QRectF &rect, const std::array<int, 2> &values, bool lit,
                                 double opacity)
{
    p.save();
    // Multiplying keeps an opacity the caller has already set; save and restore undo it together
    // with the pen and brush.
    p.setOpacity(p.opacity() * opacity);
    const QColor face = QColor::fromRgbF(0.9f, 0.94f, 0.96f);
    p.setPen(QPen(QColor(0x43616f), 1));
    p.setBrush(lit ? face.lighter(112) : face);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const double w = rect.width(), h = rect.height();
    p.setPen(QPen(QColor(0x6b8591), 1.4));
    p.drawLine(QPointF(rect.left() + w / 2, rect.top() + 5), QPointF(rect.left() + w / 2, rect.bottom() - 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x18303b));
    // The smaller quotient keeps the pips inside the half in both directions. An 84 by 42 tile
    // gets a unit of 9.33 and a radius of about 2.9; on a 25 by 14 tile the radius would be 0.86
    // and is raised to 1.4.
    const double unit = std::min(w / 9, h / 4);
    const double radius = std::max(1.4, w / 29);
    for (int k = 0; k < 2; ++k) {
        const QRectF half(rect.left() + w * 0.5 * k, rect.top(), w / 2, h);
        pips(p, half, values[size_t(k)], unit, radius);
    }
    p.restore();
}

// --- opponents ---------------------------------------------------------------

void CollectionBoard::opponents(const json &s)
{
    const json &hands = s["hands"];
    // Hand 0 is the local player's and is drawn elsewhere. Leaving when no other hand exists also
    // keeps the width below from dividing by zero.
    const int n = int(hands.size()) - 1;
    if (n < 1)
        return;
    const double W = width();
    // The boxes share the width with gaps of 8: three boxes on a width of 400 are 128 wide each.
    const double w = (W - 8 * (n - 1)) / n;
    const bool decided = !s.value("outcome", std::string()).empty();
    const int turn = s.value("turn", 0);
    const std::string kind = s.value("kind", std::string());
    // The index is local, so online names are turned round to seats. With four hands and own seat
    // 2, boxes 1, 2 and 3 are named 3, 4 and 1.
    for (int i = 1; i <= n; ++i) {
        const QRectF r((i - 1) * (w + 8), 0, w, 52);
        const bool active = !decided && turn == i;
        drawn.push_back({QStringLiteral("opponent"), r, i, QString(), active});
        if (painter) {
            painter->setPen(QPen(active ? QColor(0x00cce6) : QColor(0x34515f), 1));
            painter->setBrush(active ? QColor(0x193c49) : QColor(0x192d38));
            painter->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        }
        // Online the boxes name the seats, counted round from the local player's own.
        const QString name = game && game->online()
                                 ? QStringLiteral("Игрок %1").arg((i + game->own_seat() - 1) % (n + 1) + 1)
                                 : QStringLiteral("Соперник %1").arg(i);
        label(QRectF(r.left(), 4, w, 18), name, QColor(0xa9c3cd), 11);
        const double cx = r.center().x();
        // A mirrored round holds one placeholder per card of the other hands, in local
        // order; the room's `counts` are by seat and would name the wrong player.
        const int count = hands[size_t(i)].is_array() ? int(hands[size_t(i)].size()) : 0;
        // The small tile is only an icon. Its record is erased so that drawn lists no tile that is
        // not in play, and its null data adds no click area.
        if (kind == "domino") {
            QPainter *keep = painter;
            const size_t at = drawn.size();
            tile(QRectF(cx - 31, 28, 25, 14), {1, 2}, nullptr, active ? 1.0 : 0.75);
            drawn.erase(drawn.begin() + long(at));
            painter = keep;
        } else if (painter) {
            // Two overlapping backs, the second 6 to the right and 2 lower. They leave no record,
            // so a pass without a painter skips them altogether.
            for (int k = 0; k < 2; ++k) {
                const QRectF back(cx - 26 + 6 * k, 26 + 2 * k, 12, 18);
                if (kind == "durak") {
                    SolitaireVisuals::draw_card(*painter, back, 0, false, nuf_deck());
                } else {
                    painter->setPen(QPen(nuf_deck() ? QColor(0x9c87b7) : QColor(0x78a8b6), 1));
                    painter->setBrush(QColor(0x3c2f55));
                    painter->drawRoundedRect(back, 2.5, 2.5);
                    painter->drawLine(back.topRight() + QPointF(-2, 3), back.bottomLeft() + QPointF(2, -3));
                }
            }
        }
        label(QRectF(cx + 2, 26, 30, 18), QString::number(count), QColor(0xeff7fc), 19);
    }
}
