/*
 * Draws the physics overlay from the floor shapes the board has already placed, so it sways with
 * the picture. Support lines come first, then the centre of mass with its plumb line to the base
 * house, then the sway arrow. Only centres, tops and widths count; a floor's turn is ignored.
 */
#include "games/tower/tower_diagram.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

const QColor TowerDiagram::GREEN(0x65d6a6);
const QColor TowerDiagram::YELLOW(0xffd978);
const QColor TowerDiagram::RED(0xff7d72);

// The limits belong to the better colour: 0.86 is green, 0.72 yellow.
QColor TowerDiagram::support_colour(double share)
{
    return share >= 0.86 ? GREEN : share >= 0.72 ? YELLOW : RED;
}

// Floors 100 wide at 100 and 50 wide at 130 balance at 16500 / 150 = 110. No floors, or no width
// at all, give the origin.
QPointF TowerDiagram::centre_of_mass(const std::vector<TowerFloorShape> &floors)
{
    double weight = 0, x = 0, y = 0;
    for (const TowerFloorShape &f : floors) {
        weight += f.width;
        x += f.width * f.cx;
        y += f.width * (f.top + TowerArt::BODY_HEIGHT / 2);
    }
    return weight > 0 ? QPointF(x / weight, y / weight) : QPointF();
}

// A base 100 wide centred at 140 spans 90 to 190: 105 to 175 is green, 100 yellow, 200 red.
QColor TowerDiagram::mass_colour(double x, const TowerFloorShape &base)
{
    const double left = base.cx - base.width / 2, right = base.cx + base.width / 2;
    if (x >= left + 0.15 * base.width && x <= right - 0.15 * base.width)
        return GREEN;
    return x >= left && x <= right ? YELLOW : RED;
}

void TowerDiagram::draw(QPainter &p, const std::vector<TowerFloorShape> &floors, double view_width,
                        double instability, double sway_value)
{
    if (floors.empty())
        return;
    p.save();
    for (size_t i = 1; i < floors.size(); ++i) {
        const TowerFloorShape &f = floors[i], &below = floors[i - 1];
        const double left = std::max(f.cx - f.width / 2, below.cx - below.width / 2);
        const double right = std::min(f.cx + f.width / 2, below.cx + below.width / 2);
        // The share is of the upper floor's width. A floor spanning 110 to 190 over one spanning
        // 90 to 170 rests on 60 of its 80 px: 0.75, yellow.
        const double share = f.width > 0 ? std::max(0.0, right - left) / f.width : 0.0;
        const double y = f.top + TowerArt::BODY_HEIGHT;
        // Without overlap left exceeds right, so both ends meet in one red dot.
        const QPointF a(left, y), b(std::max(left, right), y);
        p.setPen(QPen(QColor(10, 26, 32, 200), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        const QColor c = support_colour(share);
        p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(a, 2.6, 2.6);
        p.drawEllipse(b, 2.6, 2.6);
    }

    const TowerFloorShape &base = floors.front();
    const QPointF mass = centre_of_mass(floors);
    const QColor c = mass_colour(mass.x(), base);
    const QPointF foot(mass.x(), base.top - 3);
    QPen dashed(c, 1.6);
    // Qt counts dashes in pen widths; dividing by 1.6 makes them 4 px long.
    dashed.setDashPattern({4.0 / 1.6, 4.0 / 1.6});
    p.setPen(dashed);
    // The line starts below the 7 px mark and is left out when the mark is too low, as with a lone
    // base house.
    if (foot.y() > mass.y() + 7)
        p.drawLine(mass + QPointF(0, 7), foot);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(foot, 2.6, 2.6);
    p.setBrush(QColor(10, 26, 32, 170));
    p.setPen(QPen(c, 2));
    p.drawEllipse(mass, 7, 7);
    p.drawLine(mass - QPointF(5, 0), mass + QPointF(5, 0));
    p.drawLine(mass - QPointF(0, 5), mass + QPointF(0, 5));

    // The sway arrow.
    const double top = floors.back().top;
    const QPointF from(view_width / 2 - 22, std::max(48.0, top - 13));
    const double length = 16 + instability * 30;
    const double sign = sway_value >= 0 ? 1.0 : -1.0;
    const QPointF to = from + QPointF(sign * length, 0);
    p.setPen(QPen(YELLOW, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(Qt::NoPen);
    p.setBrush(YELLOW);
    const QPointF head[3] = {to + QPointF(sign * 6, 0), to + QPointF(-sign * 2, -5), to + QPointF(-sign * 2, 5)};
    p.drawPolygon(head, 3);
    p.restore();
}
