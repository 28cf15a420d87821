#pragma once

#include "games/survival/spriter_pose.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QStringList>

class QPainter;

// Drawing of posed cut-out figures: the image table of a model and one pose on a canvas.
namespace SurvivalSprites {

// The images `names` of `folder` (relative to the assets folder); an image that
// is missing or unreadable is left out, and its part is then not drawn.
QHash<QString, QImage> load(const QString &folder, const QStringList &names);

// Draws `pose` under `root` (model pixels to canvas), each part stretched into its
// rect, with its opacity and tinted by `tint`; `hidden` names a released part. The
// painter's transform is reset afterward.
void draw(QPainter &painter, const Pose &pose, const QHash<QString, QImage> &images, const QTransform &root,
          const QColor &tint = Qt::white, const QString &hidden = {});

} // namespace SurvivalSprites
