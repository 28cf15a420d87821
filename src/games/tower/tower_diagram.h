#pragma once

#include "games/tower/tower_art.h"

#include <QColor>
#include <QPointF>

#include <vector>

class QPainter;

// The diagram of the tower's physics over the shown floors: how far each floor
// stands on the one below, where the centre of mass falls, and which way the
// tower sways.
class TowerDiagram {
public:
    static const QColor GREEN, YELLOW, RED;

    // The colour of a support line for the share of a floor's width that rests
    // on the floor below.
    static QColor support_colour(double share);
    // The centre of mass of the shown floors (each weighs its width), base house
    // included, at their centres and mid-heights.
    static QPointF centre_of_mass(const std::vector<TowerFloorShape> &floors);
    // Green within the base house less 15% of its width at each side, yellow
    // within it, red outside.
    static QColor mass_colour(double x, const TowerFloorShape &base);

    static void draw(QPainter &p, const std::vector<TowerFloorShape> &floors, double view_width, double instability,
                     double sway_value);
};
