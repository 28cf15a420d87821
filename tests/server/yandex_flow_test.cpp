// Yandex sign-in against a fake provider on loopback.
#include "support/fake_yandex.h"
#include "server_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each call rewrites the same file. Its directory is a function static that lasts until the
// program exits, so a server given this path can still read it after the call returns.
QString secret_file()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("yandex-secret");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("client-secret\n");
    return path;
}

// Shared by all the tests in this program, so accepted codes and token_calls carry over from one
// test to the next. That is why each test sets up codes of its own and compares call counts
// against a baseline.
FakeYandex &provider()
{
    static FakeYandex fake;
    return fake;
}

class YandexTest : public ServerTest {
protected:
    // provider() is first built inside this argument list, because its port has to be known before
    // the server is told the token and info addresses. The authorize address is only compared as
    // text by these tests.
    YandexTest()
        : ServerTest({"--yandex-client-id=nufa-client", "--yandex-secret-file=" + secret_file(),
                      "--yandex-authorize-url=https://oauth.yandex.ru/authorize",
                      "--yandex-token-url=" + provider().url("/token"), "--yandex-info-url=" + provider().url("/info")})
    {
    }
    // An answer without a flowId gives an empty string. The status is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::string start()
    {
        const Answer a = post("/api/auth/yandex/start", {{"consent", Consent::object()}});
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body.value("flowId", "");
    }
    Answer finish(const std::string &flow, const std::string &oauth, const nlohmann::json &extra = {})
    {
        nlohmann::json body = {{"flowId", flow}, {"oauthCode", oauth}};
        // The default extra is a JSON null, not an empty object, and update() throws on anything
        // but an object.
        if (extra.is_object())
            body.update(extra);
        return post("/api/auth/yandex/finish", body);
    }
};

TEST_F(YandexTest, StartGivesTheAuthorizationAddressOfItsFlow)
{
    const Answer a = post("/api/auth/yandex/start", {{"consent", Consent::object()}});
    ASSERT_EQ(a.status, 200);
    const std::string url = a.body["url"];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(url.rfind("https://oauth.yandex.ru/authorize?", 0), 0u) << url;
    EXPECT_NE(url.find("client_id=nufa-client"), std::string::npos);
    EXPECT_NE(url.find("state=" + a.body["flowId"].get<std::string>()), std::string::npos);
    EXPECT_EQ(code_of(post("/api/auth/yandex/start", {})), "CONSENT-REQUIRED");
}

TEST_F(YandexTest, ANewYandexUserGetsAnAccountAndTheFlowIsUsedOnce)
{
    provider().accept("code-new", "ya-1", "New.User@yandex.ru");
    const std::string flow = start();
    const Answer a = finish(flow, "code-new");
    ASSERT_EQ(a.status, 200) << a.body.dump();
    EXPECT_EQ(a.body["email"], "new.user@yandex.ru");
    EXPECT_EQ(post("/api/me", {}, token_of(a)).status, 200);
    // The provider still knows this code, so the refusal comes from the used flow alone.
    EXPECT_EQ(code_of(finish(flow, "code-new")), "AUTH-OAUTH");
    // A later flow signs the same Yandex user into the same account.
    const Answer again = finish(start(), "code-new");
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body["userId"], a.body["userId"]);
}

TEST_F(YandexTest, RefusedCodesUnknownAndExpiredFlows)
{
    EXPECT_EQ(code_of(finish(start(), "not-a-code")), "AUTH-OAUTH");
    // Here the flow is the unknown part. The empty code below is refused as bad input, with a
    // different answer.
    EXPECT_EQ(code_of(finish("0123", "x")), "AUTH-OAUTH");
    EXPECT_EQ(code_of(finish(start(), "")), "INPUT-INVALID");
    provider().accept("code-late", "ya-late", "late@yandex.ru");
    const std::string flow = start();
    // The flow has to be started before this jump. Its code is good at the provider, so only the
    // age of the flow explains the refusal.
    server.advance_clock(601);
    EXPECT_EQ(code_of(finish(flow, "code-late")), "AUTH-OAUTH");
}

TEST_F(YandexTest, AnExistingAddressIsConfirmedByCodeBeforeItIsLinked)
{
    ASSERT_EQ(register_account("owner@example.ru", "owner password").status, 200);
    provider().accept("code-owner", "ya-owner", "owner@example.ru");
    const std::string flow = start();
    const int calls = provider().token_calls;
    const Answer verify = finish(flow, "code-owner");
    EXPECT_EQ(verify.status, 403);
    EXPECT_EQ(code_of(verify), "AUTH-YANDEX-VERIFY");
    EXPECT_EQ(verify.body["email"], "owner@example.ru");
    // The flow started above has to survive this jump, since the linking at the end still uses it.
    server.advance_clock(61);
    ASSERT_EQ(post("/api/auth/code", {{"email", "owner@example.ru"}, {"purpose", "yandex"}}).status, 200);
    const auto [digits, challenge] = server.letter("owner@example.ru");
    // The guess must differ from the real digits: it is 000000 unless that is the code in the
    // letter, and then 000001.
    EXPECT_EQ(code_of(finish(flow, "code-owner", {{"challengeId", challenge.toStdString()},
                                                  {"code", digits == "000000" ? "000001" : "000000"}})),
              "AUTH-CODE");
    // Right digits do not help with another Yandex code: the flow keeps to the one it was first
    // finished with. Neither refusal uses up the flow or the challenge, as the next call succeeds
    // with both.
    EXPECT_EQ(code_of(finish(flow, "other-code", {{"challengeId", challenge.toStdString()}, {"code", digits.toStdString()}})),
              "AUTH-OAUTH");
    const Answer linked =
        finish(flow, "code-owner", {{"challengeId", challenge.toStdString()}, {"code", digits.toStdString()}});
    ASSERT_EQ(linked.status, 200) << linked.body.dump();
    EXPECT_EQ(linked.body["email"], "owner@example.ru");
    EXPECT_EQ(provider().token_calls, calls + 1);   // the Yandex code was exchanged once
    // A different Yandex ID with the same address finds the account linked already.
    provider().accept("code-intruder", "ya-other", "owner@example.ru");
    const Answer other = finish(start(), "code-intruder");
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(code_of(other), "AUTH-YANDEX-LINKED");
}

TEST(YandexUnavailable, WithoutConfigurationOrProviderTheServiceIsUnavailable)
{
    ServerProcess plain;
    ASSERT_TRUE(plain.running());
    EXPECT_EQ(plain.post("/api/auth/yandex/start", {{"consent", Consent::object()}}).body.value("code", ""), "ID-UNAVAILABLE");
    // The provider addresses point at port 1, where no server is expected, so this server is
    // configured but its exchange cannot connect.
    ServerProcess down({"--yandex-client-id=c", "--yandex-secret-file=" + secret_file(),
                        "--yandex-token-url=http://127.0.0.1:1/token", "--yandex-info-url=http://127.0.0.1:1/info"});
    ASSERT_TRUE(down.running());
    const auto start = down.post("/api/auth/yandex/start", {{"consent", Consent::object()}});
    const auto a = down.post("/api/auth/yandex/finish", {{"flowId", start.body.value("flowId", "")}, {"oauthCode", "x"}});
    EXPECT_EQ(a.status, 503);
    EXPECT_EQ(a.body.value("code", ""), "ID-UNAVAILABLE");
}

} // namespace
