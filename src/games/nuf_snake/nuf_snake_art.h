#pragma once

#include "app/ui/nuf_texture.h"

#include <QColor>
#include <QPointF>
#include <QVector>

#include <array>

class QPainter;

// The birds of the snake game and of its catalogue cover: a round bird seen
// from the front and a long wing, both vector art of our own filled with the
// bird's colour. Each colour's textures are made once and kept for the run.
class NufSnakeArt {
public:
    // Chain colours by position modulo 6; the head takes the first.
    static const std::array<QColor, 6> COLORS;
    static const QColor GOLDEN;

    // Channels moved toward white by f, or scaled by 1 - f.
    static QColor lighten(const QColor &c, double f);
    static QColor darken(const QColor &c, double f);

    // The vector text of the body or the wing filled with `colour`.
    static QByteArray body_svg(const QColor &colour);
    static QByteArray wing_svg(const QColor &colour);
    // Waits for the chain's textures when they are still being made ahead.
    static const NufTexture &texture(const QColor &colour, bool wing = false);
    // Starts making the body and wing of every chain colour on worker threads,
    // for a board about to be drawn; later calls do nothing.
    static void prepare_ahead();
    // How many textures are kept, for the cache's tests.
    static int cached();

    // A wing from `start` toward `end`, 0.22 cell thick; side -1 mirrors it.
    static void wing(QPainter &canvas, QPointF start, QPointF end, double cell, const QColor &colour, int side);
    static void body(QPainter &canvas, QPointF at, double cell, const QColor &colour, double phase, bool moving,
                     bool leader = false);
    // The chain, head first: the joined wings, then the bodies, head on top.
    static void flock(QPainter &canvas, const QVector<QPointF> &points, double cell, double phase, bool moving);
};
