// The HTTP side under a hostile client: requests that never end, headers that lie
// about their body, one peer opening connection after connection, sockets that never
// say hello, and downloads nobody reads. Every test talks to the real server over
// loopback and ends by itself within a few seconds.
#include "server_fixture.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <memory>

namespace {

// Runs the event loop until `done` holds or `ms` pass; answers `done()` at the end.
// `done` is asked once per turn and never again after it said yes: some open a
// connection each time.
bool wait_until(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A connection from `source` (127.0.0.1 unless another loopback address is named).
std::unique_ptr<QTcpSocket> open_from(quint16 port, const char *source = "127.0.0.1")
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QString::fromLatin1(source)), 0);
    socket->connectToHost(QHostAddress::LocalHost, port);
    socket->waitForConnected(5000);
    return socket;
}

QByteArray post_head(const char *path, const QByteArray &length_lines)
{
    return QByteArray("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           length_lines + "\r\n";
}

QByteArray me_request()
{
    return post_head("/api/me", "Content-Length: 2\r\n") + "{}";
}

// What came back on `socket` within `ms`, read as it arrives.
QByteArray answer_on(QTcpSocket &socket, int ms)
{
    QByteArray answer;
    wait_until([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n") && answer.endsWith("}");
    }, ms);
    return answer;
}

long rss_kib(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class RequestTimeoutTest : public ServerTest {
protected:
    RequestTimeoutTest() : ServerTest({"--request-timeout=1"}) {}
};

TEST_F(RequestTimeoutTest, ARequestThatIsNotCompleteInTimeIsClosed)
{
    struct Case {
        const char *what;
        QByteArray sent;
        bool trickle = false;   // one more byte every 200 ms, never the end
    };
    const Case cases[] = {
        {"nothing at all", ""},
        {"half a request line", "POST /api/me HT"},
        {"headers without their end", "POST /api/me HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
        {"half the body", post_head("/api/me", "Content-Length: 10\r\n") + "{\"a\""},
        {"a header a byte at a time", "POST /api/me HTTP/1.1\r\nX-Slow: ", true},
        {"idle after an answer", me_request()},
    };
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> answers(std::size(cases));
    QTimer trickle;
    for (const Case &c : cases) {
        sockets.push_back(open_from(server.port()));
        ASSERT_EQ(sockets.back()->state(), QAbstractSocket::ConnectedState) << c.what;
        sockets.back()->write(c.sent);
        if (c.trickle)
            QObject::connect(&trickle, &QTimer::timeout, sockets.back().get(), [s = sockets.back().get()] { s->write("a"); });
    }
    trickle.start(200);
    const auto all_closed = [&] {
        for (size_t i = 0; i < sockets.size(); ++i) {
            answers[i] += sockets[i]->readAll();
            if (sockets[i]->state() != QAbstractSocket::UnconnectedState)
                return false;
        }
        return true;
    };
    wait_until(all_closed, 4000);
    for (size_t i = 0; i < sockets.size(); ++i)
        EXPECT_EQ(sockets[i]->state(), QAbstractSocket::UnconnectedState) << cases[i].what;
    // The complete request was answered before its connection went idle and closed.
    EXPECT_TRUE(answers.back().startsWith("HTTP/1.1 401")) << answers.back().left(60).toStdString();
    EXPECT_EQ(post("/api/me", {}).status, 401);
}

TEST_F(ServerTest, AContentLengthThatCannotBeHonouredIsRefusedAtOnce)
{
    // Only the headers are sent: the answer must not wait for a body.
    const struct {
        QByteArray lines;
        const char *status;
    } cases[] = {
        {"Content-Length: -1\r\n", "400"},
        {"Content-Length: ten\r\n", "400"},
        {"Content-Length: 10\r\nContent-Length: 12\r\n", "400"},
        {"Content-Length: 10, 12\r\n", "400"},
        {"Content-Length: 65537\r\n", "413"},
        {"Content-Length: 99999999999999999999\r\n", "413"},
    };
    for (const auto &c : cases) {
        auto socket = open_from(server.port());
        socket->write(post_head("/api/auth/login", c.lines));
        const QByteArray answer = answer_on(*socket, 2000);
        EXPECT_TRUE(answer.startsWith(QByteArray("HTTP/1.1 ") + c.status)) << c.lines.toStdString() << answer.left(80).toStdString();
        EXPECT_TRUE(answer.endsWith("{\"code\":\"INPUT-INVALID\"}")) << c.lines.toStdString();
    }
    // The same length twice is one length.
    auto socket = open_from(server.port());
    socket->write(post_head("/api/me", "Content-Length: 2\r\nContent-Length: 2\r\n") + "{}");
    EXPECT_TRUE(answer_on(*socket, 2000).startsWith("HTTP/1.1 401"));
}

class PeerCapTest : public ServerTest {
protected:
    PeerCapTest() : ServerTest({"--connections-per-peer=4"}) {}
};

TEST_F(PeerCapTest, OnePeerCannotTakeEveryConnection)
{
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(open_from(server.port()));
        ASSERT_EQ(held.back()->state(), QAbstractSocket::ConnectedState);
    }
    auto over = open_from(server.port());
    over->write(me_request());
    EXPECT_TRUE(answer_on(*over, 1500).isEmpty());
    EXPECT_EQ(over->state(), QAbstractSocket::UnconnectedState);
    // Another address is still served, and the peer gets a place again once one is free.
    auto other = open_from(server.port(), "127.0.0.2");
    other->write(me_request());
    EXPECT_TRUE(answer_on(*other, 2000).startsWith("HTTP/1.1 401"));
    held.pop_back();
    // The server notices the closed one on its next turn; until then a new one may still
    // be refused (at once, so a refused try never holds the place itself).
    EXPECT_TRUE(wait_until([&] {
        auto again = open_from(server.port());
        again->write(me_request());
        return answer_on(*again, 2000).startsWith("HTTP/1.1 401");
    }, 8000));
}

TEST_F(PeerCapTest, GameSocketsThatClosedGiveTheirPlaceBack)
{
    // Three times the cap, one after another: each closed one must be counted out again,
    // or the address is shut out for as long as the server runs.
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(server.port()));
    for (int i = 0; i < 12; ++i) {
        QWebSocket socket;
        // The place of the one closed just before may take the server a turn to free, and
        // a refusal comes at once: tried again until then.
        ASSERT_TRUE(wait_until([&] {
            if (socket.state() == QAbstractSocket::UnconnectedState)
                socket.open(url);
            return socket.state() == QAbstractSocket::ConnectedState;
        }, 8000)) << "game socket " << i << ": " << socket.errorString().toStdString();
        socket.close();
        ASSERT_TRUE(wait_until([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    }
}

class HelloTimeoutTest : public ServerTest {
protected:
    HelloTimeoutTest() : ServerTest({"--hello-timeout=1", "--request-timeout=1"}) {}
};

TEST_F(HelloTimeoutTest, ASocketWithoutHelloIsClosedAndOneWithHelloStays)
{
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(server.port()));
    QWebSocket silent, talking;
    bool greeted = false, ponged = false;
    QObject::connect(&talking, &QWebSocket::connected, &talking, [&] {
        talking.sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"v\":1,\"key\":\"%1\"}").arg(QString(64, u'a')));
    });
    QObject::connect(&talking, &QWebSocket::textMessageReceived, &talking, [&](const QString &text) {
        greeted = greeted || text.contains("\"type\":\"hello\"");
        ponged = ponged || text.contains("\"type\":\"pong\"");
    });
    silent.open(url);
    talking.open(url);
    ASSERT_TRUE(wait_until([&] { return silent.state() == QAbstractSocket::ConnectedState && greeted; }, 5000));
    // Past both time-outs: the silent one is gone, the other one still answers.
    wait_until([] { return false; }, 2500);
    EXPECT_EQ(silent.state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(silent.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    ASSERT_EQ(talking.state(), QAbstractSocket::ConnectedState);
    talking.sendTextMessage(QStringLiteral("{\"type\":\"ping\"}"));
    EXPECT_TRUE(wait_until([&] { return ponged; }, 3000));
}

// A published folder with one big installer (sparse: it costs no disk) and one of
// random bytes, served with a short stall time-out, over plain HTTP or with TLS.
class DownloadTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr qint64 kBig = 100LL << 20;
    DownloadTest() : server(arguments()) {}
    QStringList arguments()
    {
        QDir().mkpath(published.filePath("downloads"));
        QFile big(published.filePath("downloads/big.exe"));
        if (big.open(QIODevice::WriteOnly))
            big.resize(kBig);
        normal = QByteArray(3 << 20, Qt::Uninitialized);
        QRandomGenerator gen(11);
        for (char &b : normal)
            b = char(gen.bounded(256));
        QFile small(published.filePath("downloads/normal.exe"));
        if (small.open(QIODevice::WriteOnly))
            small.write(normal);
        QStringList args = {"--updates=" + published.path(), "--download-stall-timeout=2"};
        if (GetParam()) {
            cert = keys.filePath("cert.pem");
            const QString key = keys.filePath("key.pem");
            QProcess openssl;
            openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
            openssl.waitForFinished(30000);
            args += {"--cert=" + cert, "--key=" + key};
        }
        return args;
    }
    QSslConfiguration trusting() const
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(cert));
        return tls;
    }
    // A client that asks for the big file and reads no more than a few kilobytes of it.
    std::unique_ptr<QTcpSocket> stalled_client()
    {
        std::unique_ptr<QTcpSocket> socket;
        if (GetParam()) {
            auto tls = std::make_unique<QSslSocket>();
            tls->setSslConfiguration(trusting());
            tls->setReadBufferSize(4096);
            tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
            tls->waitForEncrypted(10000);
            socket = std::move(tls);
        } else {
            socket = open_from(server.port());
            socket->setReadBufferSize(4096);
        }
        socket->write("GET /downloads/big.exe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        return socket;
    }
    QTemporaryDir published, keys;
    QByteArray normal;
    QString cert;
    ServerProcess server;
};

TEST_P(DownloadTest, StalledClientsCostBoundedMemoryAndAreClosed)
{
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    const long before = rss_kib(server.pid());
    ASSERT_GT(before, 0);
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 3; ++i)
        stalled.push_back(stalled_client());
    // A normal client meanwhile gets its file whole.
    QNetworkAccessManager manager;
    const QString base = QStringLiteral("%1://127.0.0.1:%2").arg(GetParam() ? "https" : "http").arg(server.port());
    QNetworkRequest request(QUrl(base + "/downloads/normal.exe"));
    if (GetParam())
        request.setSslConfiguration(trusting());
    QNetworkReply *reply = manager.get(request);
    QByteArray got;
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] {
        got = reply->readAll();
        finished = true;
    });
    long most = before;
    wait_until([&] {
        most = std::max(most, rss_kib(server.pid()));
        return false;
    }, 3000);
    ASSERT_TRUE(wait_until([&] { return finished; }, 10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << reply->errorString().toStdString();
    EXPECT_EQ(got.size(), normal.size());
    EXPECT_TRUE(got == normal);
    EXPECT_LT(most - before, 32 * 1024) << "kB grown: " << most - before;
    EXPECT_TRUE(stalled.front()->peek(64).startsWith("HTTP/1.1 200"));
    // Nobody reads: after the stall time-out the server lets them go.
    EXPECT_TRUE(wait_until([&] { return server.output().count("/downloads/big.exe stalled") == 3; }, 6000))
        << server.output().toStdString();
    reply->deleteLater();
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, DownloadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Tls" : "Plain"; });

} // namespace
