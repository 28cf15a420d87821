// The account page's e-mail flows, offscreen against the real server.
#include "account_page_fixture.h"
#include "support/canned_http.h"
#include "online/consent_protocol.h"

#include <QLabel>

namespace {

const QString kWrongCode = "Код неверен или истёк. Проверьте код. Для нового письма отмените и повторите вход через минуту.";
const QString kLength = "Пароль должен содержать от 6 до 128 символов.";

// A code of six digits beginning with a zero that is not the letter's code.
QString wrong_code_with_zero(const QString &real)
{
    return real == QLatin1String("000000") ? QStringLiteral("011111") : QStringLiteral("000000");
}

TEST_F(AccountPageTest, RegistrationAsksForACodeFirstAndRefusesMalformedCodes)
{
    show_form(true, false);
    ASSERT_NE(find<QCheckBox>("AuthConsent"), nullptr);
    // The spaces around the address test the trimming, and the password has exactly six
    // characters, the least allowed, one of them a space.
    fill(" new@example.ru ", "six ch", "six ch", true);
    submit();
    // The account is not created yet: the first request merely asks for a letter.
    EXPECT_EQ(paths(), QStringList{"/api/auth/code"});
    ASSERT_NE(dialog("AuthCodeDialog"), nullptr);
    // The typed passwords are gone from the form; the address stays.
    EXPECT_EQ(find<QLineEdit>("AuthPassword")->text(), "");
    EXPECT_EQ(find<QLineEdit>("AuthRepeat")->text(), "");
    EXPECT_EQ(find<QLineEdit>("AuthEmail")->text(), " new@example.ru ");
    // Trimmed in the pending attempt, while the field above still shows the address as typed.
    EXPECT_EQ(m.auth_credentials["email"], "new@example.ru");
    EXPECT_EQ(m.auth_credentials["consent"], Consent::object());

    // Codes that are not six ASCII digits are refused in the dialog and never sent.
    for (const QString &bad : {QStringLiteral("12345"), QStringLiteral("+12345"), QStringLiteral("-12345"),
                               QString::fromUtf8("١٢٣٤٥٦")}) {
        // enter_code returns at once for these, because without a request the client is not busy.
        enter_code(bad);
        EXPECT_EQ(code_status(), "Введите шестизначный код.") << bad.toStdString();
    }
    // Still the single request from before, so none of the four codes reached the server.
    EXPECT_EQ(paths(), QStringList{"/api/auth/code"});

    // A leading zero is sent as typed; a wrong code keeps the dialog for another try.
    const auto [code, challenge] = server.letter("new@example.ru");
    const QString wrong = wrong_code_with_zero(code);
    Modal *d = dialog("AuthCodeDialog");
    // Done by hand and not through enter_code, which would wait for the answer: the checks below
    // look at the dialog while the request is still out.
    d->findChild<QLineEdit *>("AuthCode")->setText(wrong);
    d->accept->click();
    EXPECT_TRUE(m.auth->busy);
    // Both buttons are locked until the answer arrives, so the code can be neither sent twice nor
    // cancelled midway.
    EXPECT_FALSE(d->accept->isEnabled());
    EXPECT_FALSE(d->cancel->isEnabled());
    EXPECT_EQ(QString::fromStdString(m.auth_credentials["code"]), wrong);
    EXPECT_EQ(QString::fromStdString(m.auth_credentials["challengeId"]), challenge);
    ASSERT_TRUE(settled());
    // The extra parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(paths(), (QStringList{"/api/auth/code", "/api/auth/register"}));
    // The same pointer as before: the dialog stayed open and was not replaced by a new one.
    EXPECT_EQ(dialog("AuthCodeDialog"), d);
    EXPECT_EQ(code_status(), kWrongCode);
    EXPECT_TRUE(d->accept->isEnabled());
    EXPECT_TRUE(d->cancel->isEnabled());
    // The refused code leaves the pending attempt, which the next try then completes.
    EXPECT_FALSE(m.auth_credentials.contains("code"));

    enter_code(code);
    EXPECT_EQ(m.current_page, "games");
    EXPECT_EQ(m.auth->profile["email"], "new@example.ru");
    EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
    EXPECT_EQ(dialog("AuthCodeDialog"), nullptr);
    EXPECT_EQ(notice(), "");   // the vault kept the session
    // MemoryVault writes into this string, so equality shows that the session was saved.
    EXPECT_EQ(stored, m.auth->token);
}

TEST_F(AccountPageTest, SignInGoesToLoginFirstAndAsksForACodeOnlyWhenTheServerDoes)
{
    // The account is made by talking to the server directly, which leaves the window signed out
    // and its form untouched.
    ASSERT_EQ(server.post("/api/auth/code", {{"email", "old@example.ru"}, {"purpose", "register"},
                                              {"consent", Consent::object()}}).status, 200);
    const auto [reg_code, reg_challenge] = server.letter("old@example.ru");
    ASSERT_EQ(server.post("/api/auth/register", {{"email", "old@example.ru"}, {"password", "right pass"},
                                                  {"consent", Consent::object()}, {"challengeId", reg_challenge.toStdString()},
                                                  {"code", reg_code.toStdString()}}).status, 200);
    server.advance_clock(61);   // one letter a minute per address
    // The requests above are in the server's output too, so later checks look at what follows this
    // count.
    const int before = paths().size();

    // A sign-in measures no length: five characters are sent and refused by the server.
    for (int i = 0; i < 3; ++i) {
        fill("old@example.ru", "short");
        submit();
        EXPECT_EQ(notice(), "Неверная почта или пароль.");
        EXPECT_EQ(find<QLineEdit>("AuthPassword")->text(), "");
        EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
        // Closed in every pass, or the next notice check could be met by the old dialog.
        close_dialogs();
    }
    // After three wrong passwords the right one needs a code from the letter.
    fill("old@example.ru", "right pass");
    submit();
    ASSERT_NE(dialog("AuthCodeDialog"), nullptr);
    // The fourth login carries the right password and is answered with a demand for a code, which
    // the page follows by asking for the letter.
    EXPECT_EQ(paths().mid(before), (QStringList{"/api/auth/login", "/api/auth/login", "/api/auth/login",
                                                "/api/auth/login", "/api/auth/code"}));
    enter_code(server.letter("old@example.ru").first);
    EXPECT_EQ(m.current_page, "games");
    EXPECT_TRUE(m.auth->signed_in());
    // The code goes out with another login request, not through a separate path.
    EXPECT_EQ(paths().last(), "/api/auth/login");
}

TEST_F(AccountPageTest, NewPasswordsOfSixTo128CharactersGoOnToTheCode)
{
    const struct {
        bool register_mode;
        int length;
        bool accepted;
    } cases[] = {{true, 5, false}, {true, 6, true}, {true, 128, true}, {true, 129, false},
                 {false, 5, false}, {false, 6, true}, {false, 128, true}, {false, 129, false}};
    int n = 0;
    for (const auto &c : cases) {
        show_form(c.register_mode, !c.register_mode);
        // This letter takes two bytes in UTF-8, so the test tells characters from bytes: 128 of
        // them are 256 bytes and must pass, while 5 are 10 bytes and must fail.
        const QString password(c.length, QChar(u'я'));
        const int before = paths().size();
        // A separate address for each case, len0 to len7, avoids the limit of one letter a minute.
        // The reset cases name addresses without an account and still have to reach the code
        // dialog.
        fill(QStringLiteral("len%1@example.ru").arg(n++), password, password, true);
        submit();
        const QString what = QStringLiteral("%1 %2").arg(c.register_mode ? "register" : "reset").arg(c.length);
        EXPECT_EQ(dialog("AuthCodeDialog") != nullptr, c.accepted) << what.toStdString();
        EXPECT_EQ(notice(), c.accepted ? QString() : kLength) << what.toStdString();
        // Never the final request before a code.
        EXPECT_EQ(paths().mid(before), c.accepted ? QStringList{"/api/auth/code"} : QStringList{}) << what.toStdString();
        // Cancelling drops the attempt and sends nothing.
        if (Modal *d = dialog("AuthCodeDialog"))
            d->cancel->click();
        // Holds for the refused lengths as well, which must not leave an attempt behind.
        EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
        close_dialogs();
    }
}

TEST_F(AccountPageTest, FormChecksKeepWhatWasTyped)
{
    show_form(true, false);
    fill("a@example.ru", "secret1", "secret2", true);
    // Clicked directly, since a failed check sends nothing that submit would have to wait for.
    find<QPushButton>("AuthSubmit")->click();
    EXPECT_EQ(notice(), "Пароли не совпадают.");
    // A form that fails its own check keeps the password, whereas a sent one empties the field.
    EXPECT_EQ(find<QLineEdit>("AuthPassword")->text(), "secret1");
    close_dialogs();
    fill("a@example.ru", "secret1", "secret1", false);
    find<QPushButton>("AuthSubmit")->click();
    EXPECT_EQ(notice(), "Для регистрации прочитайте согласие и отметьте галочку.");
    close_dialogs();
    show_form(false, false);
    fill("   ", "secret1");
    find<QPushButton>("AuthSubmit")->click();
    EXPECT_EQ(notice(), "Введите почту и пароль.");
    // None of the three failed checks led to a request.
    EXPECT_TRUE(paths().isEmpty());
    // A submit while another attempt is out does nothing at all.
    close_dialogs();
    // Set by hand to imitate a running request. The empty password would normally raise a notice,
    // so silence shows that busy is looked at before the form.
    m.auth->busy = true;
    fill("a@example.ru", "");
    find<QPushButton>("AuthSubmit")->click();
    EXPECT_EQ(notice(), "");
    // No real request is out that would clear the flag.
    m.auth->busy = false;
}

TEST_F(AccountPageTest, ResetFromTheSettingsShowsTheFormToASignedInUserAndReturnsThere)
{
    // Registering first provides both the signed-in user and the old password that the reset
    // replaces.
    show_form(true, false);
    fill("reset@example.ru", "first pass", "first pass", true);
    submit();
    enter_code(server.letter("reset@example.ru").first);
    ASSERT_TRUE(m.auth->signed_in());

    // The settings' security page opens the reset form, not the signed-in view.
    m.settings_auth_return = true;
    show_form(false, true);
    EXPECT_NE(find<QWidget>("PageHeader"), nullptr);
    // The sign-out button belongs to the signed-in view, so its absence proves that the form was
    // built instead.
    EXPECT_EQ(find<QPushButton>("AuthLogout"), nullptr);
    ASSERT_NE(find<QLineEdit>("AuthRepeat"), nullptr);
    EXPECT_NE(find<QLabel>("AuthResetNote"), nullptr);
    // The registration has just used up this address's letter for the minute.
    server.advance_clock(61);
    fill("reset@example.ru", "second pass", "second pass");
    submit();
    enter_code(server.letter("reset@example.ru").first);
    EXPECT_EQ(paths().last(), "/api/auth/reset");
    EXPECT_EQ(m.current_page, "settings_account");
    EXPECT_FALSE(m.settings_auth_return);
    EXPECT_TRUE(m.reset_mode);   // a success leaves the modes alone
    // Asked of the server directly, to prove that the new password took effect there and not just
    // in the window.
    EXPECT_EQ(server.post("/api/auth/login", {{"email", "reset@example.ru"}, {"password", "second pass"}}).status, 200);
}

TEST_F(AccountPageTest, APageFreedMidRequestLeavesNothingBusy)
{
    fill("gone@example.ru", "whatever");
    find<QPushButton>("AuthSubmit")->click();
    ASSERT_TRUE(m.auth->busy);
    m._show_page(QStringLiteral("games"));
    // Carries out pending deleteLater calls now, so the old page's widgets are gone before the
    // answer comes in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(settled());
    // The answer still has to be reported although the form that asked is no longer there.
    EXPECT_EQ(notice(), "Неверная почта или пароль.");
    EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
    close_dialogs();

    // The same for a registration whose page goes while its code is asked for, and a
    // code dialog freed while its code is checked.
    show_form(true, false);
    fill("gone@example.ru", "new pass", "new pass", true);
    find<QPushButton>("AuthSubmit")->click();
    m._show_page(QStringLiteral("games"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(settled());
    // The code dialog opens over the games page, because it belongs to the window and not to the
    // freed form.
    Modal *d = dialog("AuthCodeDialog");
    ASSERT_NE(d, nullptr);
    d->findChild<QLineEdit *>("AuthCode")->setText(server.letter("gone@example.ru").first);
    d->accept->click();
    // The dialog goes while its code is being checked, and d must not be used after this. The
    // sign-in has to finish without it.
    d->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(m.auth->signed_in());
    EXPECT_EQ(m.current_page, "games");
    EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
}

TEST_F(AccountPageTest, WithoutAVaultTheSessionLastsUntilExitAndSigningOutShowsTheForm)
{
    // MemoryVault holds a pointer to this flag, so the change works on the vault already
    // installed: it now answers each operation with an empty text, having stored nothing.
    vault_works = false;
    show_form(true, false);
    fill("novault@example.ru", "some pass", "some pass", true);
    submit();
    enter_code(server.letter("novault@example.ru").first);
    EXPECT_EQ(m.current_page, "games");
    EXPECT_EQ(notice(), "Вход выполнен. Сессия доступна до закрытия приложения: защищённое сохранение на этом "
                        "устройстве недоступно.");
    close_dialogs();

    m._show_page(QStringLiteral("account"));
    ASSERT_NE(find<QPushButton>("AuthLogout"), nullptr);
    // The signed-in view has no address field, which is why its return below marks the end of
    // signing out.
    EXPECT_EQ(find<QLineEdit>("AuthEmail"), nullptr);
    find<QPushButton>("AuthLogout")->click();
    ASSERT_TRUE(until([this] { return find<QLineEdit>("AuthEmail") != nullptr; }));
    EXPECT_FALSE(m.auth->signed_in());
    EXPECT_EQ(notice(), "");   // the server confirmed
}

TEST_F(AccountPageTest, SigningOutWhileTheServerIsDownSaysSo)
{
    show_form(true, false);
    fill("down@example.ru", "some pass", "some pass", true);
    submit();
    enter_code(server.letter("down@example.ru").first);
    m._show_page(QStringLiteral("account"));
    // Stopped after the sign-in, so that the sign-out is the first request to go unanswered.
    server.stop();
    find<QPushButton>("AuthLogout")->click();
    // Waits for the notice itself, as the window has to learn of the failed connection first.
    ASSERT_TRUE(until([this] { return !notice().isEmpty(); }));
    EXPECT_TRUE(notice().startsWith("Вы вышли на этом устройстве."));
    EXPECT_NE(find<QLineEdit>("AuthEmail"), nullptr);
    // The session on this device ends even though the server could not be told.
    EXPECT_FALSE(m.auth->signed_in());
}

// Runs without the fixture, because the real server does not give this answer on demand and a
// fixed reply has to stand in for it.
TEST(AccountPageCanned, ACodeAnswerWithoutAChallengeEndsTheEmailFlowAsUnavailable)
{
    // A success whose body is valid JSON of exactly 11 bytes but names no challenge, so there is
    // nothing a typed code could be checked against.
    CannedHttp canned("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}");
    Main m;
    m.auth = new AuthClient(&m);
    // The address is set before start, in the same order as in the fixture, so that requests go to
    // the canned reply.
    m.auth->base = canned.base();
    m.start({"--test"});
    m.register_mode = true;
    m._show_page(QStringLiteral("account"));
    m.content->findChild<QLineEdit *>("AuthEmail")->setText("c@example.ru");
    m.content->findChild<QLineEdit *>("AuthPassword")->setText("canned pass");
    m.content->findChild<QLineEdit *>("AuthRepeat")->setText("canned pass");
    m.content->findChild<QCheckBox *>("AuthConsent")->setChecked(true);
    m.content->findChild<QPushButton *>("AuthSubmit")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m.auth->busy, 10000);
    EXPECT_FALSE(m.auth->busy);
    EXPECT_TRUE(canned.last_request.startsWith("POST /api/auth/code "));
    EXPECT_EQ(Modal::find(&m, "AuthCodeDialog"), nullptr);
    // Asserted before first() is called, which needs a list that is not empty; it also rules out a
    // second dialog.
    ASSERT_EQ(Modal::group(&m).size(), 1);
    EXPECT_TRUE(Modal::group(&m).first()->dialog_text.endsWith("Код ошибки: ID-UNAVAILABLE."));
    EXPECT_EQ(m.auth_credentials, nlohmann::json::object());
}

} // namespace
