// Renders the program's logo from its SVG source:
//   art_render_logo assets/src/logo.svg assets/nufaplay-logo-v5-handheld.png [pixels]
// The logo is kept as a bitmap so the start-up page shows it without parsing SVG.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE.svg OUT.png [pixels]\n", argv[0]);
        return 2;
    }
    const int pixels = argc > 3 ? std::atoi(argv[3]) : 512;
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid() || pixels < 16 || pixels > 4096) {
        std::fprintf(stderr, "cannot render %s at %d pixels\n", argv[1], pixels);
        return 1;
    }
    // Drawn four times larger and scaled down: the SVG painter's own
    // anti-aliasing leaves the thin rim light uneven.
    QImage big(pixels * 4, pixels * 4, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter painter(&big);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QImage out = big.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
    if (!out.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
