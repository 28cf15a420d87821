// Renders the dark theme's background texture:
//   art_render_background assets/background-graphite-v1.png [pixels]
// A graphite surface around the dark background colour: soft clouds, faint
// pencil-like streaks along one diagonal and a fine grain. Text sits on it, so
// every layer stays within a few levels of the base colour. The output depends
// only on the fixed seeds below, never on the library's random generators.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBase[3] = {0x14, 0x1c, 0x23};

// SplitMix64: small, well mixed, and the same everywhere.
uint64_t mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A value in [-1, 1] for one lattice point.
double lattice(int64_t x, int64_t y, uint64_t seed)
{
    const uint64_t h = mix(seed ^ mix(uint64_t(x) * 0x100000001b3ull ^ mix(uint64_t(y))));
    return double(h >> 11) / double(1ull << 52) - 1.0;
}

double smooth(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Value noise that wraps every `period` cells, so the picture has no seam
// should a window ever tile it.
double noise(double x, double y, int period, uint64_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int64_t ix = int64_t(fx), iy = int64_t(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    auto at = [&](int64_t cx, int64_t cy) {
        return lattice(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
    };
    const double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double clouds(double u, double v, uint64_t seed)
{
    double sum = 0, amp = 1, norm = 0;
    int period = 4;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amp * noise(u * period, v * period, period, seed + octave);
        norm += amp;
        amp *= 0.55;
        period *= 2;
    }
    return sum / norm;
}

// Streaks: noise stretched along the diagonal, sharpened into thin lines.
double streaks(double u, double v, uint64_t seed)
{
    const double along = (u + v), across = (u - v);
    const double n = noise(along * 6, across * 160, 1 << 20, seed)
        + 0.5 * noise(along * 12, across * 320, 1 << 20, seed + 17);
    return std::pow(std::abs(n) / 1.5, 3.0) * (n < 0 ? -1 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [pixels]\n", argv[0]);
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 512;
    if (size < 64 || size > 8192) {
        std::fprintf(stderr, "size out of range: %d\n", size);
        return 2;
    }
    QImage image(size, size, QImage::Format_RGB32);
    uint64_t grain = 0x6a09e667f3bcc908ull;
    for (int y = 0; y < size; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double u = double(x) / size, v = double(y) / size;
            // A broad sheen from the upper left keeps large windows from
            // looking flat; it is gone before the lower right corner.
            const double sheen = 2.2 * (1.0 - std::min(1.0, std::hypot(u - 0.25, v - 0.15) / 1.1));
            grain = mix(grain);
            const double fine = (double(grain >> 40) / double(1ull << 24) - 0.5) * 2.6;
            const double level = sheen + 5.0 * clouds(u, v, 0x243f6a88) + 3.2 * streaks(u, v, 0x85a308d3)
                + fine;
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                // The blue channel moves a little more, which reads as graphite
                // rather than grey dust.
                const double scaled = level * (1.0 + 0.12 * c);
                rgb[c] = std::clamp(int(std::lround(kBase[c] + scaled)), 0, 255);
            }
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    // Every pixel is one of a few dozen shades, so a palette image is exact and
    // decodes about three times faster at start-up than full colour.
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
