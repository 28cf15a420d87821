#include "app/catalogue/game_art.h"

#include "games/collection/collection_preview.h"

#include <QHash>
#include <QPainter>
#include <QResizeEvent>

namespace {

using Scene = void (*)(QPainter &, const CoverSpace &);

struct CoverRow {
    const char *kind;
    Scene paint; // nullptr: the control paints nothing of its own
};

// Each id has exactly one cover. The card-game covers are the card collection's
// own preview scenes; the flight and snake covers draw with those games' bird art.
const CoverRow kCovers[] = {
    {"tic", &GameArt::_draw_tic_preview},
    {"sudoku", &GameArt::_draw_sudoku_preview},
    {"chess", &GameArt::_draw_chess_preview},
    {"checkers", &GameArt::_draw_checkers_preview},
    {"battleship", &GameArt::_draw_battleship_preview},
    {"merge", &GameArt::_draw_merge_preview},
    {"numbers", &GameArt::_draw_numbers_preview},
    {"mines", &GameArt::_draw_mines_preview},
    {"nonogram", &GameArt::_draw_nonogram},
    {"kakuro", &GameArt::_draw_kakuro},
    {"word", &GameArt::_draw_word},
    {"maze", &GameArt::_draw_maze_preview},
    {"hockey", &GameArt::_draw_hockey_preview},
    {"nuf_flight", &GameArt::_draw_flight_preview},
    {"nuf_snake", &GameArt::_draw_snake_preview},
    {"traffic", &GameArt::_draw_traffic_cover},
    {"nufets", &GameArt::_draw_nufets_cover},
    {"tower", &GameArt::_draw_tower_cover},
    {"nuts", &GameArt::_draw_nuts_cover},
    {"domino", [](QPainter &p, const CoverSpace &s) { CollectionPreview::paint(p, QStringLiteral("domino"), QSizeF(s.W, s.H)); }},
    {"uno", [](QPainter &p, const CoverSpace &s) { CollectionPreview::paint(p, QStringLiteral("uno"), QSizeF(s.W, s.H)); }},
    {"durak", [](QPainter &p, const CoverSpace &s) { CollectionPreview::paint(p, QStringLiteral("durak"), QSizeF(s.W, s.H)); }},
    {"solitaire", [](QPainter &p, const CoverSpace &s) { CollectionPreview::paint(p, QStringLiteral("solitaire"), QSizeF(s.W, s.H)); }},
};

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

const CoverRow *find_cover(const QString &kind)
{
    for (const CoverRow &row : kCovers)
        if (kind == QLatin1String(row.kind))
            return &row;
    return nullptr;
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
    const CoverRow *row = find_cover(kind);
    if (!row || !row->paint || space.W <= 0 || space.H <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    row->paint(p, space);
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
    for (const CoverRow &row : kCovers)
        ids << QString::fromLatin1(row.kind);
    return ids;
}

const QImage &GameArt::cached(const QString &kind, QSize size, const QColor &accent, const QColor &muted,
                              qreal device_pixel_ratio)
{
    QHash<QString, QImage> &cache = cover_cache();
    const QString key = cover_key(kind, size, accent, muted, device_pixel_ratio);
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // A window resized by hand leaves many sizes behind; they are not worth keeping.
        if (cache.size() >= 96)
            cache.clear();
        found = cache.insert(key, render(kind, size, accent, muted, device_pixel_ratio));
    }
    return *found;
}

void GameArt::drop_cache()
{
    cover_cache().clear();
}

int GameArt::cached_count()
{
    return int(cover_cache().size());
}

void GameArt::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0 || !find_cover(kind_) || !find_cover(kind_)->paint)
        return;
    // Only a card that is painted, that is on screen, gets its cover made.
    QPainter p(this);
    p.drawImage(QPointF(0, 0), cached(kind_, size(), accent_, muted_, devicePixelRatioF()));
}

void GameArt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scenes are laid out from the size, so a narrower card needs the whole cover again.
    update();
}
