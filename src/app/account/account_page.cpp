// The account page "account": the signed-in view, or the form for signing in,
// registering and resetting the password, with its links and the Yandex button.
#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/icon_art.h"
#include "app/ui/shell_widgets.h"
#include "online/account_form_rules.h"
#include "online/auth_client.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int kColumnWidth = 354;
constexpr int kAreaHeight = 640;

// Hands back the label it was given, so the call can stand inside addWidget.
QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString Main::legal_url(const QString &path)
{
    // The legal documents live beside the account service on the product's server.
    return AuthClient::BASE + path;
}

bool Main::_open_url(const QString &url)
{
    // When open_browser is set it replaces the desktop's handler completely, and its result is
    // returned as the outcome.
    if (open_browser)
        return open_browser(url);
    return QDesktopServices::openUrl(QUrl(url));
}

// Builds an icon, a line edit and, for passwords, an eye button inside one framed panel and adds
// that panel to the parent. Only the line edit is returned, because callers need nothing but its
// text and object name.
QLineEdit *Main::_auth_field(QWidget *parent, const QString &placeholder, bool password)
{
    BoxStyle style = _style(palette.card, 8, ControlLooks::of(palette).field_frame);
    style.margins = QMargins(14, 0, 8, 0);
    auto *panel = new BoxWidget(style);
    panel->setFixedHeight(48);
    auto *row = new QHBoxLayout(panel);
    // The layout repeats the margins given to the box style, so the two must be changed together.
    row->setContentsMargins(style.margins);
    row->setSpacing(10);
    auto *icon = new QLabel;
    icon->setPixmap(IconArt::tinted(_icon(password ? QStringLiteral("lock") : QStringLiteral("mail"), 18), palette.muted));
    icon->setFixedSize(18, 18);
    row->addWidget(icon);
    auto *input = new QLineEdit;
    input->setPlaceholderText(placeholder);
    input->setFont(Fonts::FONT(15));
    // The panel draws the frame and background; the edit gives up its own so that a second box
    // does not appear inside the first.
    input->setFrame(false);
    input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // These are requests to the input method, not validation. The password hints ask it to treat
    // the text as sensitive and not to offer predictions.
    input->setInputMethodHints(password ? Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText
                                        : Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    row->addWidget(input, 1);
    if (password) {
        input->setEchoMode(QLineEdit::Password);
        auto *eye = new QPushButton;
        eye->setObjectName(QStringLiteral("AuthEye"));
        eye->setAccessibleName(QStringLiteral("Показать пароль"));
        eye->setIcon(QIcon(IconArt::tinted(_icon(QStringLiteral("eye"), 20), palette.muted)));
        eye->setIconSize(QSize(20, 20));
        eye->setFixedSize(32, 32);
        eye->setFlat(true);
        eye->setCursor(Qt::PointingHandCursor);
        eye->setStyleSheet(bareButtonCss());
        QPointer<QLineEdit> field(input);
        connect(eye, &QPushButton::clicked, eye, [field] {
            // Only the echo mode flips; the typed text is untouched, and a second click hides it
            // again.
            if (field)
                field->setEchoMode(field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        });
        row->addWidget(eye);
    }
    add_to(parent, panel);
    return input;
}

// Makes a flat button that looks like a link. An empty action is allowed and gives a button with
// no click handler. With underline the visible text is a child label, otherwise it is the button's
// own text.
QPushButton *Main::_auth_link(const QString &text, std::function<void()> action, bool underline)
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("AuthLink"));
    // Set for both looks, because the underlined button has no text of its own for a screen reader
    // to find.
    button->setAccessibleName(text);
    button->setFixedHeight(26);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Fonts::FONT(12));
    button->setStyleSheet(bareButtonCss() + QStringLiteral("QPushButton { color: %1; }").arg(cssColor(palette.muted)));
    // The button is also the context object, so the connection and the stored action go away with
    // it.
    if (action)
        connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    if (!underline) {
        button->setText(text);
        return button;
    }
    // The underline is a label over the button that lets every click through.
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *label = _label(text, 12, true);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Inside a button with a style sheet the palette is polished away; the label's own rule stays.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(cssColor(palette.muted)));
    // Without this the label would cover the button and receive the clicks in its place.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    // The button's size hint is computed from its own empty text and ignores the label, so the
    // width is set by hand: a label 120 pixels wide gives at least 128.
    button->setMinimumWidth(label->sizeHint().width() + 8);
    return button;
}

// Fills the content area from the current state: the signed-in view, or one form whose fields
// depend on register_mode and reset_mode. Changing the mode never edits the form in place;
// handlers set the flags and show the page "account" again. They can therefore outlive the
// controls they were made with, which is why they hold guarded pointers.
void Main::_account()
{
    QPointer<Main> self(this);
    // The cast is unchecked: content must already have a box layout when this runs.
    auto *page = static_cast<QBoxLayout *>(content->layout());
    if (settings_auth_return)
        _page_header(content, QStringLiteral("Аккаунт"), [self] {
            if (!self)
                return;
            // Going back gives up the return to the settings. If the flag stayed set, a later
            // sign-in started elsewhere would also end there instead of at the games.
            self->settings_auth_return = false;
            self->_show_page(QStringLiteral("settings_account"));
        });

    // reset_mode wins over a live session, so a signed-in user can still reach the form for a new
    // password.
    if (auth && auth->signed_in() && !reset_mode) {
        _heading(QStringLiteral("Аккаунт NuFa"), AccountFormRules::text_of(auth->profile, "email"));
        QPushButton *games = _button(QStringLiteral("К играм"), [self] {
            if (self)
                self->_show_page(QStringLiteral("games"));
        }, true);
        games->setObjectName(QStringLiteral("AuthToGames"));
        page->addWidget(games);
        // Created without an action and connected below, because the handler needs a pointer to
        // the button itself.
        QPushButton *logout = _button(QStringLiteral("Выйти"), {});
        logout->setObjectName(QStringLiteral("AuthLogout"));
        QPointer<QPushButton> button(logout);
        connect(logout, &QPushButton::clicked, this, [self, button] {
            if (!self || !self->auth)
                return;
            // Keeps a second click from starting another logout while the first is waiting for its
            // answer.
            if (button)
                button->setEnabled(false);
            self->auth->logout([self](bool confirmed) {
                if (!self)
                    return;
                // The page is shown again whether or not the server confirmed; confirmed decides
                // only about the notice. The notice comes second so that it belongs to the new
                // page.
                self->_show_page(QStringLiteral("account"));
                if (!confirmed)
                    self->_auth_notice(QStringLiteral("Вы вышли на этом устройстве. Сервер не подтвердил отзыв "
                                                      "сессии; она может оставаться действующей."));
            });
        });
        page->addWidget(logout);
        return;
    }

    // The form: one column, centred in an area at least as tall as a phone screen.
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("AuthArea"));
    // A window 900 high gives an area of 842; one 600 high would give 542, so the minimum of 640
    // applies. The equal stretches above and below the column keep it centred in whatever height
    // results.
    area->setMinimumHeight(std::max(kAreaHeight, height() - 58));
    auto *area_rows = new QVBoxLayout(area);
    area_rows->setContentsMargins(0, 0, 0, 0);
    area_rows->addStretch(1);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("AuthColumn"));
    // The column is fixed when the page is built: a window 390 wide gives 342, and from 402
    // upwards it stays at 354.
    column->setFixedWidth(std::min(kColumnWidth, width() - 48));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    area_rows->addWidget(column, 0, Qt::AlignHCenter);
    area_rows->addStretch(1);
    page->addWidget(area);

    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("AuthLogo"));
    const QPixmap picture(AppPaths::asset("nufaplay-logo-v5-handheld.png"));
    // If the picture cannot be loaded the label stays empty, but its fixed height below keeps the
    // rest of the form in the same place.
    if (!picture.isNull()) {
        // Scaled in physical pixels and then tagged with the ratio: at a ratio of 2 the picture is
        // 160 pixels tall and is shown as 80, which keeps it sharp on dense screens.
        QPixmap scaled = picture.scaledToHeight(80 * devicePixelRatio(), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatio());
        logo->setPixmap(scaled);
    }
    logo->setFixedHeight(80);
    logo->setAlignment(Qt::AlignCenter);
    col->addWidget(logo);
    col->addWidget(centred(_label(QStringLiteral("Аккаунты общие для всех приложений NuFa."), 14, true)));

    // The tabs: accent text over an accent underline for the current one.
    QWidget *tabs = _row(column, 0);
    // The helper captures by reference because it is called only while this method runs. The click
    // handler inside it outlives the method, so it captures copies.
    const auto tab = [&](const QString &title, bool current, bool to_register) {
        auto *button = new QPushButton(title);
        button->setObjectName(to_register ? QStringLiteral("AuthTabRegister") : QStringLiteral("AuthTabLogin"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(Fonts::BOLD(15));
        button->setMinimumHeight(40);
        const QColor ink = current ? palette.accent : palette.muted;
        const QColor line = current ? palette.accent : palette.line;
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 0;"
                                             " border-bottom: %1px solid %2; color: %3; padding: 6px; }")
                                  .arg(current ? 2 : 1)
                                  .arg(cssColor(line), cssColor(ink)));
        connect(button, &QPushButton::clicked, this, [self, to_register] {
            if (!self)
                return;
            // Both flags are written, so choosing either tab also leaves the password reset.
            self->register_mode = to_register;
            self->reset_mode = false;
            self->_show_page(QStringLiteral("account"));
        });
        tabs->layout()->addWidget(button);
    };
    // Only register_mode is consulted, so the sign-in tab is the highlighted one during a password
    // reset too.
    tab(QStringLiteral("Вход"), !register_mode, false);
    tab(QStringLiteral("Регистрация"), register_mode, true);

    const bool with_repeat = register_mode || reset_mode;
    // register_mode is tested first and would win if both flags were set. The string travels
    // through _submit_auth to the server calls, so the spelling matters there.
    const QString action = register_mode ? QStringLiteral("register")
                           : reset_mode  ? QStringLiteral("reset")
                                         : QStringLiteral("login");
    QLineEdit *email = _auth_field(column, QStringLiteral("Электронная почта"), false);
    email->setObjectName(QStringLiteral("AuthEmail"));
    QLineEdit *password = _auth_field(column, QStringLiteral("Пароль"), true);
    password->setObjectName(QStringLiteral("AuthPassword"));
    // Stays null in the sign-in form. _submit_auth reads a null as "not part of this form", and
    // the consent box below follows the same rule.
    QLineEdit *repeat = nullptr;
    if (with_repeat) {
        repeat = _auth_field(column, QStringLiteral("Повторите пароль"), true);
        repeat->setObjectName(QStringLiteral("AuthRepeat"));
    }

    QCheckBox *consent = nullptr;
    // Each mode puts its own element under the passwords: the consent for registering, a note
    // about the consequences for a reset, and the way into the reset for signing in.
    if (register_mode) {
        QPushButton *read = _auth_link(QStringLiteral("Прочитать согласие NuFa ID"), [self] {
            if (self)
                self->_show_consent();
        });
        read->setObjectName(QStringLiteral("AuthReadConsent"));
        col->addWidget(read, 0, Qt::AlignLeft);
        consent = new QCheckBox(QStringLiteral("Даю согласие на обработку\nданных для аккаунта NuFa ID"));
        consent->setObjectName(QStringLiteral("AuthConsent"));
        consent->setFont(Fonts::FONT(13));
        col->addWidget(consent);
    } else if (reset_mode) {
        QLabel *note = _label(QStringLiteral("Новый пароль изменится во всех приложениях NuFa. Остальные сеансы "
                                             "будут завершены."), 13, true);
        note->setObjectName(QStringLiteral("AuthResetNote"));
        note->setWordWrap(true);
        col->addWidget(note);
    } else {
        QPushButton *forgot = _auth_link(QStringLiteral("Забыли пароль?"), [self] {
            if (!self)
                return;
            // The two flags are kept exclusive; leaving register_mode set would turn the action
            // back into "register".
            self->reset_mode = true;
            self->register_mode = false;
            self->_show_page(QStringLiteral("account"));
        }, false);
        forgot->setObjectName(QStringLiteral("AuthForgot"));
        col->addWidget(forgot, 0, Qt::AlignRight);
    }

    // The caption names the first thing that happens: register and reset begin with a letter,
    // while a login is sent directly.
    QPushButton *submit = _button(with_repeat ? QStringLiteral("Получить код") : QStringLiteral("Войти"), {}, true);
    submit->setObjectName(QStringLiteral("AuthSubmit"));
    submit->setFixedHeight(46);
    QPointer<QLineEdit> email_p(email), password_p(password), repeat_p(repeat);
    QPointer<QCheckBox> consent_p(consent);
    QPointer<QPushButton> submit_p(submit);
    connect(submit, &QPushButton::clicked, this, [=] {
        // Only the controls present in every mode are required. repeat_p and consent_p may rightly
        // be null and are passed on as they are.
        if (self && email_p && password_p && submit_p)
            self->_submit_auth(email_p, password_p, repeat_p, consent_p, submit_p, action);
    });
    col->addWidget(submit);

    QWidget *divider = _row(column, 10);
    // Makes a new widget on each call, since one widget cannot stand on both sides of the word.
    const auto line = [this] {
        auto *l = new FillWidget(palette.line);
        l->setFixedHeight(1);
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return l;
    };
    divider->layout()->addWidget(line());
    divider->layout()->addWidget(_label(QStringLiteral("или"), 13, true));
    divider->layout()->addWidget(line());

    auto *yandex = new QPushButton(QStringLiteral("Я"));
    yandex->setObjectName(QStringLiteral("AuthYandex"));
    // The visible caption is a single letter, so the full meaning is given to screen readers here.
    yandex->setAccessibleName(QStringLiteral("Войти через Яндекс"));
    yandex->setFixedSize(44, 44);
    yandex->setCursor(Qt::PointingHandCursor);
    yandex->setFont(Fonts::BOLD(20));
    yandex->setStyleSheet(QStringLiteral("QPushButton { background-color: #fc3f1d; color: white; border: none;"
                                         " border-radius: 8px; }"
                                         "QPushButton:hover { background-color: #ff5539; }"));
    // Nothing from the form goes along: this way in uses neither the typed address nor the
    // password.
    connect(yandex, &QPushButton::clicked, this, [self] {
        if (self)
            self->_yandex_consent();
    });
    col->addWidget(yandex, 0, Qt::AlignHCenter);

    // Leaves the form without touching auth or the mode flags.
    QPushButton *guest = _button(QStringLiteral("Продолжить без авторизации"), [self] {
        if (self)
            self->_show_page(QStringLiteral("games"));
    });
    guest->setObjectName(QStringLiteral("AuthGuest"));
    guest->setFixedHeight(46);
    guest->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                        " border-radius: 8px; color: %2; }"
                                        "QPushButton:hover { border-color: %3; }")
                             .arg(cssColor(palette.muted), cssColor(palette.text), cssColor(palette.accent)));
    col->addWidget(guest);

    QPushButton *why = _auth_link(QStringLiteral("Зачем нужна авторизация?"), [self] {
        if (self)
            self->_auth_notice(QStringLiteral("Общий аккаунт NuFa позволит узнавать тебя в разных приложениях. "
                                              "Локальные игры доступны без входа."));
    }, false);
    why->setObjectName(QStringLiteral("AuthWhy"));
    col->addWidget(why, 0, Qt::AlignHCenter);

    auto *footer = new QWidget;
    auto *footer_rows = new QVBoxLayout(footer);
    footer_rows->setContentsMargins(0, 8, 0, 0);
    footer_rows->setSpacing(0);
    // Adds one footer link. The path is copied into the handler, since the reference ends with
    // this call, and legal_url can be used there without capturing this because it is static.
    const auto legal = [&](const QString &title, const QString &path, const QString &name) {
        QPushButton *link = _auth_link(title, [self, path] {
            if (self)
                self->_open_url(legal_url(path));
        });
        link->setObjectName(name);
        footer_rows->addWidget(link, 0, Qt::AlignHCenter);
    };
    // The links appear in the order of these calls, above the product name that closes the column.
    legal(QStringLiteral("Пользовательское соглашение"), QStringLiteral("/legal/terms"), QStringLiteral("AuthTerms"));
    legal(QStringLiteral("Обработка персональных данных"), QStringLiteral("/legal/privacy"),
          QStringLiteral("AuthPrivacy"));
    footer_rows->addWidget(centred(_label(QStringLiteral("NuFaPlay"), 12, true)));
    col->addWidget(footer);
}
