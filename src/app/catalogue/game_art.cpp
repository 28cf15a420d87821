#include "app/catalogue/game_art.h"
#include "app/ui/shell_widgets.h"

#include "app/catalogue/catalogue.h"

#include <QHash>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Covers already painted, by kind, size, colours and device pixel ratio. A card
// repaints far more often than its cover changes (hover, scrolling, the page's
// first frames), and a scene is costly to draw.
QHash<QString, QImage> &cover_cache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

QString cover_key(const QString &kind, QSize size, const QColor &accent, const QColor &muted, qreal ratio)
{
    return QStringLiteral("%1|%2x%3|%4|%5|%6")
        .arg(kind)
        .arg(size.width())
        .arg(size.height())
        .arg(accent.rgba(), 0, 16)
        .arg(muted.rgba(), 0, 16)
        .arg(ratio);
}

using Scene = void (*)(QPainter &, const CoverSpace &);

// Each game's entry names its cover; null: the control paints nothing of its own.
Scene find_cover(const QString &kind)
{
    const GameEntry *game = find_game(kind);
    return game ? game->cover : nullptr;
}

} // namespace

GameArt::GameArt(const QString &kind, const QColor &accent, const QColor &muted, QWidget *parent)
    : QWidget(parent), kind_(kind), accent_(accent), muted_(muted)
{
    // The card's launch button takes every press.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GameArt::paint_cover(QPainter &p, const QString &kind, const CoverSpace &space)
{
    const Scene paint = find_cover(kind);
    if (!paint || space.W <= 0 || space.H <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, space);
    p.restore();
}

QImage GameArt::render(const QString &kind, QSize size, const QColor &accent, const QColor &muted,
                       qreal device_pixel_ratio)
{
    QImage out((QSizeF(size) * device_pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(device_pixel_ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    paint_cover(p, kind, {double(size.width()), double(size.height()), accent, muted});
    p.end();
    return out;
}

QStringList GameArt::kinds()
{
    QStringList ids;
    for (const GameEntry &game : GAMES())
        if (game.cover)
            ids << game.id;
    return ids;
}

namespace {

// Puts `picture` under `key`. A window resized by hand leaves many sizes behind;
// they are not worth keeping.
QHash<QString, QImage>::const_iterator store(const QString &key, const QImage &picture)
{
    QHash<QString, QImage> &cache = cover_cache();
    if (cache.size() >= 96)
        cache.clear();
    return cache.insert(key, picture);
}

} // namespace

const QImage &GameArt::cached(const QString &kind, QSize size, const QColor &accent, const QColor &muted,
                              qreal device_pixel_ratio)
{
    const QString key = cover_key(kind, size, accent, muted, device_pixel_ratio);
    auto found = cover_cache().constFind(key);
    if (found == cover_cache().constEnd())
        found = store(key, render(kind, size, accent, muted, device_pixel_ratio));
    return *found;
}

void GameArt::keep(const QString &kind, QSize size, const QColor &accent, const QColor &muted, qreal device_pixel_ratio,
                   const QImage &picture)
{
    store(cover_key(kind, size, accent, muted, device_pixel_ratio), picture);
}

void GameArt::drop_cache()
{
    cover_cache().clear();
}

int GameArt::cached_count()
{
    return int(cover_cache().size());
}

void GameArt::set_backing(const BoxStyle &style)
{
    backing_ = style;
    update();
}

void GameArt::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    if (backing_) {
        p.save();
        BoxWidget::paint(p, rect(), *backing_);
        p.restore();
    }
    // Only a card that is painted, that is on screen, gets its cover made.
    if (find_cover(kind_))
        p.drawImage(QPointF(0, 0), cached(kind_, size(), accent_, muted_, devicePixelRatioF()));
}

void GameArt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scenes are laid out from the size, so a narrower card needs the whole cover again.
    update();
}
