#include "app/ui/icons.h"

#include "app/ui/icon_art.h"

#include <QHash>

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

const QHash<QString, QPixmap> &loaded()
{
    static const QHash<QString, QPixmap> set = [] {
        QHash<QString, QPixmap> pixmaps;
        for (const IconFile &f : kFiles) {
            const QByteArray svg =
                IconArt::readAsset(QStringLiteral("icons/sudoku/") + QLatin1String(f.file));
            const QImage image =
                IconArt::rasterizeSupersampled(svg, QSize(Icons::kPixels, Icons::kPixels));
            if (!image.isNull())
                pixmaps.insert(QLatin1String(f.id), QPixmap::fromImage(image));
        }
        return pixmaps;
    }();
    return set;
}

} // namespace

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
