/*
 * Launches a server binary as a child process for a test and talks to it over loopback HTTP. The
 * constructor reads the merged output until the listening line reveals the port, and request
 * addresses are built from that port, so a test should see running() hold before it posts.
 * Requests go through post, which blocks in a local event loop; the mail, clock and room helpers
 * are thin calls on top of it. Text read from the process gathers in one growing buffer.
 */
#include "server_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

QString ServerProcess::binary()
{
    return QStringLiteral(NUFAPLAY_SERVER_BINARY);
}

// temp_ is declared before data_, so its path exists when this initializer reads it. A folder
// passed in is only remembered by name and remains after the object is gone.
ServerProcess::ServerProcess(const QStringList &extra_arguments, const QString &data_dir)
    : data_(data_dir.isEmpty() ? temp_.path() : data_dir)
{
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = {QStringLiteral("--listen=127.0.0.1:0"), QStringLiteral("--data=") + data_,
                        QStringLiteral("--test-interface"), QStringLiteral("--argon2-ops=1"),
                        QStringLiteral("--argon2-memory-kib=64")};
    args += extra_arguments;
    process_.start(binary(), args);
    if (!process_.waitForStarted(10000))
        return;
    static const QRegularExpression listening(QStringLiteral("listening on https?://[^\\s]+:(\\d+)"));
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(200);
        output_ += process_.readAll();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(output_));
        if (m.hasMatch()) {
            port_ = quint16(m.captured(1).toUInt());
            return;
        }
    }
}

ServerProcess::~ServerProcess()
{
    stop();
}

void ServerProcess::stop()
{
    // After an explicit stop the destructor comes here again, finds nothing running and only
    // drains the output.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    output_ += process_.readAll();
}

QString ServerProcess::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString ServerProcess::database() const
{
    return data_ + QStringLiteral("/nufaplay-server.sqlite");
}

QByteArray ServerProcess::output()
{
    if (process_.state() == QProcess::Running)
        process_.waitForReadyRead(50);
    output_ += process_.readAll();
    return output_;
}

ServerProcess::Answer ServerProcess::post(const QString &path, const nlohmann::json &body, const QString &bearer)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(base() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    // A stalled transfer is aborted, which emits finished and so ends the wait below.
    request.setTransferTimeout(20000);
    // An empty body is the empty object, as the program sends it.
    const nlohmann::json object = body.is_null() ? nlohmann::json::object() : body;
    QNetworkReply *reply = manager.post(request, QByteArray::fromStdString(object.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    // Without an HTTP answer the attribute is invalid and converts to 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Exceptions are off: a body that is not JSON gives a discarded value, so callers test its
    // type first, as letter does.
    answer.body = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    return answer;
}

std::pair<QString, QString> ServerProcess::letter(const QString &email)
{
    const Answer a = post(QStringLiteral("/test/mail"), {{"email", email.toStdString()}});
    if (a.status != 200 || !a.body.is_object())
        return {};
    return {QString::fromStdString(a.body.value("code", "")), QString::fromStdString(a.body.value("challengeId", ""))};
}

void ServerProcess::advance_clock(qint64 seconds)
{
    post(QStringLiteral("/test/clock"), {{"advance", seconds}});
}

void ServerProcess::advance_rooms(double seconds)
{
    post(QStringLiteral("/test/rooms"), {{"advance", seconds}});
}

void ServerProcess::set_room_speed(double speed)
{
    post(QStringLiteral("/test/rooms"), {{"speed", speed}});
}
