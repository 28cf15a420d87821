// The updater against the real server on loopback, serving a folder of update files
// the test publishes, and its rules as tables.
#include "online/app_updater.h"
#include "online/update_protocol.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The tests publish a manifest and an installer into a temporary folder, let a real server process
// hand them out, and drive the updater through checking, downloading and installing. The updater
// works asynchronously, so the fixture runs an event loop until its phase settles, and the tests
// then compare phase, status text and the files on disk. The rules for versions and manifests are
// also checked as tables, with no server. A last test asks the server directly which paths it
// gives out.
constexpr qint64 kSize = 1100000;

// The seed is fixed, so every call yields the same sequence: a shorter result is the start of a
// longer one, and a failure can be repeated. Zero gives an empty array, which publish() takes as
// no installer.
QByteArray random_bytes(qint64 n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (qint64 i = 0; i < n; ++i)
        bytes[i] = char(gen.bounded(256));
    return bytes;
}

// Gives 64 lowercase hex digits, the form a manifest must have; uppercase ones are refused.
QString sha_of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Creates the parent folders first, since opening a file does not, and replaces whatever the file
// held. False means it could not be opened or took fewer bytes than given.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so comparing with a non-empty body fails in that
// case too.
QByteArray read_file(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A published folder, a server serving it and an updater pointed at that server.
class UpdaterTest : public ::testing::Test {
protected:
    // The server is started with the path of the published folder, so that member has to be built
    // before it.
    UpdaterTest() : server({QStringLiteral("--updates=") + published.path()}) {}

    // The start is asserted here and not in the constructor, where a fatal assertion cannot be
    // used; a failure here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << server.output().toStdString();
        // The manifest's address is checked against this origin, so it has to be the same base
        // that publish() builds its address from.
        updater.origin = server.base();
        updater.current_version = QStringLiteral("1.2.3");
        // This subfolder does not exist yet; the updater has to create it on the first download.
        updater.download_directory = downloads.path() + QStringLiteral("/updates");
    }

    // Publishes `body` as version `version`'s installer, with a manifest that names
    // `size` bytes and `digest` (the body's own by default).
    void publish(const QString &version, const QByteArray &body, qint64 size = -1, const QString &digest = {})
    {
        // A negative size stands for the body's own length, so a zero would be published as zero.
        // An empty digest likewise means the body's own.
        const nlohmann::json manifest = {
            {"version", version.toStdString()},
            {"url", UpdateProtocol::expected_url(server.base(), version).toStdString()},
            {"sha256", (digest.isEmpty() ? sha_of(body) : digest).toStdString()},
            {"size", size < 0 ? qint64(body.size()) : size}};
        ASSERT_TRUE(write_file(published.filePath(QStringLiteral("windows.json")),
                               QByteArray::fromStdString(manifest.dump())));
        // With an empty body the manifest is still written but names a file that is not there,
        // which makes the download answer 404. Installers of earlier versions stay in the folder.
        if (!body.isEmpty()) {
            ASSERT_TRUE(write_file(published.filePath(QStringLiteral("downloads/") + UpdateProtocol::installer_name(version)),
                                   body));
        }
    }

    // Runs the event loop until the updater leaves "checking" and "downloading",
    // polling its progress the way the frame driver does.
    void settle()
    {
        QEventLoop loop;
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, &loop, [this, &loop] {
            // The frame comes before the phase is read, so a change it makes ends the loop in the
            // same tick.
            updater.frame();
            if (updater.phase != QLatin1String("checking") && updater.phase != QLatin1String("downloading"))
                loop.quit();
        });
        frames.start(2);
        // After 30 seconds the loop ends whatever the phase, so a stuck updater fails the next
        // assertion and does not hang the run. The timer is tied to the loop and cannot fire once
        // the loop is gone.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Partial files are listed as well, so an unfinished download left behind shows up here. A
    // folder that was never created gives an empty list.
    QStringList files_left() const
    {
        return QDir(updater.download_directory).entryList(QDir::Files);
    }

    // The order of these members matters: the folders are built before the server and the updater
    // that use them, and destroyed after them.
    QTemporaryDir published;
    QTemporaryDir downloads;
    ServerProcess server;
    AppUpdater updater;
};

} // namespace

TEST_F(UpdaterTest, FindsANewerVersionAndDownloadsIt)
{
    const QByteArray body = random_bytes(kSize);
    // Compared as text, 1.10.0 would sort before the running 1.2.3; the offer appears only if the
    // groups are compared as numbers.
    publish(QStringLiteral("1.10.0"), body);
    QList<double> steps;
    // Progress is recorded on each change signal while downloading, for the check on step size at
    // the end.
    QObject::connect(&updater, &AppUpdater::changed, [&] {
        if (updater.phase == QLatin1String("downloading"))
            steps << updater.progress;
    });
    updater.check();
    // The phase changes inside check() itself, before the event loop has run. settle() relies on
    // that: with the old phase still in place it would stop at its first tick.
    EXPECT_EQ(updater.phase, "checking");
    settle();
    ASSERT_EQ(updater.phase, "available") << updater.status.toStdString();
    // 1,100,000 / 1,048,576 is about 1.05, shown with one decimal as 1.0.
    EXPECT_EQ(updater.status, QStringLiteral("Доступна версия 1.10.0 · 1.0 МБ"));

    updater.download();
    EXPECT_EQ(updater.phase, "downloading");
    settle();
    ASSERT_EQ(updater.phase, "ready") << updater.status.toStdString();
    EXPECT_EQ(updater.status, QStringLiteral("Обновление загружено. Можно установить."));
    EXPECT_DOUBLE_EQ(updater.progress, 1.0);
    EXPECT_EQ(updater.installer, QDir(updater.download_directory).filePath(QStringLiteral("NuFaPlay-1.10.0-Setup.exe")));
    EXPECT_EQ(read_file(updater.installer), body);
    // Only the final name is left, so the partial file was renamed or removed.
    EXPECT_EQ(files_left(), QStringList{QStringLiteral("NuFaPlay-1.10.0-Setup.exe")});
    // Progress moved in steps of more than half a per cent, never backwards.
    for (int i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i] - steps[i - 1], 0.005);
}

TEST_F(UpdaterTest, AnOlderOrEqualVersionIsCurrent)
{
    // An equal version, a lower last group, and a lower first group that larger later groups must
    // not outweigh.
    for (const char *version : {"1.2.3", "1.2.2", "0.99.99"}) {
        publish(QString::fromLatin1(version), random_bytes(kSize));
        updater.check();
        settle();
        EXPECT_EQ(updater.phase, "current") << version;
        EXPECT_EQ(updater.status, QStringLiteral("У вас актуальная версия приложения."));
    }
    // A build whose own version does not parse never offers anything.
    publish(QStringLiteral("9.0.0"), random_bytes(kSize));
    updater.current_version = QStringLiteral("dev");
    updater.check();
    settle();
    EXPECT_EQ(updater.phase, "current");
}

TEST_F(UpdaterTest, FailedDownloadsLeaveNoFile)
{
    struct Case {
        const char *what;
        qint64 served;          // bytes in the published installer
        bool wrong_digest;
        const char *status;
    };
    // The manifest gives kSize bytes in every case; what differs is the file behind it. A wrong
    // digest has its own message, while a wrong length and a missing file share the one for an
    // unfinished download.
    const Case cases[] = {
        {"a wrong digest", kSize, true, "Файл обновления повреждён. Проверьте обновления и скачайте его повторно."},
        {"more bytes than the size", kSize + 4096, false, "Загрузка не завершена. Проверьте соединение и свободное место."},
        {"no installer at the address (404)", 0, false, "Загрузка не завершена. Проверьте соединение и свободное место."},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own version, 2.0.0 to 2.0.2, because publish() does not delete old
        // installers. Under a reused version the 404 case would find the file of the case before
        // it.
        const QString version = QStringLiteral("2.0.%1").arg(n++);
        const QByteArray body = random_bytes(c.served);
        // For the oversized file the digest is that of its first kSize bytes. An updater that cut
        // the 1,104,096 bytes down to the stated size would find the digest right, so the extra
        // bytes themselves have to cause the failure.
        publish(version, body, kSize, c.wrong_digest ? QString(64, u'a') : sha_of(body.left(kSize)));
        updater.check();
        settle();
        // The manifest is valid in every case, so the fault comes to light only during the
        // download.
        ASSERT_EQ(updater.phase, "available") << c.what;
        updater.download();
        settle();
        EXPECT_EQ(updater.phase, "error") << c.what;
        EXPECT_EQ(updater.status, QString::fromUtf8(c.status)) << c.what;
        EXPECT_TRUE(files_left().isEmpty()) << c.what << ": " << files_left().join(u' ').toStdString();
    }
}

TEST_F(UpdaterTest, AnExistingInstallerIsReplaced)
{
    const QByteArray body = random_bytes(kSize);
    publish(QStringLiteral("3.0.0"), body);
    // A finished installer with the same name but other contents must neither be taken as already
    // downloaded nor block the new one.
    ASSERT_TRUE(write_file(QDir(updater.download_directory).filePath(QStringLiteral("NuFaPlay-3.0.0-Setup.exe")), "old"));
    // A half file left by an earlier run is overwritten from its start, not appended to.
    ASSERT_TRUE(write_file(QDir(updater.download_directory).filePath(QStringLiteral("NuFaPlay-3.0.0-Setup.exe.part")),
                           random_bytes(kSize / 2)));
    updater.check();
    settle();
    updater.download();
    settle();
    ASSERT_EQ(updater.phase, "ready") << updater.status.toStdString();
    // Had the download been appended to the half file, the result would be 1,650,000 bytes and not
    // 1,100,000.
    EXPECT_EQ(read_file(updater.installer), body);
    EXPECT_EQ(files_left(), QStringList{QStringLiteral("NuFaPlay-3.0.0-Setup.exe")});
}

TEST_F(UpdaterTest, AMissingManifestOrARedirectFails)
{
    // Nothing published: the server answers 404.
    updater.check();
    settle();
    EXPECT_EQ(updater.phase, "error");
    EXPECT_EQ(updater.status, QStringLiteral("Не удалось проверить обновления. Проверьте подключение и повторите."));

    // A valid manifest one redirect away is still refused: redirects are not followed.
    publish(QStringLiteral("4.0.0"), random_bytes(kSize));
    // A small server on a free port that answers any request with a redirect to the real manifest.
    QTcpServer redirector;
    ASSERT_TRUE(redirector.listen(QHostAddress::LocalHost));
    const QByteArray target = (server.base() + QStringLiteral("/updates/windows.json")).toLatin1();
    QObject::connect(&redirector, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = redirector.nextPendingConnection();
        // The socket is the context of its own handler, so the connection ends with it.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, target] {
            socket->readAll();
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            // Closes only after the pending answer has been written.
            socket->disconnectFromHost();
        });
    });
    updater.origin = QStringLiteral("http://127.0.0.1:%1").arg(redirector.serverPort());
    updater.check();
    settle();
    EXPECT_EQ(updater.phase, "error");
    // The text matters more than the phase here. Had the redirect been followed, the manifest
    // would name the real server and not this origin, which is also an error but with the message
    // about incorrect update details.
    EXPECT_EQ(updater.status, QStringLiteral("Не удалось проверить обновления. Проверьте подключение и повторите."));
}

TEST_F(UpdaterTest, AManifestThatBreaksARuleIsRefusedWhole)
{
    // Another origin in the address: the manifest was written for someone else.
    const QByteArray body = random_bytes(kSize);
    // Written by hand because publish() always fills in the matching address. The version, digest
    // and size are valid, so only the address can be refused.
    const nlohmann::json manifest = {{"version", "5.0.0"},
                                     {"url", "https://elsewhere.example/downloads/NuFaPlay-5.0.0-Setup.exe"},
                                     {"sha256", sha_of(body).toStdString()},
                                     {"size", kSize}};
    ASSERT_TRUE(write_file(published.filePath(QStringLiteral("windows.json")), QByteArray::fromStdString(manifest.dump())));
    updater.check();
    settle();
    EXPECT_EQ(updater.phase, "error");
    EXPECT_EQ(updater.status, QStringLiteral("Сервер вернул некорректные сведения об обновлении."));
    // So is a manifest past 16 384 bytes, however valid its fields.
    nlohmann::json padded = manifest;
    // The address is put right, so the length is the only rule this manifest breaks.
    padded["url"] = UpdateProtocol::expected_url(server.base(), "5.0.0").toStdString();
    padded["notes"] = std::string(17000, 'x');
    ASSERT_TRUE(write_file(published.filePath(QStringLiteral("windows.json")), QByteArray::fromStdString(padded.dump())));
    updater.check();
    settle();
    EXPECT_EQ(updater.phase, "error");
    // Nothing of a refused manifest is kept, so there is no release to download from.
    EXPECT_TRUE(updater.release.empty());
}

TEST_F(UpdaterTest, InstallChecksTheFileAgainBeforeStartingIt)
{
    const QByteArray body = random_bytes(kSize);
    publish(QStringLiteral("6.0.0"), body);
    QStringList started;
    int quits = 0;
    // Set by hand so that the install path runs on any platform; the two hooks below record the
    // calls, so no installer starts and the test process does not quit.
    updater.installs = true;
    updater.start_installer = [&started](const QString &path) {
        started << path;
        return true;
    };
    updater.quit = [&quits] { ++quits; };
    updater.check();
    settle();
    updater.download();
    settle();
    ASSERT_EQ(updater.phase, "ready");

    // Changed on disk after it was verified: refused, nothing started.
    QByteArray changed = body;
    // XOR with a non-zero value always changes the byte while the length stays the same, so
    // comparing sizes would not notice it; the digest has to be computed again.
    changed[100] = char(changed[100] ^ 0x5a);
    ASSERT_TRUE(write_file(updater.installer, changed));
    updater.install();
    EXPECT_EQ(updater.phase, "error");
    EXPECT_EQ(updater.status, QStringLiteral("Установщик не прошёл проверку. Скачайте обновление повторно."));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(quits, 0);

    // Downloaded again, it starts and the program quits.
    updater.check();
    settle();
    updater.download();
    settle();
    ASSERT_EQ(updater.phase, "ready");
    updater.install();
    EXPECT_EQ(started, QStringList{updater.installer});
    // The program quits only after the installer has started; the refused attempt above left the
    // count at zero.
    EXPECT_EQ(quits, 1);

    // A starter that fails keeps the program running with a sentence.
    updater.start_installer = [](const QString &) { return false; };
    // The file on disk is still the verified one, so this attempt gets as far as the starter and
    // fails there. The count stays at 1 because a failed start must not quit.
    updater.install();
    EXPECT_EQ(updater.phase, "error");
    EXPECT_EQ(updater.status, QStringLiteral("Не удалось запустить установщик."));
    EXPECT_EQ(quits, 1);
}

TEST(UpdaterRules, InstallDoesNothingOffWindowsAndDownloadOnlyFromAvailable)
{
    // No origin or folder is set: both calls have to return on their guards before they need
    // either.
    AppUpdater updater;
    // Switched off explicitly, so the rule is tested on Windows too.
    updater.installs = false;
    updater.phase = QStringLiteral("ready");
    updater.install();
    EXPECT_EQ(updater.phase, "ready");
    updater.phase = QStringLiteral("idle");
    updater.download();
    EXPECT_EQ(updater.phase, "idle");
    // Still the initial text, so neither refused call touched the status.
    EXPECT_EQ(updater.status, QStringLiteral("Нажмите, чтобы проверить обновления."));
}

TEST(UpdaterRules, VersionsCompareGroupByGroupAsNumbers)
{
    struct Row {
        const char *candidate;
        const char *current;
        bool parses;   // the candidate alone
        bool newer;
    };
    // In the first row 10 beats 9 as a number though it would lose as text. Leading zeros are
    // dropped, so 01.2.3 equals 1.2.3. A group may have five digits but not six, and surrounding
    // white space is not trimmed. In the last row the candidate parses but the current version
    // does not, so it is not newer.
    const Row rows[] = {
        {"1.10.0", "1.9.9", true, true},   {"1.9.9", "1.10.0", true, false}, {"1.2.3", "1.2.3", true, false},
        {"2.0.0", "1.99.99", true, true},  {"1.2.4", "1.2.3", true, true},   {"01.2.3", "1.2.2", true, true},
        {"01.2.3", "1.2.3", true, false},  {"99999.0.0", "1.0.0", true, true}, {"1.2", "1.0.0", false, false},
        {"1.2.3.4", "1.0.0", false, false}, {"123456.0.0", "1.0.0", false, false}, {"1.2.x", "1.0.0", false, false},
        {"", "1.0.0", false, false},       {" 1.2.3", "1.0.0", false, false}, {"1.2.3\n", "1.0.0", false, false},
        {"-1.2.3", "1.0.0", false, false}, {"9.9.9", "dev", true, false},
    };
    for (const Row &r : rows) {
        // An empty list is how version_parts() reports text that is not a version.
        EXPECT_EQ(!AppUpdater::version_parts(QString::fromLatin1(r.candidate)).isEmpty(), r.parses) << r.candidate;
        EXPECT_EQ(AppUpdater::newer(QString::fromLatin1(r.candidate), QString::fromLatin1(r.current)), r.newer)
            << r.candidate << " vs " << r.current;
    }
    EXPECT_EQ(AppUpdater::version_parts(QStringLiteral("01.2.30")), (QList<int>{1, 2, 30}));
    // If the build's own version did not parse, the updater would call every release current and
    // never offer one, as with "dev" above.
    EXPECT_FALSE(UpdateProtocol::version_parts(UpdateProtocol::app_version()).isEmpty())
        << "the build's own version must parse: " << UpdateProtocol::app_version().toStdString();
}

TEST(UpdaterRules, EveryManifestRuleRefusesAlone)
{
    const QString origin = QStringLiteral("https://play.example");
    const std::string sha(64, 'c');
    // A manifest that passes every rule; each row below replaces or removes one of its keys.
    const nlohmann::json good = {{"version", "1.2.3"},
                                 {"url", "https://play.example/downloads/NuFaPlay-1.2.3-Setup.exe"},
                                 {"sha256", sha},
                                 {"size", 50 * 1048576}};
    struct Row {
        const char *what;
        const char *key;
        nlohmann::json value;   // null removes the key
        bool valid;
    };
    // The size has to be above 1,000,000 and at most 300,000,000, so the two ends behave
    // differently. A real number passes if it is whole, and 1e300 checks a value that no 64-bit
    // integer can hold. The rows with a line break catch a pattern ending in $, which would match
    // just before a final line break.
    const Row rows[] = {
        {"as published", "version", "1.2.3", true},
        {"two groups", "version", "1.2", false},
        {"four groups", "version", "1.2.3.4", false},
        {"six digits", "version", "1.123456.3", false},
        {"version not text", "version", 123, false},
        {"no version", "version", nullptr, false},
        {"another host", "url", "https://evil.example/downloads/NuFaPlay-1.2.3-Setup.exe", false},
        {"another path", "url", "https://play.example/files/NuFaPlay-1.2.3-Setup.exe", false},
        {"another version", "url", "https://play.example/downloads/NuFaPlay-1.2.4-Setup.exe", false},
        {"plain http", "url", "http://play.example/downloads/NuFaPlay-1.2.3-Setup.exe", false},
        {"uppercase digest", "sha256", std::string(64, 'C'), false},
        {"short digest", "sha256", std::string(63, 'c'), false},
        {"digest not hex", "sha256", std::string(63, 'c') + "g", false},
        {"digest with a line break", "sha256", std::string(64, 'c') + "\n", false},
        {"version with a line break", "version", "1.2.3\n", false},
        {"size exactly 1000000", "size", 1000000, false},
        {"size one byte more", "size", 1000001, true},
        {"size exactly 300000000", "size", 300000000, true},
        {"size one byte more than the top", "size", 300000001, false},
        {"size a whole real", "size", 2000000.0, true},
        {"size a fractional real", "size", 2000000.5, false},
        {"size as text", "size", "2000000", false},
        {"size huge", "size", 1e300, false},
        {"size negative", "size", -5000000, false},
    };
    for (const Row &r : rows) {
        // Every row starts from a fresh copy, so one row's change does not reach the next.
        nlohmann::json manifest = good;
        if (r.value.is_null())
            manifest.erase(r.key);
        else
            manifest[r.key] = r.value;
        EXPECT_EQ(UpdateProtocol::valid_release(manifest, origin), r.valid) << r.what;
    }
    // JSON that is not an object has to be refused as well; looking up a key in an array or a
    // string would throw.
    EXPECT_FALSE(UpdateProtocol::valid_release(nlohmann::json::array(), origin));
    EXPECT_FALSE(UpdateProtocol::valid_release("1.2.3", origin));
    // 50 × 1048576 bytes are announced as 50.0 MB.
    EXPECT_EQ(UpdateProtocol::available_status(good), QStringLiteral("Доступна версия 1.2.3 · 50.0 МБ"));
}

TEST(UpdateFilesServer, OnlyNamesInsideTheFolderAreServed)
{
    QTemporaryDir published;
    ASSERT_TRUE(write_file(published.filePath(QStringLiteral("windows.json")), "{}"));
    ASSERT_TRUE(write_file(published.filePath(QStringLiteral("downloads/NuFaPlay-1.0.0-Setup.exe")), "exe"));
    // This file lies in the published folder but outside downloads, so it is what a path that
    // climbs out would reach.
    ASSERT_TRUE(write_file(published.filePath(QStringLiteral("secret.txt")), "secret"));
    ServerProcess server({QStringLiteral("--updates=") + published.path()});
    ASSERT_TRUE(server.running());
    QNetworkAccessManager manager;
    // Waits for the reply and returns its status and body. With no HTTP answer at all the status
    // is 0, so a server that has died does not pass for a 404.
    const auto get = [&](const QString &path) {
        QNetworkRequest request(QUrl(server.base() + path));
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const auto answer = std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
        reply->deleteLater();
        return answer;
    };
    EXPECT_EQ(get(QStringLiteral("/updates/windows.json")), std::make_pair(200, QByteArray("{}")));
    EXPECT_EQ(get(QStringLiteral("/downloads/NuFaPlay-1.0.0-Setup.exe")), std::make_pair(200, QByteArray("exe")));
    // The climb is tried plain, with encoded dots and with an encoded slash. The last path names a
    // file that does exist in the folder, so being there is not enough to be served.
    for (const char *path : {"/downloads/../secret.txt", "/downloads/%2E%2E/secret.txt", "/downloads/..%2Fsecret.txt",
                             "/downloads/", "/downloads/.hidden", "/downloads/missing.exe", "/updates/secret.txt"})
        EXPECT_EQ(get(QString::fromLatin1(path)).first, 404) << path;
}
