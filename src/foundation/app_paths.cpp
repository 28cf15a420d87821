#include "foundation/app_paths.h"

#include <QDir>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace AppPaths {

namespace {

// Stores open on a worker thread at start-up, so the notice is claimed atomically.
std::atomic_bool reported{false};

void report_once(const QString &dir, const QString &why)
{
    if (reported.exchange(true))
        return;
    std::fprintf(stderr, "nufaplay: cannot create the user data folder %s (%s); nothing will be saved this run\n",
                 qPrintable(QDir::toNativeSeparators(dir)), qPrintable(why));
}

} // namespace

QString asset(const QString &relative)
{
    return QStringLiteral(":/") + relative;
}

QString userDataDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) {
        report_once(QStringLiteral("(none)"), QStringLiteral("the system names no place for application data"));
        return {};
    }
    std::error_code error;
    const std::filesystem::path path(dir.toStdU16String());
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path, error)) {
        report_once(dir, error ? QString::fromLocal8Bit(error.message().c_str()) : QStringLiteral("not a folder"));
        return {};
    }
    return dir;
}

QString userFile(const QString &name)
{
    // Never a bare name: that would put the file in whatever folder the program was started from.
    const QString dir = userDataDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

} // namespace AppPaths
