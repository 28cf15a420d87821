/*
 * Paints the field the screen currently shows and turns mouse positions into cell numbers, 0 to 99
 * row by row. Each repaint asks the screen afresh for its fleet, shots and hits; the widget itself
 * holds just the hovered cell and the running effects. An effect is added by animate_shot(), aged
 * by advance() and drawn by paint_effect() from its elapsed time. Drawing and hit testing share
 * square(), so a press lands on the cell painted under it.
 */
#include "games/battleship/battleship_board.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/preferences.h"
#include "games/battleship/battleship_game.h"
#include "games/battleship/battleship_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using Rules = BattleshipRules;

namespace {

QColor with_alpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

QColor rgb(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0)));
}

bool holds(const std::vector<int> &list, int cell)
{
    return std::find(list.begin(), list.end(), cell) != list.end();
}

} // namespace

BattleshipBoard::BattleshipBoard(BattleshipGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("BattleshipBoard"));
    // Without tracking, Qt reports moves only while a button is held, and the hover preview would
    // not follow the pointer.
    setMouseTracking(true);
    setMinimumSize(220, 220);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The largest square left after setting aside 22 pixels of width and 24 of height, shifted right
// and down because the labels stand on the left and above. A 322 x 324 widget gives a side of 300
// at (20, 22). The side is at least 1, so the cell size that cell_at() divides by is never zero.
QRectF BattleshipBoard::square() const
{
    const double side = std::max(1, std::min(width() - 22, height() - 24));
    return QRectF((width() - side) / 2 + 9, (height() - side) / 2 + 10, side, side);
}

int BattleshipBoard::cell_at(QPointF point) const
{
    const QRectF sq = square();
    if (!sq.contains(point))
        return -1;
    const double unit = sq.width() / 10;
    // A point exactly on the right or bottom edge still counts as inside and would give 10, hence
    // the clamp to 9.
    const int column = std::clamp(int((point.x() - sq.left()) / unit), 0, 9);
    const int row = std::clamp(int((point.y() - sq.top()) / unit), 0, 9);
    return row * 10 + column;
}

// Any result other than "miss" is drawn as a hit. Under reduced motion no effect is queued at all.
void BattleshipBoard::animate_shot(int cell, const QString &result, bool on_own)
{
    if (!game || !game->host || Preferences::boolValue(game->host->settings, "reduced_motion"))
        return;
    // A full list gives up its oldest effect, which is the one nearest its end.
    if (int(effects.size()) >= MAX_EFFECTS)
        effects.erase(effects.begin());
    effects.push_back({cell, result != QStringLiteral("miss"), on_own, 0.0});
    update();
}

void BattleshipBoard::clear_effects()
{
    effects.clear();
    update();
}

// While help is open or the window lacks focus no time is added, so an effect goes on later from
// the point where it stopped.
void BattleshipBoard::advance(double seconds)
{
    if (effects.empty() || !game || game->help_open || (game->host && !game->host->focused))
        return;
    for (Effect &e : effects)
        e.elapsed += seconds;
    effects.erase(std::remove_if(effects.begin(), effects.end(), [](const Effect &e) { return e.elapsed >= EFFECT_DURATION; }),
                  effects.end());
    update();
}

void BattleshipBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->host || !game->state.is_object())
        return;
    const Palette &pal = game->host->palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sq = square();
    const double unit = sq.width() / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(with_alpha(pal.surface, 0.82));
    p.drawRoundedRect(sq.adjusted(-2, -2, 2, 2), 8, 8);
    p.setPen(QPen(with_alpha(pal.line, 0.7), 1));
    for (int i = 0; i <= 10; ++i) {
        p.drawLine(QPointF(sq.left() + i * unit, sq.top()), QPointF(sq.left() + i * unit, sq.bottom()));
        p.drawLine(QPointF(sq.left(), sq.top() + i * unit), QPointF(sq.right(), sq.top() + i * unit));
    }
    p.setFont(Fonts::FONT(std::clamp(int(unit * 0.4), 9, 13)));
    p.setPen(pal.muted);
    const QFontMetricsF fm(p.font());
    for (int i = 0; i < 10; ++i) {
        const QString letter = QString::fromUtf8(Rules::LETTERS[size_t(i)]);
        const double cx = sq.left() + (i + 0.5) * unit;
        p.drawText(QPointF(cx - fm.horizontalAdvance(letter) / 2, sq.top() - 6), letter);
        const QString number = QString::number(i + 1);
        p.drawText(QPointF(sq.left() - 5 - fm.horizontalAdvance(number), sq.top() + (i + 0.5) * unit + fm.ascent() / 2 - 1), number);
    }
    auto cell_rect = [&](int c, double inset) {
        return QRectF(sq.left() + (c % 10) * unit + inset, sq.top() + (c / 10) * unit + inset, unit - 2 * inset, unit - 2 * inset);
    };

    const Rules::Fleet fleet = game->visible_fleet();
    const std::vector<int> shots = game->visible_shots();
    const std::vector<int> hits = game->hit_cells();
    for (const Rules::Ship &ship : fleet) {
        if (ship.empty())
            continue;
        // The lowest and highest cell numbers are the two ends of a straight ship, lying or
        // standing, so uniting their rectangles covers the whole ship.
        const auto [lo, hi] = std::minmax_element(ship.begin(), ship.end());
        const QRectF box = cell_rect(*lo, 3).united(cell_rect(*hi, 3));
        const bool down = Rules::sunk(ship, shots);
        p.setPen(QPen(down ? QColor(0xe58b91) : QColor(0x74cad9), 1));
        p.setBrush(down ? QColor(0x904953) : QColor(0x247b91));
        const double r = int(unit * 0.22);
        p.drawRoundedRect(box, r, r);
    }
    for (int c : shots) {
        // Online, hit_cells() is empty for the own field, so a hit there is recognised only by the
        // shot lying on a shown ship.
        bool hit = holds(hits, c);
        for (const Rules::Ship &ship : fleet)
            hit = hit || holds(ship, c);
        const QPointF centre = cell_rect(c, 0).center();
        if (hit) {
            const double d = unit * 0.22;
            p.setPen(QPen(QColor(0xff8f99), 2));
            p.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
            p.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
        } else {
            const double r = std::max(2.0, unit * 0.07);
            p.setPen(Qt::NoPen);
            p.setBrush(pal.muted);
            p.drawEllipse(centre, r, r);
        }
    }
    // In last, the first entry is the seat that fired and the second the cell. The outline appears
    // only on the own field and only for the opponent's shot.
    const nlohmann::json last = game->state.value("last", nlohmann::json::array());
    if (!game->placing() && game->own && last.is_array() && last.size() == 3 && last[0].is_number_integer() &&
        last[0].get<int>() != game->seat() && last[1].is_number_integer()) {
        p.setPen(QPen(QColor(0xf0cc80), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell_rect(last[1].get<int>(), 2));
    }
    p.setPen(Qt::NoPen);
    if (game->placing() && hover >= 0) {
        // cell_clicked() builds the ship and checks it the same way, so the colour foretells
        // whether a press will put it down. A press on a cell already covered by a drafted ship
        // lifts that ship instead.
        const size_t index = size_t(std::clamp(game->selected_ship, 0, 9));
        const Rules::Ship ship = Rules::cells(hover, Rules::FLEET[index], game->vertical);
        const bool ok = Rules::can_place(game->draft, ship, int(index));
        p.setBrush(ok ? with_alpha(QColor(0x00d9f5), 0.4) : with_alpha(QColor(0xff6879), 0.45));
        for (int c : ship)
            p.drawRect(cell_rect(c, 1));
    } else if (game->can_fire() && hover >= 0 && !holds(shots, hover)) {
        p.setBrush(with_alpha(pal.accent, 0.18));
        p.drawRect(cell_rect(hover, 1));
    }
    // Effects of the field not on show are skipped here but keep ageing in advance(), so switching
    // fields late does not replay them from the start.
    for (const Effect &e : effects)
        if (e.own == game->own)
            paint_effect(p, e, unit);
}

// A hit is a growing disc, a ring and six rays; a miss is two widening rings. Everything follows
// t, which runs from 0 to 1 over the effect's life, while the opacity falls. At 0.24 s of 0.48 s t
// is 0.5, so the disc has a radius of 0.24 cells and half its first opacity.
void BattleshipBoard::paint_effect(QPainter &p, const Effect &e, double unit) const
{
    const QRectF sq = square();
    const QPointF c(sq.left() + (e.cell % 10 + 0.5) * unit, sq.top() + (e.cell / 10 + 0.5) * unit);
    const double t = std::clamp(e.elapsed / EFFECT_DURATION, 0.0, 1.0), fade = 1 - t;
    if (e.hit) {
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(1, 0.7, 0.29, 0.42 * fade));
        const double disc = unit * (0.12 + 0.24 * t);
        p.drawEllipse(c, disc, disc);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(rgb(1, 0.8, 0.46, fade), 1.7));
        const double ring = unit * (0.16 + 0.26 * t);
        p.drawEllipse(c, ring, ring);
        p.setPen(QPen(rgb(1, 0.91, 0.7, fade), 1.7));
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3 + 0.25;
            const QPointF dir(std::cos(a), std::sin(a));
            p.drawLine(c + dir * unit * (0.1 + 0.16 * t), c + dir * unit * (0.22 + 0.22 * t));
        }
        return;
    }
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        // The second ring lags by 0.22 of the duration, about 0.11 s, and is skipped until its
        // progress is above zero.
        const double progress = std::clamp(t - 0.22 * i, 0.0, 1.0);
        if (progress <= 0)
            continue;
        p.setPen(QPen(rgb(0.35, 0.84, 0.98, fade * (1 - 0.25 * i)), 1.7));
        const double r = unit * (0.08 + 0.36 * progress);
        p.drawEllipse(c, r, r);
    }
}

void BattleshipBoard::mouseMoveEvent(QMouseEvent *event)
{
    const int cell = cell_at(event->position());
    // Repainting only when the cell changes spares a full redraw for every pixel the pointer
    // moves.
    if (cell != hover) {
        hover = cell;
        update();
    }
}

void BattleshipBoard::leaveEvent(QEvent *)
{
    hover = -1;
    update();
}

void BattleshipBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!game)
        return;
    // The right button turns the ship during placement and does nothing in battle; it never
    // reaches cell_clicked().
    if (event->button() == Qt::RightButton) {
        if (game->placing())
            game->rotate();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = cell_at(event->position());
    if (cell >= 0)
        game->cell_clicked(cell);
}
