// The account client against the real server, started by the test on loopback, and
// against canned answers that a real server would never give.
#include "support/canned_http.h"
#include "online/auth_client.h"
#include "online/consent_protocol.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

// The platform vault in memory, so that restore has something to restore on systems
// whose build has none.
class MemoryVault : public SessionVault {
public:
    // The slot belongs to the test. Clients given the same one share the stored session, as
    // successive runs of the program would.
    explicit MemoryVault(QString *slot) : slot_(slot) {}
    // Calls done before it returns. A load answers with the stored text, a save or delete with OK,
    // and an operation it does not know with an empty string.
    void run(const QString &operation, const QString &value, bool, std::function<void(const QString &)> done) override
    {
        if (operation == QLatin1String("save"))
            *slot_ = value;
        else if (operation == QLatin1String("delete"))
            slot_->clear();
        else if (operation != QLatin1String("load"))
            return done(QString());
        done(operation == QLatin1String("load") ? *slot_ : QStringLiteral("OK"));
    }

private:
    QString *slot_;
};

// Runs the event loop until the operation's callback came.
template <class Start>
nlohmann::json await(Start start)
{
    // The callback writes to these locals by reference, so it must not come after await has
    // returned. The loop has no limit of its own and relies on the client to answer in the end.
    QEventLoop loop;
    nlohmann::json result;
    bool came = false;
    start([&](const nlohmann::json &r) {
        result = r;
        came = true;
        loop.quit();
    });
    // The answer may come while start() is still running, as for a login refused without a
    // request. quit() does nothing to a loop that has not started, so entering it then would wait
    // for ever.
    if (!came)
        loop.exec();
    return result;
}

// Gives each test its own server process and a client pointed at it. The sessions the client saves
// land in stored, where a test can read them.
class AuthClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        // Without this the client would talk to its built-in address.
        client.base = server.base();
        client.session_vault = std::make_unique<MemoryVault>(&stored);
    }
    nlohmann::json call(const char *path, const nlohmann::json &body)
    {
        return await([&](auto done) { client.request(QString::fromLatin1(path), body, done); });
    }
    nlohmann::json login(const nlohmann::json &body, const char *action)
    {
        return await([&](auto done) { client.login(body, QString::fromLatin1(action), done); });
    }
    // The code step of the pages: request a code, read it from the letter, complete.
    nlohmann::json with_code(nlohmann::json body, const char *purpose, const char *action)
    {
        nlohmann::json ask = {{"email", body["email"]}, {"purpose", purpose}};
        // Registration carries the consent in the request for the code as well as in the final
        // call; the other purposes have none.
        if (body.contains("consent"))
            ask["consent"] = body["consent"];
        const nlohmann::json code = call("/api/auth/code", ask);
        EXPECT_EQ(code.value("status", 0), 200) << code.dump();
        // The letter gives the digits and the challenge they belong to, and the last call has to
        // send both. body is this method's own copy, so the caller's object does not change.
        const auto [digits, challenge] = server.letter(QString::fromStdString(body["email"]));
        body["challengeId"] = challenge.toStdString();
        body["code"] = digits.toStdString();
        return login(body, action);
    }
    void restore(AuthClient &c)
    {
        // restore() reports nothing but its end, so a null value stands in for the result that
        // await expects.
        await([&](auto done) { c.restore([done] { done(nlohmann::json()); }); });
    }
    bool logout()
    {
        return await([&](auto done) { client.logout([done](bool ok) { done(ok); }); }).get<bool>();
    }

    ServerProcess server;
    AuthClient client;
    QString stored;
};

TEST_F(AuthClientTest, RegistrationSignInResetAndLogout)
{
    const nlohmann::json reg = with_code({{"email", "ivan@example.ru"}, {"password", "first pass"}, {"consent", Consent::object()}},
                                         "register", "register");
    ASSERT_EQ(reg["status"], 200) << reg.dump();
    EXPECT_EQ(reg["saved"], true);
    EXPECT_EQ(client.profile, (nlohmann::json{{"userId", reg["userId"]}, {"email", "ivan@example.ru"}}));
    // The vault holds the bare token, nothing more.
    EXPECT_EQ(stored, client.token);

    const nlohmann::json wrong = login({{"email", "ivan@example.ru"}, {"password", "nope"}}, "login");
    EXPECT_EQ(wrong["status"], 401);
    EXPECT_EQ(wrong["code"], "AUTH-INVALID");
    EXPECT_EQ(client.profile["userId"], reg["userId"]);   // a failed attempt changes nothing

    // After more wrong passwords the sign-in asks for a code from the letter first.
    for (int i = 0; i < 2; ++i)
        login({{"email", "ivan@example.ru"}, {"password", "nope"}}, "login");
    // The password is right this time, but three wrong ones came before it, so it is not enough by
    // itself.
    const nlohmann::json verify = login({{"email", "ivan@example.ru"}, {"password", "first pass"}}, "login");
    EXPECT_EQ(verify["code"], "AUTH-VERIFY");
    server.advance_clock(61);   // one letter a minute per address
    const nlohmann::json confirmed = with_code({{"email", "ivan@example.ru"}, {"password", "first pass"}}, "verify", "login");
    EXPECT_EQ(confirmed["status"], 200) << confirmed.dump();
    EXPECT_EQ(confirmed["saved"], true);

    // The reset needs another letter to the same address, so the server's clock is moved again and
    // the test need not wait.
    server.advance_clock(61);
    const nlohmann::json reset = with_code({{"email", "ivan@example.ru"}, {"password", "second pass"}}, "reset", "reset");
    ASSERT_EQ(reset["status"], 200) << reset.dump();
    EXPECT_NE(QString::fromStdString(reset["token"]), QString::fromStdString(reg["token"]));
    // No code is asked for here: the reset has also ended the demand that the wrong passwords
    // caused.
    EXPECT_EQ(login({{"email", "ivan@example.ru"}, {"password", "second pass"}}, "login")["status"], 200);

    EXPECT_TRUE(logout());
    EXPECT_TRUE(client.token.isEmpty());
    EXPECT_TRUE(client.profile.empty());
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_FALSE(logout());   // no session left to revoke
}

TEST_F(AuthClientTest, UnknownActionsAreRefusedUnsent)
{
    const nlohmann::json r = login({{"email", "x@example.ru"}}, "delete");
    // The client makes this answer itself, in the form of a server's reply, so callers handle both
    // alike.
    EXPECT_EQ(r, (nlohmann::json{{"status", 400}, {"code", "INPUT-INVALID"}}));
    EXPECT_FALSE(server.output().contains("delete"));
}

TEST_F(AuthClientTest, WithoutAVaultTheSessionLastsThisRunOnly)
{
    client.session_vault = SessionVault::for_platform(&client);   // none on this system
    const nlohmann::json reg = with_code({{"email", "novault@example.ru"}, {"password", "some pass"}, {"consent", Consent::object()}},
                                         "register", "register");
    ASSERT_EQ(reg["status"], 200);
    // Failing to save does not fail the sign-in; the caller learns of it from this field.
    EXPECT_EQ(reg["saved"], false);
    EXPECT_TRUE(client.signed_in());
}

TEST_F(AuthClientTest, RestoreKeepsDeletesOrSignsInAsTheServerSays)
{
    ASSERT_EQ(with_code({{"email", "r@example.ru"}, {"password", "restore me"}, {"consent", Consent::object()}}, "register",
                        "register")["status"], 200);
    const QString token = stored;
    // Each client made here is like a new start of the program: it has no token of its own and
    // finds one only through the shared slot.
    const auto fresh = [&] {
        auto c = std::make_unique<AuthClient>();
        c->base = server.base();
        c->session_vault = std::make_unique<MemoryVault>(&stored);
        return c;
    };
    // A valid token signs in.
    auto a = fresh();
    restore(*a);
    // Must be cleared when the callback comes.
    EXPECT_FALSE(a->busy);
    EXPECT_EQ(a->profile["email"], "r@example.ru");
    EXPECT_EQ(a->token, token);

    // The server down: signed out for this run, the stored session kept and the token held.
    const QString data = server.data_dir();
    // The data directory was noted first, so that a second server can go on with the same accounts
    // and sessions.
    server.stop();
    auto b = fresh();
    restore(*b);
    EXPECT_FALSE(b->signed_in());
    // A server that cannot be reached says nothing about the session, so deleting it here would
    // sign the user out over a passing fault.
    EXPECT_EQ(stored, token);
    EXPECT_EQ(b->token, token);

    // Back up, but the session was revoked: a 401 deletes it for good.
    ServerProcess again({}, data);
    ASSERT_TRUE(again.running());
    // Logged out by a direct request, so that the vault still holds the token and the next client
    // has to learn of it from the server.
    ASSERT_EQ(again.post("/api/auth/logout", {}, token).status, 200);
    auto c = fresh();
    // fresh() fills in the address of the stopped server, so it is replaced with that of the new
    // one.
    c->base = again.base();
    restore(*c);
    EXPECT_FALSE(c->signed_in());
    EXPECT_TRUE(c->token.isEmpty());
    EXPECT_TRUE(stored.isEmpty());

    // Nothing stored: nothing is sent.
    auto d = fresh();
    restore(*d);
    EXPECT_FALSE(d->signed_in());
}

TEST(AuthClientTransport, AnswersThatAreNotAnAccountObjectAreUnavailable)
{
    const QByteArray html = "<html><body>Bad gateway</body></html>";
    QList<QByteArray> responses = {
        "HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(html.size()) +
            "\r\n\r\n" + html,
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]",
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 70010\r\n\r\n{\"a\":\"" +
            QByteArray(70000, 'a') + "\"}",
    };
    // The body is an empty object, which has the right form, so here it is the redirect status
    // that makes the answer unavailable. The client must not go on to the Location.
    for (int code : {301, 302, 303, 307, 308})
        responses.append("HTTP/1.1 " + QByteArray::number(code) + " Moved\r\nLocation: http://127.0.0.1:1/api/me\r\n"
                         "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    for (const QByteArray &response : responses) {
        CannedHttp peer(response);
        AuthClient client;
        client.base = peer.base();
        const nlohmann::json r = await([&](auto done) { client.request("/api/me", done); });
        // The start of the response names the failing case.
        EXPECT_EQ(r, AuthClient::failure()) << response.left(40).toStdString();
    }
}

TEST(AuthClientTransport, ASlowAnswerEndsAtTheTimeOut)
{
    // An empty response: the peer says nothing, and the client's own time limit has to end the
    // wait.
    CannedHttp silent{QByteArray()};
    AuthClient client;
    client.base = silent.base();
    client.timeout_ms = 300;
    // The capture must begin before the request and be taken before the checks, so that the log
    // line falls inside it.
    testing::internal::CaptureStdout();
    const nlohmann::json r = await([&](auto done) { client.request("/api/me", done); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, AuthClient::failure());
    EXPECT_NE(log.find("AUTH transport: /api/me result=1003"), std::string::npos) << log;
}

TEST(AuthClientTransport, LogsCarryOnlyPathStatusAndCleanedCode)
{
    // In the raw string \n is a JSON escape, so the parsed code holds a real line break, which
    // could start a false line in the log if written as it is.
    const QByteArray body = R"({"code":"bad\ncode-Ünï 1;DROP","extra":"secret"})";
    CannedHttp peer("HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
    AuthClient client;
    client.base = peer.base();
    client.token = "tok-0123456789";
    testing::internal::CaptureStdout();
    const nlohmann::json r =
        await([&](auto done) { client.request("/api/auth/login", {{"email", "a@b.ru"}, {"password", "hunter22"}}, done); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r["status"], 400);
    EXPECT_EQ(r["code"], "bad\ncode-Ünï 1;DROP");   // the page gets it unchanged
    // The log keeps capitals, digits and the hyphen of the code: from the text above that leaves
    // -, 1 and DROP. Comparing the whole output also shows that the password, the token and the
    // extra field are not in it.
    EXPECT_EQ(log, "AUTH response: /api/auth/login status=400 code=-1DROP\n");
    EXPECT_TRUE(peer.last_request.contains("Authorization: Bearer tok-0123456789"));
    EXPECT_TRUE(peer.last_request.contains("Content-Type: application/json"));
}

TEST(AuthClientTransport, SecretsNeverTravelInClearOffThisMachine)
{
    AuthClient client;
    // An address set aside for documentation, on plain http and not on loopback.
    client.base = QStringLiteral("http://192.0.2.10:8080");
    client.token = "tok";
    testing::internal::CaptureStdout();
    const nlohmann::json r = await([&](auto done) { client.request("/api/me", done); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, AuthClient::failure());
    // 1004 is the client's refusal to send and 1003 the time limit, so the number shows that it
    // did not simply wait in vain.
    EXPECT_EQ(log, "AUTH transport: /api/me result=1004\n");
    EXPECT_TRUE(AuthClient::BASE.startsWith("https://"));
    // Request paths begin with a slash and are appended to the base, so one at its end would be
    // doubled.
    EXPECT_FALSE(AuthClient::BASE.endsWith('/'));
}

} // namespace
