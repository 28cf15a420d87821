#include "table/chess_pieces.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QSvgRenderer>

#include <future>
#include <vector>

namespace {

struct Shape {
    const char *filled; // closed outlines: body fill, ink outline
    const char *open;   // detail lines: ink only
};

// Every foot is a trapezoid narrower at the top, from y 44 (45, 46) to 54.
const Shape kShapes[6] = {
    // pawn: neck widening downward, then the head on top of it
    {"<path d='M26 24 H38 C37 31 39 37 44 43 H20 C25 37 27 31 26 24 Z'/>"
     "<path d='M19 44 H45 L49 54 H15 Z'/>"
     "<circle cx='32' cy='15' r='8'/>",
     ""},
    // knight: muzzle to the left, ears at the top
    {"<path d='M45 45 C48 32 46 20 37 13 L35 8 L31 12 L27 8 L26 13 C19 16 13 23 10 30 L9 34"
     " C10 38 15 39 18 37 L25 33 C27 32 29 32 29 34 C27 38 22 41 20 45 Z'/>"
     "<path d='M19 45 H45 L49 54 H15 Z'/>",
     "<path d='M17 28 C20 26 24 27 26 29'/>"
     "<path d='M37 15 C42 23 43 34 41 43'/>"},
    // bishop: mitre with its slit, ball, collar
    {"<path d='M32 8 C40 14 45 22 42 30 C41 33 39 35 38 36 H26 C25 35 23 33 22 30 C19 22 24 14 32 8 Z'/>"
     "<path d='M24 36 H40 L42 45 H22 Z'/>"
     "<path d='M19 46 H45 L49 54 H15 Z'/>"
     "<circle cx='32' cy='6' r='2.5'/>",
     "<path d='M37 17 L30 25'/>"},
    // rook: three merlons, a waist, straight down
    {"<path d='M15 10 H22 V14 H28 V10 H36 V14 H42 V10 H49 V18 L43 25 V44 H21 V25 L15 18 Z'/>"
     "<path d='M18 45 H46 L49 54 H15 Z'/>",
     "<path d='M21 25 H43'/><path d='M21 40 H43'/>"},
    // queen: crown through three points with their balls
    {"<path d='M14 16 L23 28 L32 10 L41 28 L50 16 L44 43 H20 Z'/>"
     "<path d='M18 44 H46 L49 54 H15 Z'/>"
     "<circle cx='14' cy='14' r='3'/><circle cx='32' cy='8' r='3'/><circle cx='50' cy='14' r='3'/>",
     "<path d='M19 36 H45'/>"},
    // king: two lobes under the cross (the cross is added apart)
    {"<path d='M32 28 C28 19 13 19 13 29 C13 36 18 40 21 43 H43 C46 40 51 36 51 29 C51 19 36 19 32 28 Z'/>"
     "<path d='M18 44 H46 L49 54 H15 Z'/>",
     "<path d='M32 28 V43'/><path d='M20 37 H44'/>"},
};

const char *const kCross = "<path d='M32 4 V17 M26 9 H38'/>";

struct Colours {
    const char *body;
    const char *ink;
};
const Colours kWhite{"#edf5f8", "#263f4c"};
const Colours kBlack{"#233e4c", "#9bc5d2"};

QMutex &cache_lock()
{
    static QMutex lock;
    return lock;
}

QHash<int, QImage> &textures()
{
    static QHash<int, QImage> cache;
    return cache;
}

QHash<qint64, QImage> &scaled_copies()
{
    static QHash<qint64, QImage> cache;
    return cache;
}

} // namespace

QByteArray ChessPieces::svg(int piece)
{
    const int type = piece < 0 ? -piece : piece;
    if (type < 1 || type > 6)
        return {};
    const Colours &c = piece > 0 ? kWhite : kBlack;
    const Shape &shape = kShapes[type - 1];
    QByteArray out = "<svg xmlns='http://www.w3.org/2000/svg' width='256' height='256' viewBox='0 0 64 64'>";
    out += QByteArray("<g stroke-width='2' stroke-linejoin='round' stroke-linecap='round' fill='") + c.body
        + "' stroke='" + c.ink + "'>" + shape.filled + "</g>";
    out += QByteArray("<g stroke-width='2' stroke-linejoin='round' stroke-linecap='round' fill='none' stroke='")
        + c.ink + "'>" + shape.open + "</g>";
    if (type == 2)
        out += QByteArray("<circle cx='24' cy='21' r='1.8' stroke='none' fill='") + c.ink + "'/>";
    if (type == 6) {
        // The light cross gets an ink edge like every other outline, so it
        // stays a cross on a light square too.
        if (piece > 0)
            out += QByteArray("<g fill='none' stroke-linecap='round' stroke-width='5.5' stroke='") + c.ink + "'>"
                + kCross + "</g>";
        out += QByteArray("<g fill='none' stroke-linecap='round' stroke-width='3.5' stroke='")
            + (piece > 0 ? c.body : c.ink) + "'>" + kCross + "</g>";
    }
    out += "</svg>";
    return out;
}

namespace {

QImage render(int piece)
{
    const QByteArray doc = ChessPieces::svg(piece);
    if (doc.isEmpty())
        return {};
    QImage image(ChessPieces::kTextureSide, ChessPieces::kTextureSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(doc);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, ChessPieces::kTextureSide, ChessPieces::kTextureSide));
    painter.end();
    return image;
}

// The set being rasterised on workers; read and set under cache_lock().
std::shared_future<void> &ahead()
{
    static std::shared_future<void> set;
    return set;
}

// The first image made of a piece is the one kept, so one code keeps one cacheKey().
QImage keep(int piece, const QImage &image)
{
    QMutexLocker locker(&cache_lock());
    auto found = textures().constFind(piece);
    if (found != textures().constEnd())
        return *found;
    textures().insert(piece, image);
    return image;
}

} // namespace

void ChessPieces::prepare_ahead()
{
    QMutexLocker locker(&cache_lock());
    if (ahead().valid())
        return;
    ahead() = std::async(std::launch::async, [] {
                  // The two colours of a piece on each of six threads.
                  std::vector<std::future<void>> types;
                  for (int type = 1; type <= 6; ++type)
                      types.push_back(std::async(std::launch::async, [type] {
                          for (const int piece : {type, -type})
                              keep(piece, render(piece));
                      }));
                  for (std::future<void> &t : types)
                      t.wait();
              }).share();
    // A program that quits at once waits for the workers while Qt still stands.
    qAddPostRoutine([] { ahead().wait(); });
}

QImage ChessPieces::texture(int piece)
{
    std::shared_future<void> pending;
    {
        QMutexLocker locker(&cache_lock());
        auto found = textures().constFind(piece);
        if (found != textures().constEnd())
            return *found;
        pending = ahead();
    }
    // A piece on its way from a worker is there in a moment; drawing it here as well would be wasted.
    if (pending.valid()) {
        pending.wait();
        QMutexLocker locker(&cache_lock());
        auto found = textures().constFind(piece);
        if (found != textures().constEnd())
            return *found;
    }
    const QImage image = render(piece);
    return image.isNull() ? image : keep(piece, image);
}

namespace {

// Halving until near the size, then one smooth step, is how a mipmap chain
// filters: every source pixel counts.
QImage shrink(const QImage &full, int side)
{
    QImage image = full;
    while (image.width() / 2 >= side * 2)
        image = image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

qint64 scaled_key(int piece, int side)
{
    return static_cast<qint64>(piece) * 100000 + side;
}

} // namespace

QImage ChessPieces::scaled(int piece, int side)
{
    if (side <= 0)
        return {};
    const QImage full = texture(piece);
    if (full.isNull())
        return {};
    if (side >= kTextureSide)
        return full;
    const qint64 key = scaled_key(piece, side);
    {
        QMutexLocker locker(&cache_lock());
        auto found = scaled_copies().constFind(key);
        if (found != scaled_copies().constEnd())
            return *found;
    }
    // Shrunk outside the lock, so pieces being shrunk on other threads go on meanwhile.
    const QImage image = shrink(full, side);
    QMutexLocker locker(&cache_lock());
    // The first copy made is the one kept, as for the textures.
    auto found = scaled_copies().constFind(key);
    if (found != scaled_copies().constEnd())
        return *found;
    // A window being resized asks for a new size on every frame; the sizes
    // of a steady window fit many times over in this bound.
    if (scaled_copies().size() > 240)
        scaled_copies().clear();
    scaled_copies().insert(key, image);
    return image;
}

void ChessPieces::prepare(int side)
{
    if (side <= 0 || side >= kTextureSide)
        return;
    std::vector<int> missing;
    {
        QMutexLocker locker(&cache_lock());
        for (int type = 1; type <= 6; ++type)
            for (const int piece : {type, -type})
                if (!scaled_copies().contains(scaled_key(piece, side)))
                    missing.push_back(piece);
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    if (missing.size() <= 1 || pool->contains(QThread::currentThread())) {
        for (const int piece : missing)
            scaled(piece, side);
        return;
    }
    QSemaphore shrunk;
    for (const int piece : missing)
        pool->start([piece, side, &shrunk] {
            scaled(piece, side);
            shrunk.release();
        });
    shrunk.acquire(int(missing.size()));
}
