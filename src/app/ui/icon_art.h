#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The art behind the host's icon cache: every icon is white on transparent so
// that the control showing it decides its colour, which keeps cached icons valid
// across theme changes.
namespace IconArt {

// The picture for `id` at `pixels` (the uncached part of the host's `_icon`):
// the draughts rule icons, the player icons in their three optical sizes, and a
// line drawing for every other id, the game pad standing in for unknown ids.
// Player and rule icons come back larger than `pixels` (their own or four times
// the resolution) and are meant to be shown scaled down; line drawings come back
// at exactly `pixels` square. Null for a size below 1 or a missing asset.
QImage render(const QString &id, int pixels);

// Ids that have a built-in line drawing.
QStringList drawingIds();
bool hasDrawing(const QString &id);

// The SVG document of a line drawing at `pixels` square on the 24-unit grid;
// unknown ids give the game pad.
QByteArray drawingSvg(const QString &id, int pixels);

// The contents of a read-only data file, empty when it cannot be read.
QByteArray readAsset(const QString &relative);

// SVG data rasterised at `size`; an empty size means the document's own size.
// Null when the data is not a usable SVG document.
QImage rasterize(const QByteArray &svg, QSize size = {});

// SVG data rasterised at four times `size` and scaled down smoothly, which
// anti-aliases thin strokes better than drawing at the final size.
QImage rasterizeSupersampled(const QByteArray &svg, QSize size);

// `white` recoloured to `c`, keeping its alpha; cached per source and colour.
// Like every QPixmap use, GUI thread only.
QPixmap tinted(const QPixmap &white, const QColor &c);

// An icon whose colour follows the button's state: `normal` at rest, `active`
// under the pointer and when selected, `disabled` when the control is disabled.
QIcon stateIcon(const QPixmap &white, const QColor &normal, const QColor &active,
                const QColor &disabled);

} // namespace IconArt
