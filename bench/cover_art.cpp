// The catalogue covers off screen.
//   bench_cover_art                          time one paint of every cover
//   bench_cover_art --sheet=FILE.png         every cover in both themes, 162x90 and 320x90
//   bench_cover_art --kind=ID --out=FILE.png [--size=WxH] [--light] [--scale=2]
// The single-cover form renders a cover on its card's picture panel, for covers
// whose games have no card in the catalogue yet.
#include "app/catalogue/game_art.h"
#include "app/shell/fonts.h"
#include "app/shell/palette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>

namespace {

// The value of the first argument of the form --name=value. An empty value, as in "--out=", comes
// back empty and not as the fallback; "--out FILE" with a space is not recognised.
QString option(const QStringList &args, const QString &name, const QString &fallback = {})
{
    const QString prefix = "--" + name + "=";
    for (const QString &a : args)
        if (a.startsWith(prefix))
            return a.mid(prefix.size());
    return fallback;
}

// The colours under a cover on a card: page, card panel, picture panel.
void paint_panel(QPainter &p, const QRectF &r, const Palette &palette)
{
    // The order matters, as each translucent layer lets the ones below through: the card covers
    // 55%, the surface 0.45 * 0.78, about 35%, and the page the last 10%. Outside the rounded
    // corners only page and surface show.
    p.fillRect(r, palette.bg);
    QColor surface = palette.surface;
    surface.setAlphaF(0.78f);
    p.fillRect(r, surface);
    QColor card = palette.card;
    card.setAlphaF(0.55f);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(card);
    p.drawRoundedRect(r, 8, 8);
}

// `size` is in logical pixels, the image in device pixels: 162x90 at scale 2 is a 324x180 image.
QImage on_panel(const QString &kind, QSize size, const Palette &palette, qreal scale)
{
    QImage out((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that painting stays in logical coordinates; without it,
    // at scale 2 the panel would fill only the top left quarter.
    out.setDevicePixelRatio(scale);
    QPainter p(&out);
    paint_panel(p, QRectF(QPointF(), size), palette);
    p.drawImage(QPointF(), GameArt::render(kind, size, palette.accent, palette.line, scale));
    return out;
}

QImage sheet()
{
    const QStringList kinds = GameArt::kinds();
    const int label = 90, gap = 8, rowHeight = 90 + gap;
    const QSize small(162, 90), wide(320, 90);
    // 162 + 8 + 320 + 8 = 498 per theme, which makes the sheet 90 + 2 * 498 = 1086 wide.
    const int themeWidth = small.width() + gap + wide.width() + gap;
    QImage out(label + 2 * themeWidth, rowHeight * int(kinds.size()) + gap, QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(0x808080));
    QPainter p(&out);
    p.setFont(Fonts::BOLD(12));
    const Palette themes[2] = {Palette::dark(), Palette::light()};
    for (int i = 0; i < kinds.size(); ++i) {
        const int y = gap + i * rowHeight;
        p.setPen(Qt::black);
        p.drawText(QRect(6, y, label - 6, 90), Qt::AlignVCenter, kinds[i]);
        for (int t = 0; t < 2; ++t) {
            // The dark pair starts at x = 90 and the light one at 588, each wide cover 170 to the
            // right of its small one.
            const int x = label + t * themeWidth;
            p.drawImage(x, y, on_panel(kinds[i], small, themes[t], 1.0));
            p.drawImage(x + small.width() + gap, y, on_panel(kinds[i], wide, themes[t], 1.0));
        }
    }
    return out;
}

// Two figures for a whole catalogue: the covers painted directly, then the same covers copied from
// the cache. Clearing the target and opening the painter are part of both.
void time_paints()
{
    const Palette palette = Palette::dark();
    QImage target(162, 90, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    const int rounds = 200;
    for (const QString &kind : GameArt::kinds()) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            target.fill(Qt::transparent);
            QPainter p(&target);
            GameArt::paint_cover(p, kind, {162, 90, palette.accent, palette.line});
        }
        const double us = double(timer.nsecsElapsed()) / 1000.0 / rounds;
        // The sum of the per-cover means, so the total stands for painting each cover once.
        total += us;
        std::printf("%-12s %8.1f us per paint at 162x90\n", qPrintable(kind), us);
    }
    // Aim: every cover of a full catalogue painted well within one 60 Hz frame.
    std::printf("%-12s %8.1f us   drawn afresh, once per size and theme (aim: under 8000 us)\n", "all covers",
                total);
    // A card's later paints copy the picture its first paint made.
    GameArt::drop_cache();
    // Fills the emptied cache off the clock. Size, colours and scale must stay the same as in the
    // timed loop below, or that loop would ask for pictures not made here.
    for (const QString &kind : GameArt::kinds())
        GameArt::cached(kind, target.size(), palette.accent, palette.line, 1.0);
    QElapsedTimer timer;
    timer.start();
    // Each round draws every cover, one over another at the same spot, so dividing by the rounds
    // gives the cost of a whole catalogue, comparable with the total above.
    for (int i = 0; i < rounds; ++i) {
        target.fill(Qt::transparent);
        QPainter p(&target);
        for (const QString &kind : GameArt::kinds())
            p.drawImage(QPointF(), GameArt::cached(kind, target.size(), palette.accent, palette.line, 1.0));
    }
    std::printf("%-12s %8.1f us   every repaint after, from the cached pictures (aim: under 8000 us)\n",
                "all covers", double(timer.nsecsElapsed()) / 1000.0 / rounds);
}

} // namespace

// --sheet wins over --kind, and with neither the timings run. Returns 1 when a picture cannot be
// written and 2 for a size or scale out of range.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::register_fonts();
    const QStringList args = app.arguments();

    const QString sheetPath = option(args, "sheet");
    if (!sheetPath.isEmpty()) {
        if (!sheet().save(sheetPath)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetPath));
            return 1;
        }
        return 0;
    }
    const QString kind = option(args, "kind");
    if (!kind.isEmpty()) {
        const QString out = option(args, "out", kind + ".png");
        // A missing or unreadable part becomes 0 and is refused by the range check: "320" alone
        // gives w = 320, h = 0.
        const QStringList wh = option(args, "size", "162x90").split('x');
        const int w = wh.value(0).toInt(), h = wh.value(1).toInt();
        const double scale = option(args, "scale", "1").toDouble();
        // The limits also bound the memory: 4096 at scale 4 is 16384 pixels a side, 1 GiB at four
        // bytes a pixel.
        if (w < 1 || h < 1 || w > 4096 || h > 4096 || scale < 0.5 || scale > 4) {
            std::fprintf(stderr, "size must be WxH up to 4096 and scale 0.5 to 4\n");
            return 2;
        }
        const Palette palette = args.contains("--light") ? Palette::light() : Palette::dark();
        if (!on_panel(kind, QSize(w, h), palette, scale).save(out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
        return 0;
    }
    time_paints();
    return 0;
}
