// The Yandex sign-in of the account page against the real server and a stand-in for
// Yandex's token and information endpoints; the browser is a recorder.
#include "account_page_fixture.h"
#include "online/consent_protocol.h"
#include "support/fake_yandex.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString secret_file()
{
    // Static, so the directory is not deleted when this returns and the path stays good for the
    // rest of the run.
    static QTemporaryDir dir;
    const QString path = dir.filePath("yandex-secret");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("client-secret\n");
    return path;
}

FakeYandex &provider()
{
    // Made on first use, which comes while a fixture's constructor arguments are built, because
    // they already need its addresses.
    static FakeYandex fake;
    return fake;
}

QStringList yandex_arguments(const QString &authorize)
{
    return {"--yandex-client-id=nufa-client", "--yandex-secret-file=" + secret_file(),
            "--yandex-authorize-url=" + authorize, "--yandex-token-url=" + provider().url("/token"),
            "--yandex-info-url=" + provider().url("/info")};
}

class YandexPageTest : public AccountPageTest {
protected:
    YandexPageTest() : AccountPageTest(yandex_arguments("https://oauth.yandex.ru/authorize")) {}

    // The Yandex button, then consent; waits for the start's answer.
    void start()
    {
        // A failed ASSERT here leaves only this helper; the calling test carries on with its next
        // line.
        find<QPushButton>("AuthYandex")->click();
        Modal *consent = dialog("YandexConsentDialog");
        ASSERT_NE(consent, nullptr);
        consent->accept->click();
        ASSERT_TRUE(settled());
    }

    void enter_yandex_code(const QString &code)
    {
        // The dialog exists only after a successful start(), so that has to come first. The text
        // goes in untrimmed.
        Modal *d = dialog("YandexCodeDialog");
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit *>("YandexCode")->setText(code);
        d->accept->click();
        ASSERT_TRUE(settled());
    }
};

class ForeignAuthorizePageTest : public AccountPageTest {
protected:
    // This host begins with the genuine one's full name, so a comparison that stopped at that name
    // would accept it.
    ForeignAuthorizePageTest() : AccountPageTest(yandex_arguments("https://oauth.yandex.ru.evil.example/authorize")) {}
};

TEST_F(YandexPageTest, ANewYandexUserSignsInThroughTheBrowser)
{
    provider().accept("page-code-new", "ya-page-1", "page.new@yandex.ru");
    // Cancelling the consent sends nothing.
    find<QPushButton>("AuthYandex")->click();
    dialog("YandexConsentDialog")->cancel->click();
    EXPECT_TRUE(paths().isEmpty());
    close_dialogs();

    start();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith("https://oauth.yandex.ru/authorize?")) << opened[0].toStdString();
    ASSERT_NE(dialog("YandexCodeDialog"), nullptr);
    // An empty code does nothing.
    enter_yandex_code("   ");
    // Still only the start request: blanks count as empty, and the dialog stays open for the next
    // entry.
    EXPECT_EQ(paths(), QStringList{"/api/auth/yandex/start"});
    enter_yandex_code("  page-code-new  ");
    EXPECT_EQ(paths().last(), "/api/auth/yandex/finish");
    EXPECT_EQ(m.current_page, "games");
    EXPECT_EQ(m.auth->profile["email"], "page.new@yandex.ru");
    EXPECT_EQ(dialog("YandexCodeDialog"), nullptr);
    // Nothing of the flow is kept once it has succeeded.
    EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
}

TEST_F(YandexPageTest, AnAddressWithAnAccountIsConfirmedByAnEmailCode)
{
    // The account is made straight through the server, so the page's own request list holds only
    // the Yandex flow.
    ASSERT_EQ(server.post("/api/auth/code", {{"email", "both@yandex.ru"}, {"purpose", "register"},
                                              {"consent", Consent::object()}}).status, 200);
    const auto [code, challenge] = server.letter("both@yandex.ru");
    ASSERT_EQ(server.post("/api/auth/register", {{"email", "both@yandex.ru"}, {"password", "both pass"},
                                                  {"consent", Consent::object()}, {"challengeId", challenge.toStdString()},
                                                  {"code", code.toStdString()}}).status, 200);
    server.advance_clock(61);
    provider().accept("page-code-both", "ya-page-2", "both@yandex.ru");
    start();
    enter_yandex_code("page-code-both");
    // The Yandex dialog is done; the e-mail code finishes the same flow.
    EXPECT_EQ(dialog("YandexCodeDialog"), nullptr);
    ASSERT_NE(dialog("AuthCodeDialog"), nullptr);
    // The flow's id must survive the change of dialogs, since the e-mail code is sent for that
    // same flow.
    EXPECT_EQ(m.auth_credentials["flowId"].is_string(), true);
    enter_code(server.letter("both@yandex.ru").first);
    // The e-mail code goes to the Yandex finish address, not to the one for ordinary codes.
    EXPECT_EQ(paths().last(), "/api/auth/yandex/finish");
    EXPECT_EQ(m.current_page, "games");
    EXPECT_EQ(m.auth->profile["email"], "both@yandex.ru");
}

TEST_F(YandexPageTest, ARefusedYandexCodeAndAFailingBrowserEndTheAttempt)
{
    start();
    enter_yandex_code("not-a-code");
    EXPECT_EQ(notice(), "Код Яндекса не принят или истёк. Начните вход через Яндекс заново.");
    EXPECT_EQ(dialog("YandexCodeDialog"), nullptr);
    EXPECT_EQ(m.current_page, "account");
    close_dialogs();

    browser_works = false;
    // The start request itself still succeeds; only opening the browser fails, so no code dialog
    // may follow.
    start();
    EXPECT_EQ(notice(), "Не удалось открыть браузер. Проверьте браузер по умолчанию и повторите вход.");
    EXPECT_EQ(dialog("YandexCodeDialog"), nullptr);
    close_dialogs();

    // While another attempt is out the Yandex button does nothing.
    m.auth->busy = true;
    // Clicked directly because start() would fail when no consent dialog appears.
    find<QPushButton>("AuthYandex")->click();
    EXPECT_EQ(dialog("YandexConsentDialog"), nullptr);
    m.auth->busy = false;
}

TEST_F(ForeignAuthorizePageTest, AStartAnswerThatIsNotYandexsNeverOpensTheBrowser)
{
    find<QPushButton>("AuthYandex")->click();
    dialog("YandexConsentDialog")->accept->click();
    ASSERT_TRUE(settled());
    // The server did answer the start, so it is the page that turns the address down.
    EXPECT_EQ(paths(), QStringList{"/api/auth/yandex/start"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(notice(), "Получен некорректный ответ. Попробуйте войти заново.");
    EXPECT_EQ(dialog("YandexCodeDialog"), nullptr);
}

} // namespace
