/*
 * Drives an update through the phases checking, available or current, downloading, ready and
 * error, kept as text in `phase`. check() fetches the manifest, finish_check() stores it in
 * `release`, download() streams the named file into a .part file, finish_download() verifies and
 * renames it, and install() verifies it again and starts it. Requests go through request_node(),
 * which holds a single reply in `http`, so a new request ends the previous one. Flags for size,
 * timeout and write errors are set before a reply is aborted, and the finished handlers turn them
 * into fail(). download() and install() test the phase left by the step before, so neither runs
 * out of order.
 */
#include "online/app_updater.h"

#include "foundation/app_paths.h"
#include "foundation/json_reader.h"
#include "online/update_protocol.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#ifndef NUFAPLAY_SERVER_BASE
// Fallback for a build that doesn't define the macro. auth_client.cpp carries the same literal;
// change both together, or accounts and updates would use different servers.
#define NUFAPLAY_SERVER_BASE "https://play.nufa.example"
#endif

const QString AppUpdater::ORIGIN = QStringLiteral(NUFAPLAY_SERVER_BASE);

namespace {

// Opens the installer for reading and keeps others from writing to it while it is
// held, so the bytes that were checked are the bytes that start. Elsewhere than on
// Windows a plain open is the best there is (and nothing is installed there).
bool open_held(QFile &file, const QString &path)
{
#ifdef Q_OS_WIN
    // FILE_SHARE_READ lets the system open the installer to run it but refuses writing, renaming
    // and deleting until this handle closes. OPEN_EXISTING makes a missing file fail instead of
    // creating one.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // On success the descriptor owns the handle, so only the failure branch closes it by hand.
    // _O_BINARY turns off text translation, which would change the bytes being hashed.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

} // namespace

AppUpdater::AppUpdater(QObject *parent)
    : QObject(parent), current_version(UpdateProtocol::app_version()),
#ifdef Q_OS_WIN
      installs(true),
#else
      installs(false),
#endif
      manager_(new QNetworkAccessManager(this))
{
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const QString data = AppPaths::userDataDir();
    download_directory = data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("updates"));
    start_installer = [](const QString &path) {
        qint64 pid = 0;
        return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath(), &pid) && pid > 0;
    };
    quit = [] { QCoreApplication::quit(); };
}

AppUpdater::~AppUpdater()
{
    // Aborting would call the handlers back while this is half gone.
    if (http) {
        http->disconnect(this);
        http->abort();
    }
    drop_part();
}

QList<int> AppUpdater::version_parts(const QString &value)
{
    return UpdateProtocol::version_parts(value);
}

bool AppUpdater::newer(const QString &candidate, const QString &current)
{
    return UpdateProtocol::newer(candidate, current);
}

bool AppUpdater::valid_release(const nlohmann::json &value) const
{
    return UpdateProtocol::valid_release(value, origin);
}

bool AppUpdater::verify_file(const QString &path, const nlohmann::json &metadata)
{
    return UpdateProtocol::verify_file(path, metadata);
}

// Shared end of the failing paths. `release` stays as it was, but download() wants the phase
// `available` and install() wants `ready`, so after a failure the user has to start with check()
// again.
void AppUpdater::fail(const QString &message)
{
    polling_ = false;
    phase = QStringLiteral("error");
    status = message;
    emit changed();
}

// Starts a GET that replaces the current one and returns null if the address is invalid. The old
// reply is disconnected first, so that its abort doesn't run finish_check() or finish_download()
// for a request that has been given up.
QNetworkReply *AppUpdater::request_node(const QString &url, int timeout_ms)
{
    if (http) {
        http->disconnect(this);
        http->abort();
        http->deleteLater();
    }
    QNetworkRequest request{QUrl(url)};
    // A redirect is never followed: the manifest names the one address we trust.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (url.startsWith(manifest()))
        request.setRawHeader("Cache-Control", "no-cache");
    timed_out_ = false;
    QNetworkReply *reply = QUrl(url).isValid() ? manager_->get(request) : nullptr;
    http = reply;
    if (!reply)
        return nullptr;
    // The timer is a child of the reply and dies with it. It isn't restarted when data arrives, so
    // it limits the whole exchange: a download still running after 180 seconds is aborted even if
    // bytes keep coming.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [this, reply] {
        timed_out_ = true;
        reply->abort();
    });
    timer->start(timeout_ms);
    return reply;
}

void AppUpdater::check()
{
    // Checking during a download would abort it, since request_node() keeps one reply. In the
    // phase `ready` a check is allowed, but it clears `release` and leaves that phase, so the
    // installer must be downloaded again.
    if (phase == QLatin1String("checking") || phase == QLatin1String("downloading"))
        return;
    phase = QStringLiteral("checking");
    status = QStringLiteral("Проверяем обновления…");
    release = nlohmann::json::object();
    emit changed();
    // Seconds with three decimals, such as 1700000000.123 for 1700000000123 ms, make the address
    // differ from check to check, so a cache on the way has no stored answer for it.
    const QString stamp = QString::number(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'f', 3);
    QNetworkReply *reply = request_node(manifest() + QStringLiteral("?t=") + stamp, CHECK_TIMEOUT_MS);
    if (!reply)
        return fail(QStringLiteral("Не удалось начать проверку обновлений."));
    const auto over_limit = [this, reply] {
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A missing Content-Length reads as 0 and passes, so the waiting bytes are measured too.
        // Nothing is read before finish_check(), so bytesAvailable() covers the whole body so far.
        if (declared > UpdateProtocol::MANIFEST_LIMIT || reply->bytesAvailable() > UpdateProtocol::MANIFEST_LIMIT) {
            over_size_ = true;
            reply->abort();
        }
    };
    over_size_ = false;
    connect(reply, &QNetworkReply::metaDataChanged, this, over_limit);
    connect(reply, &QNetworkReply::readyRead, this, over_limit);
    connect(reply, &QNetworkReply::finished, this, &AppUpdater::finish_check);
}

void AppUpdater::finish_check()
{
    QNetworkReply *reply = http;
    if (!reply)
        return;
    reply->deleteLater();
    http = nullptr;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (over_size_ || timed_out_ || reply->error() != QNetworkReply::NoError || code != 200)
        return fail(QStringLiteral("Не удалось проверить обновления. Проверьте подключение и повторите."));
    // One byte over the limit is enough to tell a body that is too long from one that just fits;
    // the former leaves `value` empty and fails below.
    const QByteArray body = reply->read(UpdateProtocol::MANIFEST_LIMIT + 1);
    std::optional<nlohmann::json> value;
    if (body.size() <= UpdateProtocol::MANIFEST_LIMIT)
        value = JsonReader::parse(body.toStdString());
    if (!value || !valid_release(*value))
        return fail(QStringLiteral("Сервер вернул некорректные сведения об обновлении."));
    release = *value;
    if (newer(UpdateProtocol::release_version(release), current_version)) {
        phase = QStringLiteral("available");
        status = UpdateProtocol::available_status(release);
    } else {
        phase = QStringLiteral("current");
        status = QStringLiteral("У вас актуальная версия приложения.");
    }
    emit changed();
}

void AppUpdater::download()
{
    // The path is built from the version only after the manifest passed every rule.
    if (phase != QLatin1String("available") || !valid_release(release))
        return;
    const QString folder = download_directory.isEmpty() ? QString() : QDir(download_directory).absolutePath();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QStringLiteral("Не удалось создать папку для обновления."));
    installer = QDir(folder).filePath(UpdateProtocol::installer_name(UpdateProtocol::release_version(release)));
    phase = QStringLiteral("downloading");
    status = QStringLiteral("Загружаем обновление…");
    progress = 0.0;
    emit changed();

    drop_part();
    part_.setFileName(installer + QStringLiteral(".part"));
    // Truncated: a file left by an earlier failure must not lengthen this one.
    if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Не удалось начать загрузку."));
    received_ = 0;
    write_failed_ = false;
    over_size_ = false;
    const qint64 limit = UpdateProtocol::release_size(release);
    QNetworkReply *reply =
        request_node(QString::fromStdString(release["url"].get<std::string>()), DOWNLOAD_TIMEOUT_MS);
    if (!reply) {
        drop_part();
        return fail(QStringLiteral("Не удалось начать загрузку."));
    }
    // The body goes to the file as it arrives, and never past the manifest's size.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, limit] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit) {
            over_size_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, limit] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code != 200)
            return;   // an error page is read by nobody and written nowhere
        const QByteArray chunk = reply->readAll();
        // Tested before writing: with a limit of 1000 and 900 received, a chunk of 100 is written
        // and one of 101 aborts. The flag is set before abort(), which emits finished() and so
        // runs finish_download().
        if (received_ + chunk.size() > limit) {
            over_size_ = true;
            return reply->abort();
        }
        if (part_.write(chunk) != chunk.size()) {
            write_failed_ = true;
            return reply->abort();
        }
        received_ += chunk.size();
    });
    connect(reply, &QNetworkReply::finished, this, &AppUpdater::finish_download);
    polling_ = true;
}

void AppUpdater::frame()
{
    if (!polling_)
        return;
    if (phase != QLatin1String("downloading") || !http) {
        polling_ = false;
        return;
    }
    const double size = double(UpdateProtocol::release_size(release));
    const double fraction = std::clamp(double(received_) / size, 0.0, 1.0);
    // Only steps above half a percent are announced: for 10,000,000 bytes, after more than 50,000
    // new ones. Otherwise `changed` could go out on every frame.
    if (std::abs(fraction - progress) > 0.005) {
        progress = fraction;
        emit changed();
    }
}

void AppUpdater::finish_download()
{
    QNetworkReply *reply = http;
    if (!reply)
        return;
    polling_ = false;
    reply->deleteLater();
    http = nullptr;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code == 200 && !over_size_ && !write_failed_ && reply->error() == QNetworkReply::NoError) {
        // Bytes that arrived after the last readyRead are still in the reply; they pass the same
        // size and write tests.
        const QByteArray rest = reply->readAll();
        if (received_ + rest.size() > UpdateProtocol::release_size(release))
            over_size_ = true;
        else if (part_.write(rest) != rest.size())
            write_failed_ = true;
        else
            received_ += rest.size();
    }
    // QFile buffers writes, so a full disk may show only here. The file must also be closed before
    // it is renamed, as Windows refuses to rename it while it is open.
    const bool flushed = part_.isOpen() && part_.flush();
    part_.close();
    const QString part_path = installer + QStringLiteral(".part");
    if (code != 200 || over_size_ || write_failed_ || timed_out_ || !flushed || reply->error() != QNetworkReply::NoError) {
        QFile::remove(part_path);
        return fail(QStringLiteral("Загрузка не завершена. Проверьте соединение и свободное место."));
    }
    // A body shorter than the manifest says gets past the caps above, which only look for excess;
    // this step catches it, along with altered bytes.
    if (!verify_file(part_path, release)) {
        QFile::remove(part_path);
        return fail(QStringLiteral("Файл обновления повреждён. Проверьте обновления и скачайте его повторно."));
    }
    // QFile::rename() doesn't overwrite, so an installer of the same version left from before must
    // go first.
    if (QFile::exists(installer))
        QFile::remove(installer);
    if (!QFile::rename(part_path, installer)) {
        QFile::remove(part_path);
        return fail(QStringLiteral("Не удалось сохранить установщик."));
    }
    phase = QStringLiteral("ready");
    progress = 1.0;
    status = QStringLiteral("Обновление загружено. Можно установить.");
    emit changed();
}

void AppUpdater::install()
{
    if (phase != QLatin1String("ready") || !installs)
        return;
    QFile held;
    // Checked again from the handle that stays open while the installer starts.
    if (!valid_release(release) || !open_held(held, installer) || !UpdateProtocol::verify_open(held, release))
        return fail(QStringLiteral("Установщик не прошёл проверку. Скачайте обновление повторно."));
    const bool started = start_installer && start_installer(installer);
    held.close();
    if (!started)
        return fail(QStringLiteral("Не удалось запустить установщик."));
    // Reached only after the installer has started; after a failed start the program keeps running
    // in the phase `error`.
    if (quit)
        quit();
}

// An open part_ marks an unfinished download. finish_download() closes the file itself, so after
// it this does nothing.
void AppUpdater::drop_part()
{
    if (part_.isOpen()) {
        part_.close();
        part_.remove();
    }
}
