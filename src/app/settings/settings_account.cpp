/*
 * Fills the window's content area with the account settings: who is signed in, a note on where
 * saves live, one row to sign in or out, and the legal links. Signing in hands over to the
 * "account" page through flags set on the window. Signing out goes through a confirmation and then
 * a logout whose result arrives in a callback. These steps can run after the window is gone, so
 * they hold it in a QPointer and test it each time.
 */
#include "app/settings/settings_ui.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/confirm_dialog.h"
#include "online/auth_client.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace SettingsUI {

// A replaceable variable rather than a plain function. The legal links read it at the moment of
// the click, so a new value also takes effect for links already built.
std::function<void(const QString &url)> open_url = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };

// Joins the two parts as they are, adding no slash, so a path such as "/legal/terms" brings its
// own.
QString site_url(const QString &path)
{
    return AuthClient::BASE + path;
}

QPushButton *link(Main *h, const QString &text, std::function<void()> action, bool underline)
{
    // The account page's link, named for the settings pages.
    QPushButton *button = h->_auth_link(text, std::move(action), underline);
    button->setObjectName(QStringLiteral("SettingsLink"));
    return button;
}

void legal(Main *h)
{
    // The cast is unchecked: content must already have a box layout, because addSpacing does not
    // exist on a plain QLayout.
    static_cast<QBoxLayout *>(h->content->layout())->addSpacing(24);
    QWidget *column = h->_vbox(h->content, 0);
    column->setObjectName(QStringLiteral("SettingsLegal"));
    const struct {
        const char *text;
        const char *path;
        bool underline;
    } links[] = {{"Пользовательское соглашение", "/legal/terms", true},
                 {"Обработка персональных данных", "/legal/privacy", true},
                 {"NuFaPlay ↗", "", false}};
    for (const auto &l : links) {
        // The click handler copies this string, since the loop's variables are long gone when the
        // click comes.
        const QString url = site_url(QString::fromLatin1(l.path));
        QPushButton *button = link(h, QString::fromUtf8(l.text), [url] { open_url(url); }, l.underline);
        column->layout()->addWidget(button);
        // Without the alignment the button would stretch over the column, and the empty space
        // beside the text would react to clicks too.
        column->layout()->setAlignment(button, Qt::AlignLeft);
    }
}

void account(Main *h)
{
    heading(h, QStringLiteral("Аккаунт"));
    // No auth client and a client with an empty profile both count as signed out.
    const nlohmann::json profile = h->auth ? h->auth->profile : nlohmann::json::object();
    const bool signed_in = !profile.empty();
    // The type is tested first because get<std::string>() throws on a null or a number; such a
    // value gives an empty string instead.
    const QString email = profile.contains("email") && profile["email"].is_string()
                              ? QString::fromStdString(profile["email"].get<std::string>()) : QString();

    QWidget *who = card(h, h->content);
    QPushButton *shown = row(h, who, email.isEmpty() ? QStringLiteral("Игра без авторизации") : email,
                             QStringLiteral("person"), {}, QString(), QString(), 48);
    shown->setObjectName(QStringLiteral("AccountIdentity"));
    // Only a line of text: no pointer, no hover, no focus.
    shown->setFocusPolicy(Qt::NoFocus);
    shown->setCursor(Qt::ArrowCursor);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto *title = shown->findChild<QLabel *>(QStringLiteral("RowTitle")))
        title->setFont(Fonts::BOLD(16));

    info(h, QStringLiteral("Сохранения"),
         QStringLiteral("Игровой прогресс и статистика хранятся на этом устройстве. Сетевая комната сохраняется на "
                        "сервере. Синхронизация одиночных сохранений между устройствами пока недоступна."));
    h->content->layout()->addWidget(h->_label(QStringLiteral("Управление аккаунтом"), 14, false, true));
    QWidget *manage = card(h, h->content);
    QPointer<Main> self(h);
    // Decided once, while the page is built. The row does not follow a later sign-out by itself,
    // which is why the logout callback shows the page again.
    if (!signed_in) {
        row(h, manage, QStringLiteral("Войти или зарегистрироваться"), QStringLiteral("person"), [self] {
            if (!self)
                return;
            // The flags are set before the switch, so they are in place when the account page
            // opens.
            self->settings_auth_return = true;
            self->reset_mode = false;
            self->register_mode = false;
            self->_show_page(QStringLiteral("account"));
        });
    } else {
        row(h, manage, QStringLiteral("Выйти из аккаунта"), QStringLiteral("person"), [self] {
            if (!self)
                return;
            ConfirmDialog::ask(self, QStringLiteral("Выйти из аккаунта?"),
                               QStringLiteral("Локальные сохранения останутся на устройстве."), QStringLiteral("Выйти"),
                               [self] {
                                   // Tested again because the dialog may stay open for a while,
                                   // and the window or its auth client may be gone by the time of
                                   // the answer.
                                   if (!self || !self->auth)
                                       return;
                                   self->auth->logout([self](bool confirmed) {
                                       if (!self)
                                           return;
                                       // Only while the settings are still on screen: a game
                                       // started meanwhile is not torn down unsaved.
                                       if (self->current_page.startsWith(QLatin1String("settings")))
                                           self->_show_page(QStringLiteral("settings_account"));
                                       // This stands outside the page test, so the user gets the
                                       // notice even after leaving the settings. A confirmed
                                       // logout shows none.
                                       if (!confirmed)
                                           self->_auth_notice(QStringLiteral(
                                               "Вы вышли на этом устройстве. Сервер не подтвердил отзыв сессии."));
                                   });
                               });
        });
    }
    legal(h);
}

} // namespace SettingsUI
