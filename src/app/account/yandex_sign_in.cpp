// Signing in with Yandex: consent first, then the server's start, the browser on
// Yandex's own page, and the code Yandex gives back. A Yandex account whose address
// already has an account here is confirmed with an e-mail code as well.
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/account_form_rules.h"
#include "online/auth_client.h"
#include "online/consent_protocol.h"

#include <QLineEdit>
#include <QPushButton>

using json = nlohmann::json;

namespace {

// Declared ahead because _start_yandex calls it before its definition further down.
void yandex_code_dialog(Main *h, const QString &flow_id);

} // namespace

void Main::_yandex_consent()
{
    // Besides a missing auth or a request under way, an open consent dialog stops the call, so a
    // second click does not stack another one. The object name set below is what this lookup
    // finds.
    if (!auth || auth->busy || Modal::find(this, QStringLiteral("YandexConsentDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("YandexConsentDialog"));
    dialog->title = QStringLiteral("Вход через Яндекс");
    dialog->dialog_text = QStringLiteral("Вход создаст общий аккаунт NuFa ID, если его ещё нет. Продолжая, вы даёте "
                                         "согласие на обработку данных аккаунта.");
    QPointer<Main> self(this);
    QPushButton *read = _auth_link(QStringLiteral("Прочитать согласие"), [self] {
        if (self)
            self->_show_consent();
    });
    read->setObjectName(QStringLiteral("YandexReadConsent"));
    // The dialog becomes the link's parent, so the link is destroyed together with it.
    read->setParent(dialog);
    dialog->set_ok_button_text(QStringLiteral("Даю согласие"));
    dialog->set_cancel_button_text(QStringLiteral("Отмена"));
    QPointer<Modal> dialog_p(dialog);
    connect(dialog, &Modal::confirmed, this, [self, dialog_p] {
        // The consent dialog goes first; _start_yandex then makes its own checks, since auth may
        // have become busy while the dialog stood open.
        if (dialog_p)
            dialog_p->dispose();
        if (self)
            self->_start_yandex();
    });
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}

// Sends the consent with the start request and expects a page url and a flowId back. The flowId is
// kept by the code dialog and goes back to the server beside the code the player pastes.
void Main::_start_yandex()
{
    if (!auth || auth->busy)
        return;
    // Held until the answer arrives. The callback clears it before looking at the answer, so none
    // of the early returns below leaves sign-in blocked.
    auth->busy = true;
    QPointer<Main> self(this);
    auth->request(QStringLiteral("/api/auth/yandex/start"), {{"consent", Consent::object()}}, [self](const json &answer) {
        if (!self || !self->auth)
            return;
        self->auth->busy = false;
        if (AccountFormRules::status_of(answer) != 200)
            return self->_finish_login(answer);
        // Only Yandex's own authorization page is opened: the browser is told nothing else.
        const QString flow = AccountFormRules::text_of(answer, "flowId");
        const bool flow_given = answer.contains("flowId") && answer["flowId"].is_string();
        // The contains() test has to come before answer["url"]: indexing a const json object with
        // an absent key is undefined in nlohmann::json. A flowId that is missing or not a string
        // ends here too, before the browser is opened.
        if (!answer.contains("url") || !AccountFormRules::yandex_url_valid(answer["url"]) || !flow_given)
            return self->_auth_notice(QStringLiteral("Получен некорректный ответ. Попробуйте войти заново."));
        // When the browser does not open, the code dialog is not shown either, as the player would
        // have no code to paste.
        if (!self->_open_url(AccountFormRules::text_of(answer, "url")))
            return self->_auth_notice(QStringLiteral("Не удалось открыть браузер. Проверьте браузер по умолчанию и "
                                                     "повторите вход."));
        yandex_code_dialog(self, flow);
    });
}

namespace {

// Asks for the pasted code and sends it with the flow id to yandex/finish. The answer either ends
// the login or asks for an e-mail check, in which case a second request fetches a challenge and
// _code_dialog takes over.
void yandex_code_dialog(Main *h, const QString &flow_id)
{
    auto *dialog = new Modal(h);
    dialog->setObjectName(QStringLiteral("YandexCodeDialog"));
    dialog->title = QStringLiteral("Код Яндекса");
    dialog->dialog_text = QStringLiteral("Разрешите вход в браузере и вставьте выданный Яндексом код. Поток действует "
                                         "10 минут.");
    // OK must not close the dialog by itself: an empty code returns early and leaves it open for
    // another try, and otherwise done() disposes of it.
    dialog->dialog_hide_on_ok = false;
    auto *input = new QLineEdit(dialog);
    input->setObjectName(QStringLiteral("YandexCode"));
    input->setPlaceholderText(QStringLiteral("Код из Яндекса"));
    input->setMaxLength(512);
    input->setFont(Fonts::FONT(15));
    dialog->set_ok_button_text(QStringLiteral("Войти"));
    dialog->set_cancel_button_text(QStringLiteral("Отмена"));

    QPointer<Main> self(h);
    QPointer<Modal> dialog_p(dialog);
    QPointer<QLineEdit> input_p(input);
    // flow_id is captured by value, because the reference parameter is gone by the time the button
    // is pressed.
    QObject::connect(dialog, &Modal::confirmed, h, [self, dialog_p, input_p, flow_id] {
        if (!self || !self->auth || self->auth->busy || !dialog_p || !input_p)
            return;
        const QString code = input_p->text().trimmed();
        if (code.isEmpty())
            return;
        self->auth->busy = true;
        // Both buttons stay off while the code is being checked, so it cannot be sent twice or
        // cancelled from here halfway.
        dialog_p->accept->setEnabled(false);
        dialog_p->cancel->setEnabled(false);
        // Kept on the window and not just in this handler, because the e-mail step passes the same
        // flow id and code to _code_dialog.
        self->auth_credentials = {{"flowId", flow_id.toStdString()}, {"oauthCode", code.toStdString()}};
        // The Yandex code is good once: whatever happens next, this dialog is done.
        const auto done = [self, dialog_p] {
            // Each path calls this once. On the e-mail path that is after the second answer, so
            // busy covers both requests without a gap.
            if (self && self->auth)
                self->auth->busy = false;
            if (dialog_p)
                dialog_p->dispose();
        };
        const QString action = QStringLiteral("yandex/finish");
        self->auth->login(self->auth_credentials, action, [self, done, action](const json &result) {
            if (!self || !self->auth)
                return done();
            const QString email = AccountFormRules::text_of(result, "email");
            // Only this code together with an address leads to the e-mail step. Any other answer,
            // success or failure, wipes the kept credentials and goes to _finish_login.
            if (AccountFormRules::text_of(result, "code") != QLatin1String("AUTH-YANDEX-VERIFY") || email.isEmpty()) {
                self->auth_credentials = json::object();
                done();
                return self->_finish_login(result);
            }
            self->auth->request(QStringLiteral("/api/auth/code"), {{"email", email.toStdString()}, {"purpose", "yandex"}},
                                [self, done, action](const json &answer) {
                                    done();
                                    if (!self)
                                        return;
                                    const QString challenge = AccountFormRules::text_of(answer, "challengeId");
                                    const bool given = answer.contains("challengeId") && answer["challengeId"].is_string();
                                    // The credentials survive on this branch alone, since the code
                                    // dialog still needs them.
                                    if (AccountFormRules::status_of(answer) == 200 && given)
                                        return self->_code_dialog(self->auth_credentials, action, challenge);
                                    self->auth_credentials = json::object();
                                    // A 200 without a string challengeId cannot continue, so it is
                                    // passed on as status 503 and _finish_login does not see it as
                                    // a success.
                                    self->_finish_login(AccountFormRules::status_of(answer) == 200
                                                            ? json{{"status", 503}}
                                                            : answer);
                                });
        });
    });
    QObject::connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
    input->setFocus(Qt::OtherFocusReason);
}

} // namespace
