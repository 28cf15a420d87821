/*
 * Answers GET requests for the update manifest and the downloads from a folder on disk. serve()
 * turns the request path into a file through file_for(), writes the status line and headers, then
 * hands the open file and the connection's socket to a FileStream, which sends the body in pieces
 * as the socket drains. Refusals go out whole through answer(). The stream is a child of its
 * socket and deletes itself once the last byte has left.
 */
#include "update_files.h"

#include "guarded_tcp_server.h"
#include "server_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

const QString kManifest = QStringLiteral("/updates/windows.json");
const QString kDownloads = QStringLiteral("/downloads/");

// With no-store, a 404 is not remembered by a cache after the file has been published.
void answer(QHttpServerResponder &&responder, const QString &path, int status, const QByteArray &body,
            const QByteArray &type = QByteArrayLiteral("application/json"))
{
    ServerLog::line(QStringLiteral("%1 %2").arg(path).arg(status));
    responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}},
                    QHttpServerResponder::StatusCode(status));
}

// One file answer on one connection. The socket's own write buffer would take the
// whole file at once, so the file is read a piece at a time, only while what waits
// to go out stays under a small bound, and a client that takes nothing for the stall
// time is closed.
class FileStream : public QObject {
public:
    static constexpr qint64 CHUNK = 64 * 1024;
    // Tested before a read, so the waiting bytes can pass it by almost one piece: on a plain
    // socket 256 KiB less one byte still takes 64 KiB more.
    static constexpr qint64 BACKLOG = 256 * 1024;

    // The size is read through the member `file_`, since the parameter is already moved from; this
    // needs `file_` declared before `left_`.
    FileStream(QTcpSocket *socket, std::unique_ptr<QFile> file, const QString &path, int stall_ms)
        : QObject(socket), socket_(socket), file_(std::move(file)), left_(file_->size()), path_(path)
    {
        guard_ = ConnectionGuard::of(socket);
        if (guard_)
            guard_->streaming(true);
        stall_.setSingleShot(true);
        stall_.setInterval(stall_ms);
        connect(&stall_, &QTimer::timeout, this, [this] {
            ServerLog::line(path_ + QStringLiteral(" stalled"));
            socket_->abort();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, &FileStream::drained);
        // Over TLS, bytes that left the plain buffer may still wait in encrypted form, so progress
        // on the wire, and the moment the backlog reaches zero, is told by this second signal.
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, &FileStream::drained);
        // Started before the first pump(), which may stop it again when there is nothing left to
        // send.
        stall_.start();
        pump();
    }

private:
    qint64 backlog() const
    {
        const auto *tls = qobject_cast<const QSslSocket *>(socket_);
        return socket_->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    }
    void drained()
    {
        // Each bit of progress restarts the clock, so a slow client may take as long as it needs;
        // only silence for the whole interval ends it.
        stall_.start();
        pump();
    }
    void pump()
    {
        while (left_ > 0 && backlog() < BACKLOG) {
            // Capped by what is left, so a file that grows meanwhile never sends more than the
            // announced length.
            const qint64 n = file_->read(buffer_, std::min(CHUNK, left_));
            if (n <= 0) {
                // The file shrank or failed under us: the announced length cannot be kept.
                ServerLog::line(path_ + QStringLiteral(" unreadable"));
                socket_->abort();
                return;
            }
            socket_->write(buffer_, n);
            left_ -= n;
        }
        if (left_ == 0 && backlog() == 0) {
            // All of it went out: the connection may carry another request.
            stall_.stop();
            // Cut at once, because deleteLater() acts only later and the next answer's writes on
            // this connection would otherwise call drained() here.
            disconnect(socket_, nullptr, this, nullptr);
            if (guard_)
                guard_->streaming(false);
            deleteLater();
        }
    }

    QTcpSocket *socket_;
    std::unique_ptr<QFile> file_;
    qint64 left_;
    QString path_;
    QPointer<ConnectionGuard> guard_;
    QTimer stall_;
    char buffer_[CHUNK];
};

} // namespace

bool UpdateFiles::handles(const QString &path)
{
    return path == kManifest || path.startsWith(kDownloads);
}

QString UpdateFiles::file_for(const QString &path) const
{
    // An empty folder would otherwise resolve against the working directory.
    if (folder_.isEmpty())
        return {};
    QString file;
    if (path == kManifest) {
        file = QDir(folder_).filePath(QStringLiteral("windows.json"));
    } else if (path.startsWith(kDownloads)) {
        // The name alone decides, so no path can climb out of the folder.
        static const QRegularExpression name(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._-]{0,127}")));
        // "app-1.2.exe" passes; ".hidden" fails on its first character, "a/b" on the slash, and
        // "a..b" on the second test.
        const QString rest = path.mid(kDownloads.size());
        if (!name.match(rest).hasMatch() || rest.contains(QStringLiteral("..")))
            return {};
        file = QDir(folder_).filePath(QStringLiteral("downloads/") + rest);
    } else {
        return {};
    }
    // isFile() follows a link to its target, so a link has to be refused by a test of its own.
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
    QTcpSocket *socket = responder.socket();
    responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder.writeHeaders({{"Content-Type", manifest ? QByteArrayLiteral("application/json")
                                                      : QByteArrayLiteral("application/octet-stream")},
                            {"Cache-Control", manifest ? QByteArrayLiteral("no-cache") : QByteArrayLiteral("no-store")},
                            {"Content-Length", QByteArray::number(device->size())}});
    // The empty body closes the header section; the stream then writes the file's bytes straight
    // to the socket.
    responder.writeBody(QByteArray());
    new FileStream(socket, std::move(device), path, stall_ms_);
}
