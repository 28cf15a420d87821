#include "app/shell/fonts.h"

#include "foundation/app_paths.h"

#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <future>
#include <mutex>

#ifdef NUFAPLAY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace Fonts {

namespace {
// The names the program's font files declare, so text can be given its face before
// they are registered: start-up builds its first page meanwhile. The registering
// thread may set them, hence the lock.
QString g_regular = QStringLiteral("Open Sans");
QString g_bold = QStringLiteral("Open Sans Semibold");
std::mutex g_names;
bool g_registered = false;
std::future<void> g_system_configuration;

QString familyOf(int id, const QString &fallback, const QString &preferred)
{
    if (id < 0)
        return fallback;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.contains(preferred))
        return preferred;
    return families.isEmpty() ? fallback : families.first();
}
// The bytes of a font stored whole in the program's resources, where they lie;
// empty for any other.
QByteArray resource_bytes(const QString &path)
{
    const QResource stored(path);
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression && stored.size() > 0)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()), qsizetype(stored.size()));
    return {};
}

// A font stored whole in the program's resources is handed over where it lies:
// reading it from its file, as Qt does, would copy it into memory, and the font
// engine reads its file again when it first draws.
int add_font(const QString &path)
{
    const QByteArray stored = resource_bytes(path);
    return stored.isEmpty() ? QFontDatabase::addApplicationFont(path) : QFontDatabase::addApplicationFontFromData(stored);
}

// The font's bytes as the program stores them; empty when they cannot be read.
QByteArray stored_font(const QString &path)
{
    const QByteArray stored = resource_bytes(path);
    if (!stored.isEmpty())
        return stored;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

bool system_holds(const QByteArray &font, const char *family)
{
#ifdef NUFAPLAY_FONTCONFIG
    // A font file opens with a directory of its tables, each with its offset, length
    // and checksum: two files of one length whose directories agree hold the same
    // font. Comparing that much leaves the rest of the program's copy unread, where
    // reading it would keep it in memory.
    if (font.size() < 12)
        return false;
    const auto tables = (quint8(font[4]) << 8) | quint8(font[5]);
    const qsizetype directory = 12 + 16 * qsizetype(tables);
    if (tables == 0 || font.size() < directory)
        return false;
    const QByteArray head = QByteArray::fromRawData(font.constData(), directory);
    FcPattern *pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *found = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    bool same = false;
    for (int i = 0; found && i < found->nfont && !same; ++i) {
        FcChar8 *name = nullptr;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &name) != FcResultMatch || !name)
            continue;
        QFile file(QString::fromLocal8Bit(reinterpret_cast<const char *>(name)));
        same = file.size() == font.size() && file.open(QIODevice::ReadOnly) && file.read(directory) == head;
    }
    if (found)
        FcFontSetDestroy(found);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return same;
#else
    Q_UNUSED(font);
    Q_UNUSED(family);
    return false;
#endif
}

void read_system_configuration_ahead()
{
#ifdef NUFAPLAY_FONTCONFIG
    // FcInit keeps the configuration for the process; Qt's own call to it then
    // returns at once.
    if (!g_system_configuration.valid())
        g_system_configuration = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void register_fonts()
{
    if (g_registered)
        return;
    g_registered = true;
    // Two threads loading the configuration at once would each load it whole.
    if (g_system_configuration.valid())
        g_system_configuration.get();
    // Where the system holds the very file of a face, Qt draws with the system's copy,
    // listed first: registered again, the program's copy would only be read through
    // (0.2 MiB of memory at the first frame for each).
    const auto add_unless_held = [](const char *file) {
        const QString path = AppPaths::asset(QStringLiteral("fonts/") + QLatin1String(file));
        return system_holds(stored_font(path), "Open Sans") ? -1 : add_font(path);
    };
    const int regular = add_unless_held("OpenSans-Regular.ttf");
    const int bold = add_unless_held("OpenSans-Semibold.ttf");
    const QString regular_name = familyOf(regular, regular_family(), QStringLiteral("Open Sans"));
    const QString bold_name = familyOf(bold, bold_family(), QStringLiteral("Open Sans Semibold"));
    {
        const std::lock_guard<std::mutex> lock(g_names);
        g_regular = regular_name;
        g_bold = bold_name;
    }
    // Adding a font empties Qt's list of the system's fonts, and the first text
    // measured after would read them all again on the thread that measures it, at
    // start-up the main one. Read here, on the thread that registers.
    QFontDatabase::families();
}

QFont FONT(int pixels)
{
    QFont f(regular_family());
    f.setPixelSize(pixels);
    f.setWeight(QFont::Normal);
    return f;
}

QFont BOLD(int pixels)
{
    QFont f(bold_family());
    f.setPixelSize(pixels);
    f.setWeight(QFont::DemiBold);
    return f;
}

QString regular_family()
{
    const std::lock_guard<std::mutex> lock(g_names);
    return g_regular;
}

QString bold_family()
{
    const std::lock_guard<std::mutex> lock(g_names);
    return g_bold;
}

} // namespace Fonts
