#include "app/ui/icons.h"

#include "app/ui/icon_art.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>

#include <future>
#include <iterator>
#include <vector>

namespace {

struct IconFile {
    const char *id;
    const char *file;
};

constexpr IconFile kFiles[] = {
    {"undo", "undo.svg"},     {"play", "play.svg"},   {"pause", "pause.svg"},
    {"reset", "refresh.svg"}, {"notes", "notes.svg"}, {"erase", "erase.svg"},
    {"hint", "hint.svg"},     {"check_digits", "check.svg"}, {"physics", "physics.svg"},
    {"cards", "cards.svg"},   {"help", "help.svg"},
};

using Rasters = QHash<QString, QImage>;

// Rasterising the set takes longer than building a whole game screen, and the
// set never changes: it is drawn once, on worker threads, while the catalogue
// or a detail page shows, and kept for the program's life.
std::shared_future<Rasters> &rasterised()
{
    static std::shared_future<Rasters> set;
    return set;
}

Rasters rasterise(size_t first, size_t step)
{
    Rasters images;
    for (size_t i = first; i < std::size(kFiles); i += step) {
        const IconFile &f = kFiles[i];
        const QByteArray svg = IconArt::readAsset(QStringLiteral("icons/sudoku/") + QLatin1String(f.file));
        const QImage image = IconArt::rasterizeSupersampled(svg, QSize(Icons::kPixels, Icons::kPixels));
        if (!image.isNull())
            images.insert(QLatin1String(f.id), image);
    }
    return images;
}

// Pixmaps are made here, on the main thread; the workers only draw into images.
const QHash<QString, QPixmap> &loaded()
{
    static const QHash<QString, QPixmap> set = [] {
        Icons::prepare_ahead();
        QHash<QString, QPixmap> pixmaps;
        const Rasters &images = rasterised().get();
        for (auto it = images.begin(); it != images.end(); ++it)
            pixmaps.insert(it.key(), QPixmap::fromImage(*it));
        return pixmaps;
    }();
    return set;
}

} // namespace

void Icons::prepare_ahead(std::function<void()> first)
{
    if (rasterised().valid())
        return;
    rasterised() = std::async(std::launch::async, [first = std::move(first)] {
                       if (first)
                           first();
                       // A third of the set on each of three threads.
                       constexpr size_t kThreads = 3;
                       std::vector<std::future<Rasters>> parts;
                       for (size_t t = 1; t < kThreads; ++t)
                           parts.push_back(std::async(std::launch::async, rasterise, t, kThreads));
                       Rasters all = rasterise(0, kThreads);
                       for (std::future<Rasters> &part : parts)
                           all.insert(part.get());
                       return all;
                   }).share();
    // A program that quits at once waits for the workers while Qt still stands.
    qAddPostRoutine([] { rasterised().wait(); });
}

QPixmap Icons::texture(const QString &id)
{
    return loaded().value(id);
}

QStringList Icons::ids()
{
    QStringList list;
    for (const IconFile &f : kFiles)
        list << QString::fromLatin1(f.id);
    return list;
}
