/*
 * Turns icon ids into white images and colours them for display. render() picks a source, either
 * an SVG asset or a built-in line drawing, and the rasterising functions draw it into a QImage,
 * which works on worker threads too. tinted() and stateIcon() then work on pixmaps, on the GUI
 * thread, and share one cache of coloured copies.
 */
#include "app/ui/icon_art.h"

#include "foundation/app_paths.h"
#include "app/ui/icon_drawings.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace IconArt {
namespace {

// Player icons exist in three optical sizes: the small and mode files are drawn
// for 20 and 28 pixels at four times that resolution, the standard one for
// anything larger.
struct PlayerFiles {
    const char *id;
    const char *small;
    const char *mode;
    const char *standard;
};

constexpr PlayerFiles kPlayers[] = {
    {"user", "icons/player-solo-small.svg", "icons/player-solo-mode.svg", "icons/player-solo.svg"},
    {"local", "icons/player-local-small.svg", "icons/player-local-mode.svg", "icons/player-local.svg"},
    {"network_players", "icons/player-online-small.svg", "icons/player-online-mode.svg",
     "icons/player-online.svg"},
};

// Sizes up to 24 use the small file and exactly 28 uses the mode file; 25 to 27 and everything
// above 28 fall to the standard one.
constexpr int kSmallPlayerLimit = 24;
constexpr int kModePlayerSize = 28;
constexpr int kSupersample = 4;

const PlayerFiles *playerFiles(const QString &id)
{
    for (const PlayerFiles &p : kPlayers)
        if (id == QLatin1String(p.id))
            return &p;
    return nullptr;
}

// The small and mode files are drawn at their own document size, so `pixels` only selects them.
// For the standard file `pixels` is the height and the width follows the document's proportions: a
// 48x64 document at 32 pixels gives 24x32, drawn four times larger as 96x128.
QImage renderPlayer(const PlayerFiles &files, int pixels)
{
    if (pixels <= kSmallPlayerLimit)
        return rasterize(readAsset(files.small));
    if (pixels == kModePlayerSize)
        return rasterize(readAsset(files.mode));
    const QByteArray svg = readAsset(files.standard);
    QSvgRenderer probe(svg);
    const QSize native = probe.defaultSize();
    // An empty native size has to stop here, because its height is the divisor below.
    if (!probe.isValid() || native.isEmpty())
        return {};
    const int width = int(std::lround(double(pixels) * native.width() / native.height()));
    return rasterize(svg, QSize(width * kSupersample, pixels * kSupersample));
}

} // namespace

QByteArray readAsset(const QString &relative)
{
    QFile f(AppPaths::asset(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QImage rasterize(const QByteArray &svg, QSize size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised memory, so it is cleared before the shapes are blended in.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QImage rasterizeSupersampled(const QByteArray &svg, QSize size)
{
    // Checked here because rasterize() reads an empty size as a request for the document's own
    // size.
    if (size.isEmpty())
        return {};
    // For a 24-pixel icon this draws 96x96, so each final pixel averages about sixteen drawn ones.
    const QImage big = rasterize(svg, size * kSupersample);
    if (big.isNull())
        return {};
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QStringList drawingIds()
{
    QStringList ids;
    for (const IconDrawing &d : iconDrawings())
        ids << QString::fromLatin1(d.id);
    return ids;
}

bool hasDrawing(const QString &id)
{
    return findIconDrawing(id) != nullptr;
}

QByteArray drawingSvg(const QString &id, int pixels)
{
    const IconDrawing *drawing = findIconDrawing(id);
    // The "games" entry must stay in the table: its result is dereferenced below without another
    // check.
    if (!drawing)
        drawing = findIconDrawing(QStringLiteral("games"));
    const QByteArray side = QByteArray::number(pixels);
    // The view box stays at 24 units whatever the size, so strokes scale with the icon: at 48
    // pixels the 1.5-unit line is 3 pixels wide.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side
        + "\" viewBox=\"0 0 24 24\"><g fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.5\""
          " stroke-linecap=\"round\" stroke-linejoin=\"round\">"
        + QByteArray(drawing->shapes) + "</g></svg>";
}

// Special ids are tested before the line drawings, because drawingSvg() accepts any id and would
// answer them with the game pad.
QImage render(const QString &id, int pixels)
{
    if (pixels < 1)
        return {};
    if (id == QLatin1String("crown"))
        return rasterize(readAsset(QStringLiteral("icons/checkers/crown.svg")),
                         QSize(pixels, pixels) * kSupersample);
    if (id == QLatin1String("capture"))
        return rasterize(readAsset(QStringLiteral("icons/checkers/capture.svg")));
    if (const PlayerFiles *files = playerFiles(id))
        return renderPlayer(*files, pixels);
    return rasterizeSupersampled(drawingSvg(id, pixels), QSize(pixels, pixels));
}

QPixmap tinted(const QPixmap &white, const QColor &c)
{
    if (white.isNull())
        return {};
    // Icons are few and long-lived, so this stays small; the bound only guards
    // against callers that tint throw-away pixmaps.
    static QHash<QPair<qint64, QRgb>, QPixmap> cache;
    // The pixmap's cache key changes when its contents are modified, so an altered source cannot
    // pick up an old tint. The colour's alpha is part of the key as well.
    const QPair<qint64, QRgb> key(white.cacheKey(), c.rgba());
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (cache.size() >= 2048)
        cache.clear();
    QImage image = white.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn replaces the colour and multiplies the two alphas: a white pixel of alpha 128
    // filled with opaque red becomes red at alpha 128, so soft edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), c);
    painter.end();
    QPixmap result = QPixmap::fromImage(image);
    // Carries over the source's pixel ratio, so the copy keeps the same logical size on
    // high-density screens.
    result.setDevicePixelRatio(white.devicePixelRatio());
    cache.insert(key, result);
    return result;
}

QIcon stateIcon(const QPixmap &white, const QColor &normal, const QColor &active,
                const QColor &disabled)
{
    QIcon icon;
    if (white.isNull())
        return icon;
    const QPixmap atRest = tinted(white, normal);
    const QPixmap lit = tinted(white, active);
    const QPixmap off = tinted(white, disabled);
    // Both states get the same pictures, so a checked button follows the same colours as an
    // unchecked one.
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        icon.addPixmap(atRest, QIcon::Normal, state);
        icon.addPixmap(lit, QIcon::Active, state);
        icon.addPixmap(lit, QIcon::Selected, state);
        icon.addPixmap(off, QIcon::Disabled, state);
    }
    return icon;
}

} // namespace IconArt
