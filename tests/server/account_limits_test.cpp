// The account limits when a client pushes on them: a burst of wrong passwords sent at
// once, letter after letter to one address, and the time a code request takes telling
// who has an account.
#include "server_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

const std::string kPassword = "correct horse 1";

QByteArray login_request(const std::string &email, const std::string &password)
{
    const QByteArray body = QByteArray::fromStdString(nlohmann::json{{"email", email}, {"password", password}}.dump());
    return "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class SlowHashTest : public ServerTest {
protected:
    // Hashes that take a moment, so that a burst is really in flight at once.
    SlowHashTest() : ServerTest({"--argon2-ops=2", "--argon2-memory-kib=8192"}) {}
};

TEST_F(SlowHashTest, ABurstOfWrongPasswordsIsEvaluatedNoFurtherThanTheLimit)
{
    ASSERT_EQ(register_account("burst@example.ru", kPassword).status, 200);
    // Sixty wrong guesses, all on their own connections before the first answer can come.
    // The server reads the connections in no fixed order, so the right password goes
    // only once they are answered: inside the burst it could be weighed first.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 60; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(sockets.back()->waitForConnected(5000));
    }
    for (int i = 0; i < 60; ++i)
        sockets[i]->write(login_request("burst@example.ru", "wrong guess " + std::to_string(i)));
    std::vector<QByteArray> answers(sockets.size());
    const auto all_answered = [&] {
        bool all = true;
        for (size_t i = 0; i < sockets.size(); ++i) {
            answers[i] += sockets[i]->readAll();
            all = all && answers[i].contains("\r\n\r\n") && answers[i].endsWith("}");
        }
        return all;
    };
    const QDeadlineTimer deadline(30000);
    while (!all_answered() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    int evaluated = 0, limited = 0;
    for (const QByteArray &a : answers) {
        if (a.startsWith("HTTP/1.1 429"))
            ++limited;
        else if (a.startsWith("HTTP/1.1 401"))
            ++evaluated;
        else
            ADD_FAILURE() << "a wrong guess was answered " << a.left(a.indexOf('\r')).toStdString();
    }
    EXPECT_LE(evaluated, 10);
    EXPECT_EQ(evaluated + limited, 60);
    // The right password within the window is refused like the guesses, without a hash.
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "burst@example.ru"}, {"password", kPassword}})), "AUTH-RATE");
    // The failures were counted: once the window is over, the right password needs a code.
    server.advance_clock(16 * 60);
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "burst@example.ru"}, {"password", kPassword}})), "AUTH-VERIFY");
}

TEST_F(ServerTest, AtMostTenLettersAnHourGoToOneAddress)
{
    ASSERT_EQ(register_account("known@example.ru", kPassword).status, 200);   // its first letter
    const struct {
        std::string email, purpose;
        int already;
    } rows[] = {{"known@example.ru", "verify", 1}, {"fresh@example.ru", "register", 0}};
    for (const auto &r : rows) {
        const auto ask = [&] {
            server.advance_clock(61);   // one a minute is allowed
            return post("/api/auth/code", {{"email", r.email}, {"purpose", r.purpose}, {"consent", Consent::object()}});
        };
        for (int sent = r.already; sent < 10; ++sent)
            ASSERT_EQ(ask().status, 200) << r.email << " letter " << sent + 1;
        const Answer eleventh = ask();
        EXPECT_EQ(eleventh.status, 429) << r.email;
        EXPECT_EQ(code_of(eleventh), "AUTH-RATE");
        server.advance_clock(3600);
        EXPECT_EQ(ask().status, 200) << r.email << " after the hour";
    }
}

class SlowMailTest : public ServerTest {
protected:
    SlowMailTest() : ServerTest({"--mail-command=/bin/sh " + script_path()}) { QFile::remove(sent_path()); }
    static QString sent_path() { return QFileInfo(script_path()).dir().filePath("sent.txt"); }
    // A mail command that takes a second, then notes the recipient. Written once: the
    // shell reads a script as it runs, so it must not change under a running letter.
    static QString script_path()
    {
        static QTemporaryDir dir;
        static const QString path = [] {
            const QString file = dir.filePath("mail.sh");
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write("#!/bin/sh\ncat >/dev/null\nsleep 1\necho \"$1\" >> \"$(dirname \"$0\")/sent.txt\"\n");
            return file;
        }();
        return path;
    }
    static int letters_sent()
    {
        QFile f(sent_path());
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
};

TEST_F(SlowMailTest, ACodeForAKnownAddressIsAnsweredBeforeTheLetterGoes)
{
    ASSERT_EQ(register_account("owner@example.ru", kPassword).status, 200);
    ASSERT_EQ(letters_sent(), 1);   // registration waits for its letter: a failure there is told
    server.advance_clock(61);
    for (const char *email : {"stranger@example.ru", "owner@example.ru"}) {
        const Answer a = post("/api/auth/code", {{"email", email}, {"purpose", "reset"}});
        EXPECT_EQ(a.status, 200) << email;
        EXPECT_EQ(letters_sent(), 1) << email << ": the answer waited for the mail command";
    }
    const QDeadlineTimer deadline(8000);
    while (letters_sent() < 2 && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(letters_sent(), 2);   // the owner's letter went out after all; the stranger gets none
    const auto [digits, challenge] = server.letter("owner@example.ru");
    EXPECT_EQ(post("/api/auth/reset", {{"email", "owner@example.ru"}, {"password", "new password 2"},
                                       {"challengeId", challenge.toStdString()}, {"code", digits.toStdString()}})
                  .status,
              200);
}

} // namespace
