#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

// One floor as the view shows it: its body's centre line, top and width in
// pixels, its turn about its own centre in radians, and its look.
struct TowerFloorShape {
    double cx = 0, top = 0, width = 0, turn = 0;
    int style = 0;
};

// The pictures of the tower game, all drawn with 2D primitives.
class TowerArt {
public:
    static constexpr double BODY_HEIGHT = 35;   // a floor's step; neighbours overlap by 2 px
    static constexpr double GROUND = 29;

    // The night town behind the tower, fixed in the view.
    static void night_scene(QPainter &p, QSizeF view);
    // A floor of any style; the base house gets its door and the mascot on its roof.
    static void floor(QPainter &p, const TowerFloorShape &shape, bool base_house = false);
    // The rail, the trolley and the claw over `x`, its arms reaching down to
    // `carried_top`; `opening` runs from 0 (holding) to 1 (open).
    static void claw(QPainter &p, double view_width, double x, double carried_top, double opening);

private:
    // Room around a floor's body for its strips and shadow.
    static constexpr int SPRITE_MARGIN = 4;
    static void draw_floor(QPainter &p, const TowerFloorShape &shape, bool base_house);
    static void inside(QPainter &p, const QRectF &area, int style, bool base_house);
    static void window(QPainter &p, const QRectF &r, bool lit, bool rounded);
    static void door(QPainter &p, const TowerFloorShape &shape);
    static void mascot(QPainter &p, const TowerFloorShape &shape);
};
