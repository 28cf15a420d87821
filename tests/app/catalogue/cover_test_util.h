#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <cmath>
#include <string>

// Reading rendered covers back: the colour of one pixel without premultiplication.
inline QColor pixel_at(const QImage &image, double x, double y)
{
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    return QColor::fromRgba(plain.pixel(int(std::floor(x)), int(std::floor(y))));
}

// Whether `c` is at least `min_alpha` opaque and within `tolerance` of `want` on every channel.
inline bool near_colour(const QColor &c, const QColor &want, int tolerance = 3, int min_alpha = 250)
{
    return c.alpha() >= min_alpha && std::abs(c.red() - want.red()) <= tolerance &&
           std::abs(c.green() - want.green()) <= tolerance && std::abs(c.blue() - want.blue()) <= tolerance;
}

inline std::string describe(const QColor &c)
{
    return c.name(QColor::HexArgb).toStdString();
}

// Pixels of `image` inside [x0, x1) x [y0, y1) whose colour is within `tolerance` of `want`.
// Over a transparent background an anti-aliased edge keeps its colour and only
// loses opacity, so `min_alpha` lets thin text count.
inline int count_colour(const QImage &image, int x0, int y0, int x1, int y1, const QColor &want, int tolerance = 24,
                        int min_alpha = 250)
{
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, plain.height()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, plain.width()); ++x)
            if (near_colour(QColor::fromRgba(plain.pixel(x, y)), want, tolerance, min_alpha))
                ++n;
    return n;
}
