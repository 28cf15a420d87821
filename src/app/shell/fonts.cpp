#include "app/shell/fonts.h"

#include "foundation/app_paths.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <future>

#ifdef NUFAPLAY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace Fonts {

namespace {
QString g_regular = QStringLiteral("Open Sans");
QString g_bold = QStringLiteral("Open Sans Semibold");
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
// A font stored whole in the program's resources is handed over where it lies:
// reading it from its file, as Qt does, would copy it into memory, and the font
// engine reads its file again when it first draws.
int add_font(const QString &path)
{
    const QResource stored(path);
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression && stored.size() > 0)
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()), qsizetype(stored.size())));
    return QFontDatabase::addApplicationFont(path);
}
} // namespace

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
    const int regular = add_font(AppPaths::asset("fonts/OpenSans-Regular.ttf"));
    const int bold = add_font(AppPaths::asset("fonts/OpenSans-Semibold.ttf"));
    g_regular = familyOf(regular, g_regular, QStringLiteral("Open Sans"));
    g_bold = familyOf(bold, g_bold, QStringLiteral("Open Sans Semibold"));
    // Adding a font empties Qt's list of the system's fonts, and the first text
    // measured after would read them all again on the thread that measures it, at
    // start-up the main one. Read here, on the thread that registers.
    QFontDatabase::families();
}

QFont FONT(int pixels)
{
    QFont f(g_regular);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Normal);
    return f;
}

QFont BOLD(int pixels)
{
    QFont f(g_bold);
    f.setPixelSize(pixels);
    f.setWeight(QFont::DemiBold);
    return f;
}

QString regular_family() { return g_regular; }
QString bold_family() { return g_bold; }

} // namespace Fonts
