// With a certificate and a key the server speaks HTTPS, also off loopback.
#include "online/consent_protocol.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>

// The fresh self-signed certificate serves both as the server's identity and as the client's only
// trust anchor, so an HTTP answer proves the handshake used it.
TEST(ServerHttps, AnswersOverTlsWithItsCertificate)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    // `-nodes` leaves the key without a passphrase, and the IP entry in subjectAltName lets the
    // client match the certificate to 127.0.0.1.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    // Also false when openssl could not be started, so the exit code is read only after a real
    // run.
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    ServerProcess server({"--cert=" + cert, "--key=" + key});
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains("listening on https://127.0.0.1:"));

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/api/me").arg(server.port())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the default CA list instead of adding to it.
    tls.setCaCertificates(QSslCertificate::fromPath(cert));
    request.setSslConfiguration(tls);
    QNetworkReply *reply = manager.post(request, "{}");
    QEventLoop loop;
    // Connecting after the post is early enough: the reply finishes from the event loop, which
    // starts below.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A failed handshake leaves no status attribute, which reads as 0, not 401.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401) << reply->errorString().toStdString();
    EXPECT_EQ(reply->readAll(), "{\"code\":\"AUTH-SESSION\"}");
    reply->deleteLater();
}
