// What the server must survive and never reveal: bodies over the limit, broken JSON,
// many sign-ins at once, and passwords or tokens in its files.
#include "server_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// One raw HTTP exchange, for requests a well-behaved client would never make.
QByteArray raw_exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // When no connection comes about in five seconds the caller gets an empty answer.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray answer;
    // Reading ends as soon as the headers are complete and the last byte is a closing brace, so a
    // JSON answer on a connection that stays open costs no extra wait. Any other answer is read
    // until the socket closes or three seconds bring nothing new.
    while (socket.waitForReadyRead(3000)) {
        answer += socket.readAll();
        if (answer.contains("\r\n\r\n") && answer.endsWith("}"))
            break;
    }
    return answer;
}

QByteArray post_text(const QByteArray &body)
{
    // Content-Length is taken from the body itself, so a refusal comes from the content or the
    // size, not from a length that disagrees with it.
    return "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST_F(ServerTest, BadBodiesGetJsonErrors)
{
    // The status is kept as text because it is compared with the start of the raw status line. The
    // sizes sit on both sides of the limit: 3000 brackets each way make 6000 bytes, which are read
    // and refused as 400, while the long email makes 70013 bytes and gets 413.
    const struct {
        QByteArray body;
        const char *status;
    } cases[] = {
        {"{\"email\": ", "400"},
        {"[1, 2]", "400"},
        {"\"text\"", "400"},
        {QByteArray(100000, '[') + QByteArray(100000, ']'), "413"},
        {QByteArray(3000, '[') + QByteArray(3000, ']'), "400"},   // nested past the reader's limit
        {"{\"email\": \"" + QByteArray(70000, 'a') + "\"}", "413"},
        {"{\"email\": {\"deep\": [1]}, \"password\": 7}", "400"},
    };
    for (const auto &c : cases) {
        const QByteArray answer = raw_exchange(server.port(), post_text(c.body));
        EXPECT_TRUE(answer.startsWith(QByteArray("HTTP/1.1 ") + c.status)) << answer.left(80).toStdString();
        // Both statuses carry the same code, so a client can tell them apart by the HTTP status
        // alone.
        EXPECT_TRUE(answer.endsWith("{\"code\":\"INPUT-INVALID\"}")) << answer.right(80).toStdString();
    }
    // A body that would not fit the connection's budget is cut off while it arrives,
    // and the server goes on answering.
    const QByteArray huge(3 << 20, 'x');
    const QByteArray cut = raw_exchange(server.port(), post_text(huge));
    // The answer may well be empty, since the connection can end before a status line is sent; it
    // just must not be a success.
    EXPECT_FALSE(cut.startsWith("HTTP/1.1 200"));
    EXPECT_EQ(post("/api/me", {}).status, 401);
}

TEST_F(ServerTest, FiftyConcurrentSignInsAreAllAnswered)
{
    ASSERT_EQ(register_account("crowd@example.ru", "crowd pass 1").status, 200);
    // Several managers, because one keeps at most six connections to a host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    // Fifty requests over ten managers make five each, which stays under the six connections, so
    // no request waits in a client's queue.
    for (int i = 0; i < 10; ++i)
        managers.push_back(std::make_unique<QNetworkAccessManager>());
    const QByteArray body = R"({"email":"crowd@example.ru","password":"crowd pass 1"})";
    int pending = 50;
    QSet<QString> tokens;
    int ok = 0;
    QEventLoop loop;
    for (int i = 0; i < 50; ++i) {
        QNetworkRequest request(QUrl(server.base() + "/api/auth/login"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // A stalled request is aborted after a minute and then still emits finished, so the
        // countdown reaches zero and the loop ends.
        request.setTransferTimeout(60000);
        QNetworkReply *reply = managers[i % 10]->post(request, body);
        // The handlers run on this thread inside loop.exec(), so the plain counters need no lock,
        // and the locals captured by reference are still alive when they run.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            // With exceptions off, a broken body parses to a discarded value, which is no object
            // and so isn't counted as a success.
            const nlohmann::json a = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && a.is_object())
                ++ok, tokens.insert(QString::fromStdString(a.value("token", "")));
            // The reply is still emitting its signal here, so it can only be deleted later, from
            // the event loop.
            reply->deleteLater();
            if (--pending == 0)
                loop.quit();
        });
    }
    loop.exec();
    EXPECT_EQ(ok, 50);
    // The set drops duplicates, so a size of 50 means that no two sign-ins were given the same
    // token.
    EXPECT_EQ(tokens.size(), 50);
}

TEST_F(ServerTest, PasswordsAndTokensAreNeverKeptOrLoggedInClear)
{
    // An unusual text, so that finding it in the files below can't be a coincidence.
    const std::string password = "Unmistakable-Pa55word";
    const Answer reg = register_account("clear@example.ru", password);
    ASSERT_EQ(reg.status, 200);
    // The failed sign-in also leaves the log line that the last check of this test looks for.
    ASSERT_EQ(post("/api/auth/login", {{"email", "clear@example.ru"}, {"password", password + "x"}}).status, 401);
    const QString token = token_of(reg);
    {
        SQLite::Database db(server.database().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement hash(db, "SELECT password_hash FROM users WHERE email = 'clear@example.ru'");
        ASSERT_TRUE(hash.executeStep());
        // rfind from position 0 can match at the very start only, which makes this a prefix test.
        EXPECT_EQ(hash.getColumn(0).getString().rfind("$argon2id$", 0), 0u);
        SQLite::Statement digest(db, "SELECT COUNT(*) FROM sessions WHERE digest = ?");
        // The sessions table is looked up by the SHA-256 of the token in lower-case hex. Finding
        // one row proves the session is stored in that form, so the later search for the plain
        // token isn't passing merely because nothing was saved.
        digest.bind(1, QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().toStdString());
        ASSERT_TRUE(digest.executeStep());
        EXPECT_EQ(digest.getColumn(0).getInt(), 1);
    }
    // Nor the mailed code, which the test interface hands out.
    const QByteArray code = server.letter("clear@example.ru").first.toUtf8();
    // With an empty code the search below would look for a space before a line break and tell
    // nothing about the code.
    ASSERT_EQ(code.size(), 6);
    // The server is stopped first, so its log and its files no longer change while they are read.
    server.stop();
    // The space and the line break tie the match to a code at the end of a log line; six bare
    // digits could also turn up inside some other number.
    EXPECT_FALSE(server.output().contains(" " + code + "\n")) << server.output().toStdString();
    QByteArray files = server.output();
    for (const QString &name : QDir(server.data_dir()).entryList(QDir::Files)) {
        QFile f(server.data_dir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files += f.readAll();
    }
    EXPECT_FALSE(files.contains(QByteArray::fromStdString(password)));
    EXPECT_FALSE(files.contains(token.toUtf8()));
    EXPECT_TRUE(server.output().contains("/api/auth/login 401 AUTH-INVALID"));
}

TEST_F(ServerTest, AnAccountUnderMigrationNeedsAnAdministrator)
{
    ASSERT_EQ(register_account("old@example.ru", "old password").status, 200);
    {
        SQLite::Database db(server.database().toStdString(), SQLite::OPEN_READWRITE);
        // The running server has the same database open, so the write waits up to five seconds for
        // a lock instead of failing at once. The block closes this connection before the next
        // request.
        db.setBusyTimeout(5000);
        db.exec("UPDATE users SET state = 'migration' WHERE email = 'old@example.ru'");
    }
    const Answer a = post("/api/auth/login", {{"email", "old@example.ru"}, {"password", "old password"}});
    // The password is right, so the refusal comes from the account's state.
    EXPECT_EQ(a.status, 403);
    EXPECT_EQ(code_of(a), "AUTH-MIGRATION");
}

TEST_F(ServerTest, AResetForAnAccountThatWentAwayIsRefused)
{
    ASSERT_EQ(register_account("gone@example.ru", "gone password").status, 200);
    // Registration has just sent a letter to this address, and the next one is allowed only after
    // a minute.
    server.advance_clock(61);
    ASSERT_EQ(post("/api/auth/code", {{"email", "gone@example.ru"}, {"purpose", "reset"}}).status, 200);
    const auto [digits, challenge] = server.letter("gone@example.ru");
    {
        SQLite::Database db(server.database().toStdString(), SQLite::OPEN_READWRITE);
        db.setBusyTimeout(5000);
        // The row goes after the letter was issued, so the code and the challenge are genuine and
        // the account alone is missing.
        db.exec("DELETE FROM users WHERE email = 'gone@example.ru'");
    }
    const Answer a = post("/api/auth/reset", {{"email", "gone@example.ru"}, {"password", "new password"},
                                              {"challengeId", challenge.toStdString()}, {"code", digits.toStdString()}});
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(code_of(a), "AUTH-RESET");
}

TEST_F(ServerTest, TheDatabaseOutlivesARestart)
{
    const Answer reg = register_account("kept@example.ru", "kept password");
    ASSERT_EQ(reg.status, 200);
    // The first process has to let go of the data directory before the second one opens it.
    server.stop();
    ServerProcess again({}, server.data_dir());
    ASSERT_TRUE(again.running());
    // The token was issued by the first process, so the session must have been read back from
    // disk.
    EXPECT_EQ(again.post("/api/me", {}, token_of(reg)).status, 200);
    // The nickname lists are built into the server.
    EXPECT_TRUE(again.output().contains("name moderation: "));
    // The space after the zero matters: it ties the match to a count of exactly 0.
    EXPECT_FALSE(again.output().contains("name moderation: 0 "));
}

class MailCommandTest : public ServerTest {
protected:
    // The script path is needed while the base class is being built, which is why script_path is
    // static and uses no member.
    MailCommandTest() : ServerTest({"--mail-command=/bin/sh " + script_path()}) {}
    static QString script_path()
    {
        // One directory for the whole run of the program, so the path given to the server is the
        // one the test reads from later.
        static QTemporaryDir dir;
        const QString path = dir.filePath("mail.sh");
        QFile f(path);
        // Every call rewrites the same text and leaves letter.txt alone. The script exits with 1
        // for the address that must fail; otherwise it writes its first argument and then its
        // standard input next to itself. It is started through /bin/sh, so it needs no execute
        // permission.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("#!/bin/sh\n[ \"$1\" = fails@example.ru ] && exit 1\n"
                    "{ echo \"to=$1\"; cat; } > \"$(dirname \"$0\")/letter.txt\"\n");
        return path;
    }
};

TEST_F(MailCommandTest, LettersGoThroughTheCommandAndItsFailureIsReported)
{
    const nlohmann::json consent = Consent::object();
    ASSERT_EQ(post("/api/auth/code", {{"email", "m@example.ru"}, {"purpose", "register"}, {"consent", consent}}).status, 200);
    QFile letter(QFileInfo(script_path()).dir().filePath("letter.txt"));
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    const QByteArray text = letter.readAll();
    EXPECT_TRUE(text.startsWith("to=m@example.ru\n"));
    EXPECT_TRUE(text.contains("To: m@example.ru\r\n"));
    // The test interface still knows the code when letters go out through a command, so the two
    // can be compared.
    EXPECT_TRUE(text.contains(server.letter("m@example.ru").first.toUtf8()));
    const Answer failed = post("/api/auth/code", {{"email", "fails@example.ru"}, {"purpose", "register"}, {"consent", consent}});
    EXPECT_EQ(failed.status, 502);
    EXPECT_EQ(code_of(failed), "AUTH-MAIL");
}

TEST(ServerOptions, RefusesPlainHttpOffLoopbackAndUnknownOptions)
{
    for (const QStringList &args : {QStringList{"--listen=0.0.0.0:0"}, QStringList{"--frobnicate"},
                                    QStringList{"--yandex-token-url=http://example.ru/token"},
                                    QStringList{"--request-timeout=0"}, QStringList{"--hello-timeout=-1"},
                                    QStringList{"--download-stall-timeout=3601"},
                                    QStringList{"--connections-per-peer=many"}}) {
        QProcess p;
        p.start(ServerProcess::binary(), args);
        // A server that accepted the option would go on running, and the wait would fail after ten
        // seconds.
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    }
}

} // namespace
