// The e-mail flows of the account page: the form's submit, the six-digit code dialog,
// the consent document and the end of every attempt. Each continuation holds the page's
// controls only through QPointers: a page switch may free them while a request is out,
// and `busy` is cleared whatever came back.
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/account_form_rules.h"
#include "online/auth_client.h"
#include "online/consent_protocol.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

using json = nlohmann::json;

namespace {

// Replaces a 200 answer that lacks a challenge id. Its 503 makes _finish_login report a failure
// instead of treating that 200 as a completed sign-in.
json unavailable()
{
    return {{"status", 503}, {"code", "ID-UNAVAILABLE"}};
}

// A line edit whose centred placeholder stays while it has the focus: Qt hides a
// centred placeholder in a focused field, and this one opens focused.
class CodeField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        // The base class has already painted the field, including the placeholder when there is no
        // focus. Painting here only in the focused, empty case keeps the text from being drawn
        // twice.
        if (!text().isEmpty() || placeholderText().isEmpty() || !hasFocus())
            return;
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect field = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        QPainter p(this);
        QColor ink = palette().color(QPalette::PlaceholderText);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(field.marginsRemoved(textMargins()), int(alignment()), placeholderText());
    }
};

} // namespace

// Checks the form, then takes one of two ways to a result. A login is sent at once and needs a
// code only if the server asks for one; register and reset begin with the code request. The busy
// flag spans both requests, so a second submit does nothing until the attempt has answered.
void Main::_submit_auth(QLineEdit *email, QLineEdit *password, QLineEdit *repeat, QCheckBox *consent,
                        QPushButton *submit, const QString &action)
{
    if (!auth || auth->busy || !email || !password)
        return;
    const QString address = email->text().trimmed();
    const QString typed = password->text();
    // A missing field becomes nullopt, which keeps "this form has no repeat field" apart from "the
    // repeat field is empty"; the same goes for the consent box.
    const std::optional<QString> again = repeat ? std::optional<QString>(repeat->text()) : std::nullopt;
    const std::optional<bool> ticked = consent ? std::optional<bool>(consent->isChecked()) : std::nullopt;
    const QString problem = AccountFormRules::check(address, typed, again, ticked, action);
    if (!problem.isEmpty()) {
        _auth_notice(problem);
        return;
    }
    // Set only after the check has passed, so a rejected form returns above with nothing to undo.
    auth->busy = true;
    if (submit)
        submit->setEnabled(false);
    // Kept in a member because the code dialog sends the same address and password again, after
    // the form's fields have been cleared.
    auth_credentials = {{"email", address.toStdString()}, {"password", typed.toStdString()}};
    if (action == QLatin1String("register"))
        auth_credentials["consent"] = Consent::object();

    QPointer<Main> self(this);
    QPointer<QPushButton> submit_p(submit);
    QPointer<QLineEdit> password_p(password), repeat_p(repeat);
    // Whatever the outcome: the guard drops, the button comes back, the typed passwords go.
    const auto finally = [self, submit_p, password_p, repeat_p] {
        if (self && self->auth)
            self->auth->busy = false;
        if (submit_p)
            submit_p->setEnabled(true);
        if (password_p)
            password_p->clear();
        if (repeat_p)
            repeat_p->clear();
    };
    // Serves as the callback of a login and is also called directly for the other actions. Each
    // path through it runs finally once: here when the attempt is over, or in the inner callback
    // when a code is requested.
    const auto answered = [self, action, finally](const json &result) {
        if (!self || !self->auth)
            return finally();
        const QString code = AccountFormRules::text_of(result, "code");
        if (code != QLatin1String("AUTH-VERIFY") && code != QLatin1String("NEED-CODE")) {
            // The attempt is over, so the password is dropped from memory. The guard is released
            // before _finish_login, which may switch the page.
            self->auth_credentials = json::object();
            finally();
            return self->_finish_login(result);
        }
        // A login that needs a code asks for it with the purpose "verify"; register and reset use
        // their own action name.
        const bool login = action == QLatin1String("login");
        json ask = {{"email", self->auth_credentials.value("email", "")},
                    {"purpose", login ? "verify" : action.toStdString()}};
        if (action == QLatin1String("register"))
            ask["consent"] = Consent::object();
        self->auth->request(QStringLiteral("/api/auth/code"), ask, [self, action, finally](const json &answer) {
            finally();
            if (!self)
                return;
            const QString challenge = AccountFormRules::text_of(answer, "challengeId");
            // Only this way out keeps the credentials, as the dialog still needs them. The others
            // empty them before the failure is shown.
            if (AccountFormRules::status_of(answer) == 200 && !challenge.isEmpty())
                return self->_code_dialog(self->auth_credentials, action, challenge);
            self->auth_credentials = json::object();
            self->_finish_login(AccountFormRules::status_of(answer) == 200 ? unavailable() : answer);
        });
    };
    if (action == QLatin1String("login"))
        auth->login(auth_credentials, action, answered);
    else
        // A new password is only sent together with a code from the letter.
        answered({{"status", 403}, {"code", "NEED-CODE"}});
}

void Main::_code_dialog(const json &credentials, const QString &action, const QString &challenge_id)
{
    // _submit_auth passes this very member. The json assignment takes its argument by value, so
    // the contents survive being assigned to themselves.
    auth_credentials = credentials;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("AuthCodeDialog"));
    dialog->title = QStringLiteral("Код из письма");
    dialog->dialog_text = QStringLiteral("Введите 6 цифр. Код действует 10 минут.");
    // The dialog has to outlive a press of OK, because a refused code returns the user to it. The
    // handlers below dispose of it themselves.
    dialog->dialog_hide_on_ok = false;
    auto *input = new CodeField(dialog);
    input->setObjectName(QStringLiteral("AuthCode"));
    input->setMaxLength(6);
    input->setPlaceholderText(QStringLiteral("000000"));
    // Only a hint for on-screen keyboards; letters can still be typed, so the code is checked
    // again on confirmation.
    input->setInputMethodHints(Qt::ImhDigitsOnly);
    input->setFont(Fonts::FONT(18));
    input->setAlignment(Qt::AlignCenter);
    auto *status = new QLabel(dialog);
    status->setObjectName(QStringLiteral("AuthCodeStatus"));
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    status->setFont(Fonts::FONT(13));
    dialog->set_ok_button_text(QStringLiteral("Подтвердить"));
    dialog->set_cancel_button_text(QStringLiteral("Отмена"));

    QPointer<Main> self(this);
    QPointer<Modal> dialog_p(dialog);
    QPointer<QLineEdit> input_p(input);
    QPointer<QLabel> status_p(status);
    connect(dialog, &Modal::confirmed, this, [self, dialog_p, input_p, status_p, action, challenge_id] {
        // The busy test also stops a second confirmation while the first is still being answered.
        if (!self || !self->auth || self->auth->busy || !dialog_p || !input_p)
            return;
        const QString code = input_p->text();
        if (!AccountFormRules::code_valid(code)) {
            if (status_p)
                status_p->setText(QStringLiteral("Введите шестизначный код."));
            return;
        }
        self->auth->busy = true;
        dialog_p->accept->setEnabled(false);
        // Cancel is blocked too, since its handler empties the credentials that another try would
        // need.
        dialog_p->cancel->setEnabled(false);
        // The login is repeated with the same fields plus these two; for register the consent
        // object is still among them.
        self->auth_credentials["challengeId"] = challenge_id.toStdString();
        self->auth_credentials["code"] = code.toStdString();
        self->auth->login(self->auth_credentials, action, [self, dialog_p, input_p, status_p](const json &result) {
            if (!self)
                return;
            if (self->auth)
                self->auth->busy = false;
            // A refused code leaves the dialog for another try with the same letter.
            if (AccountFormRules::text_of(result, "code") == QLatin1String("AUTH-CODE") && dialog_p) {
                // Only the code goes. Address, password and challenge id stay, so the next try
                // differs from this one in the code alone.
                self->auth_credentials.erase("code");
                if (input_p)
                    input_p->clear();
                if (status_p)
                    status_p->setText(QStringLiteral("Код неверен или истёк. Проверьте код. Для нового письма "
                                                     "отмените и повторите вход через минуту."));
                dialog_p->accept->setEnabled(true);
                dialog_p->cancel->setEnabled(true);
                return;
            }
            // Success and every other failure end the attempt here: the password is dropped and
            // the dialog closed before the result is shown.
            self->auth_credentials = json::object();
            if (dialog_p)
                dialog_p->dispose();
            self->_finish_login(result);
        });
    });
    connect(dialog, &Modal::canceled, this, [self, dialog_p] {
        if (self)
            self->auth_credentials = json::object();
        if (dialog_p)
            dialog_p->dispose();
    });
    dialog->popup_centered();
    input->setFocus(Qt::OtherFocusReason);
}

void Main::_show_consent()
{
    // Opened from the form and from the Yandex dialog; one copy is enough.
    if (Modal::find(this, QStringLiteral("ConsentDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("ConsentDialog"));
    dialog->title = Consent::DOCUMENT().title;
    dialog->dialog_text = Consent::display_text();
    dialog->confirmation = false;
    // Both ways out merely close the document. Reading it records nothing; the consent itself is
    // the checkbox on the form.
    connect(dialog, &Modal::confirmed, dialog, &Modal::dispose);
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}

// Common end of the attempts. A failure shows its text and stays on the page, leaving
// settings_auth_return set, so a later success still leads back to the settings.
void Main::_finish_login(const json &result)
{
    if (AccountFormRules::status_of(result) != 200) {
        _auth_notice(AccountFormRules::failure_text(result));
        return;
    }
    // The flag is read before it is cleared and counts for one sign-in only; the next one goes to
    // the games unless it is set again.
    const QString page = settings_auth_return ? QStringLiteral("settings_account") : QStringLiteral("games");
    settings_auth_return = false;
    _show_page(page);
    // Anything but a boolean true counts as not saved. The type test comes before get, which would
    // throw on a string or null. A bare {"status": 200} therefore signs in and shows this notice.
    if (!(result.contains("saved") && result["saved"].is_boolean() && result["saved"].get<bool>()))
        _auth_notice(QStringLiteral("Вход выполнен. Сессия доступна до закрытия приложения: защищённое сохранение "
                                    "на этом устройстве недоступно."));
}
