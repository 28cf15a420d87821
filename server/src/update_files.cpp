#include "update_files.h"

#include "server_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

const QString kManifest = QStringLiteral("/updates/windows.json");
const QString kDownloads = QStringLiteral("/downloads/");

void answer(QHttpServerResponder &&responder, const QString &path, int status, const QByteArray &body,
            const QByteArray &type = QByteArrayLiteral("application/json"))
{
    ServerLog::line(QStringLiteral("%1 %2").arg(path).arg(status));
    responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}},
                    QHttpServerResponder::StatusCode(status));
}

} // namespace

bool UpdateFiles::handles(const QString &path)
{
    return path == kManifest || path.startsWith(kDownloads);
}

QString UpdateFiles::file_for(const QString &path) const
{
    if (folder_.isEmpty())
        return {};
    QString file;
    if (path == kManifest) {
        file = QDir(folder_).filePath(QStringLiteral("windows.json"));
    } else if (path.startsWith(kDownloads)) {
        // The name alone decides, so no path can climb out of the folder.
        static const QRegularExpression name(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._-]{0,127}")));
        const QString rest = path.mid(kDownloads.size());
        if (!name.match(rest).hasMatch() || rest.contains(QStringLiteral("..")))
            return {};
        file = QDir(folder_).filePath(QStringLiteral("downloads/") + rest);
    } else {
        return {};
    }
    const QFileInfo info(file);
    if (!info.isFile() || info.isSymLink() || !info.isReadable())
        return {};
    return file;
}

void UpdateFiles::serve(const QHttpServerRequest &request, QHttpServerResponder &&responder) const
{
    const QString path = request.url().path();
    if (request.method() != QHttpServerRequest::Method::Get)
        return answer(std::move(responder), path, 405, QByteArrayLiteral("{\"code\":\"METHOD-NOT-ALLOWED\"}"));
    const QString file = file_for(path);
    auto device = std::make_unique<QFile>(file);
    if (file.isEmpty() || !device->open(QIODevice::ReadOnly))
        return answer(std::move(responder), path, 404, QByteArrayLiteral("{\"code\":\"NOT-FOUND\"}"));
    const bool manifest = path == kManifest;
    ServerLog::line(QStringLiteral("%1 200").arg(path));
    // The responder reads the file in pieces as the socket drains, with its length
    // announced, so an installer of hundreds of megabytes never sits in memory.
    responder.write(device.release(),
                    {{"Content-Type", manifest ? QByteArrayLiteral("application/json")
                                               : QByteArrayLiteral("application/octet-stream")},
                     {"Cache-Control", manifest ? QByteArrayLiteral("no-cache") : QByteArrayLiteral("no-store")}},
                    QHttpServerResponder::StatusCode::Ok);
}
