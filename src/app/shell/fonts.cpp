#include "app/shell/fonts.h"

#include "foundation/app_paths.h"

#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

namespace {
QString g_regular = QStringLiteral("Open Sans");
QString g_bold = QStringLiteral("Open Sans Semibold");
bool g_registered = false;

QString familyOf(int id, const QString &fallback, const QString &preferred)
{
    if (id < 0)
        return fallback;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.contains(preferred))
        return preferred;
    return families.isEmpty() ? fallback : families.first();
}
} // namespace

void register_fonts()
{
    if (g_registered)
        return;
    g_registered = true;
    const int regular = QFontDatabase::addApplicationFont(AppPaths::asset("fonts/OpenSans-Regular.ttf"));
    const int bold = QFontDatabase::addApplicationFont(AppPaths::asset("fonts/OpenSans-Semibold.ttf"));
    g_regular = familyOf(regular, g_regular, QStringLiteral("Open Sans"));
    g_bold = familyOf(bold, g_bold, QStringLiteral("Open Sans Semibold"));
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
