#pragma once

#include "app/ui/nuf_texture.h"

#include <QByteArray>
#include <QPointF>

class QPainter;

// The flying bird of the flight game and of its catalogue cover: a body and a
// wing drawn as vector art of our own, rasterised once at first use and kept
// for the rest of the run, then placed and turned per frame.
class NufFlightArt {
public:
    static const QByteArray BODY_SVG;   // 120 x 90 units
    static const QByteArray WING_SVG;   // 80 x 50 units

    // Wing angle in radians for a beat `phase`: swung down right after a flap
    // (phase 0), tip slightly raised half a beat later (phase pi).
    static double wing_angle(double phase);

    // The bird centred on `at`, `unit` pixels to its scale. `falling` is taken
    // for callers and changes nothing: the bird looks the same either way.
    static void draw(QPainter &canvas, QPointF at, double unit, double phase, bool falling = false);
    static const NufTexture &body();
    static const NufTexture &wing_image();
    // The wing reaches back (left) from its shoulder at `at`; a negative angle
    // swings its tip down, a positive one up.
    static void draw_wing(QPainter &canvas, QPointF at, double unit, double angle, bool mirror);
    static NufTexture texture_from_svg(const QByteArray &svg, QSize pixels);
};
