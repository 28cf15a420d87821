/*
 * Builds resource paths for bundled assets and file paths in the per-user data folder, which is
 * created on demand.
 */
#include "app/store/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

QString asset(const QString &relative)
{
    return QStringLiteral(":/") + relative;
}

QString userDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    return dir;
}

// Without a data folder the bare name is returned, a path relative to the working directory.
QString userFile(const QString &name)
{
    const QString dir = userDataDir();
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

} // namespace AppPaths
