// The friends page as the user sees it: built from nothing on every visit, then kept
// current by `refresh` without a rebuild, so a field being typed in keeps its text.
#include "app/friends/friends_page.h"
#include "app/catalogue/catalogue.h"
#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/modal.h"
#include "app/ui/shell_widgets.h"
#include "online/auth_client.h"
#include "online/friends_rules.h"
#include "online/network_client.h"
#include "online/network_protocol.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using json = nlohmann::json;
using NetworkProtocol::text_or;

namespace {

const QColor kErrorRed(0xe5, 0x48, 0x4d);

// Returns a copy, and an empty array when the key is missing or holds no list, so a section
// without data simply looks empty.
json list_of(const json &social, const char *key)
{
    const auto it = social.is_object() ? social.find(key) : social.end();
    return social.is_object() && it != social.end() && it->is_array() ? *it : json::array();
}

QLabel *small(Main *h, const QString &text)
{
    QLabel *label = h->_label(text, 12, true);
    label->setWordWrap(true);
    return label;
}

} // namespace

// An id that the catalogue lacks gives the general word "Игра", so an invitation to such a game
// can still be shown.
QString FriendsPage::game_title(const std::string &id)
{
    for (const GameEntry &e : GAMES())
        if (e.id.toStdString() == id)
            return e.title;
    return QStringLiteral("Игра");
}

// Makes the widgets and connects them, but fills in almost nothing: the closing `refresh` supplies
// names, codes, states and lists. Signed out, it stops after the sign-in button, and none of the
// fields below are made.
void FriendsPage::build()
{
    if (!host || !host->content)
        return;
    Main *h = host;
    // The cast relies on the content widget having a box layout.
    auto *page = static_cast<QBoxLayout *>(h->content->layout());
    page->setSpacing(12);
    QPointer<Main> main(h);
    h->_page_header(h->content, QStringLiteral("Друзья"), [main] {
        if (main)
            main->_show_page(QStringLiteral("games"));
    });
    // Records which of the two pages was built; `changed` compares it with the current state to
    // notice a sign-in or sign-out.
    page_signed_in = signed_in();
    if (!page_signed_in) {
        h->_paragraph(QStringLiteral("Войдите в аккаунт NuFa, чтобы добавлять друзей, видеть их онлайн и приглашать в игру."),
                      h->content);
        QPushButton *enter = h->_button(QStringLiteral("Войти или зарегистрироваться"), [main] {
            if (!main)
                return;
            // Both modes are switched off before the page opens, so one left from an earlier visit
            // does not carry over.
            main->register_mode = false;
            main->reset_mode = false;
            main->_show_page(QStringLiteral("account"));
        }, true);
        enter->setObjectName(QStringLiteral("FriendsSignIn"));
        page->addWidget(enter);
        return;
    }
    QPointer<FriendsPage> self(this);

    QWidget *name_card = h->_panel(h->content, h->palette.card);
    name_card->layout()->addWidget(small(h, QStringLiteral("Ник для друзей")));
    QWidget *name_row = h->_row(name_card, 8);
    identity = new QLineEdit;
    identity->setObjectName(QStringLiteral("FriendName"));
    identity->setPlaceholderText(QStringLiteral("Введите ник"));
    identity->setMaxLength(FriendsRules::NICK_MAX);
    identity->setFixedHeight(40);
    name_row->layout()->addWidget(identity);
    name_button = h->_button(QStringLiteral("Сохранить"), [self] {
        if (self)
            self->submit_name();
    }, true);
    name_button->setObjectName(QStringLiteral("FriendNameSave"));
    name_button->setFixedSize(92, 40);
    name_button->setFont(Fonts::FONT(12));
    name_row->layout()->addWidget(name_button);
    name_status = h->_label(QString(), 12);
    name_status->setObjectName(QStringLiteral("FriendNameStatus"));
    name_status->setWordWrap(true);
    name_card->layout()->addWidget(name_status);
    // `textEdited` fires for the user's typing and not for `setText`, so `refresh` can fill the
    // field without wiping the notice. Typing makes an earlier result about the name stale, hence
    // the clearing.
    connect(identity, &QLineEdit::textEdited, this, [self] {
        if (!self)
            return;
        self->name_notice.clear();
        self->update_name_button();
        self->update_name_status();
    });
    // Enter works even while the button is disabled, so `submit_name` makes its own checks.
    connect(identity, &QLineEdit::returnPressed, this, [self] {
        if (self)
            self->submit_name();
    });

    QWidget *code_card = h->_panel(h->content, h->palette.card);
    code_card->layout()->addWidget(small(h, QStringLiteral("Код для добавления")));
    QWidget *code_row = h->_row(code_card, 8);
    // Shown until `refresh` finds a code in the social data.
    code_value = h->_label(QStringLiteral("…"), 17, false, true);
    code_value->setObjectName(QStringLiteral("FriendCode"));
    code_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_row->layout()->addWidget(code_value);
    h->_spacer(code_row);
    code_button = h->_button(QStringLiteral("Копировать"), [self] {
        if (self)
            self->copy_code();
    });
    code_button->setObjectName(QStringLiteral("FriendCodeCopy"));
    code_button->setFixedSize(104, 36);
    code_button->setFont(Fonts::FONT(12));
    code_row->layout()->addWidget(code_button);

    page->addWidget(h->_label(QStringLiteral("Добавить друга"), 16, false, true));
    QWidget *add_row = h->_row(h->content, 8);
    // Starts from the draft kept in the page object, so a half-typed code survives leaving the
    // page and coming back.
    code_input = new QLineEdit(code_draft);
    code_input->setObjectName(QStringLiteral("FriendCodeInput"));
    code_input->setPlaceholderText(QStringLiteral("Код друга"));
    code_input->setMaxLength(FriendsRules::CODE_LENGTH);
    code_input->setFixedHeight(44);
    add_row->layout()->addWidget(code_input);
    request_button = h->_button(QStringLiteral("Добавить"), [self] {
        // The draft is read at the time of the click, so it is the text last typed and filtered.
        if (self)
            self->send(QStringLiteral("request"), {{"code", self->code_draft.toStdString()}});
    }, true);
    request_button->setObjectName(QStringLiteral("FriendRequest"));
    request_button->setFont(Fonts::FONT(13));
    add_row->layout()->addWidget(request_button);
    // Guards this very field: a later `build` makes another one and puts it in `code_input`.
    QPointer<QLineEdit> input(code_input);
    connect(code_input, &QLineEdit::textEdited, this, [self, input] {
        if (!self || !input)
            return;
        const QString clean = FriendsRules::code_filter(input->text());
        // The field is rewritten only when the filter removed or changed something, since
        // `setText` would throw away the cursor position during an ordinary edit in the middle.
        // `setText` does not emit `textEdited`, so the handler does not call itself.
        if (clean != input->text()) {
            input->setText(clean);
            input->setCursorPosition(int(clean.size()));
        }
        self->code_draft = clean;
        // Brings the request button in line with the new length of the draft.
        self->refresh();
    });

    connection = h->_label(QString(), 12, true);
    connection->setObjectName(QStringLiteral("FriendsConnection"));
    connection->setWordWrap(true);
    page->addWidget(connection);
    list = h->_vbox(h->content, 12);
    list->setObjectName(QStringLiteral("FriendsList"));
    // Has to come after the widgets above are made, as it writes into them.
    refresh();
}

// The name can be saved when a command may be sent, the trimmed text is long enough and it differs
// from the name the server has. With "Knight" saved, typing " Knight " leaves the button disabled.
void FriendsPage::update_name_button()
{
    if (!name_button || !identity)
        return;
    const QString typed = identity->text().trimmed();
    const QString current = QString::fromStdString(text_or(host && host->network ? host->network->social.value("me", json::object())
                                                                                  : json::object(), "name"));
    name_button->setEnabled(available() && typed.size() >= FriendsRules::NICK_MIN && typed != current);
}

void FriendsPage::update_name_status()
{
    if (!name_status || !host)
        return;
    name_status->setText(name_notice);
    name_status->setVisible(!name_notice.isEmpty());
    // The colour follows the text itself: the confirmation gets the accent, anything else red. The
    // same literal stands in `completed`, so the two must change together, or a saved name would
    // show in red and stay there.
    set_ink(name_status, name_notice == QStringLiteral("Ник сохранён") ? host->palette.accent : kErrorRed);
}

// Reached from the button and from Enter. A name that breaks the rules is answered here without
// asking the server; otherwise the trimmed text is sent.
void FriendsPage::submit_name()
{
    if (!available() || !identity)
        return;
    const QString problem = FriendsRules::name_problem(identity->text(), name_moderation());
    if (!problem.isEmpty()) {
        name_notice = problem;
        refresh();
        return;
    }
    send(QStringLiteral("name"), {{"name", identity->text().trimmed().toStdString()}});
    // Run at once, so that the controls follow the command just sent and do not wait for its
    // answer.
    refresh();
}

// Takes the code from the client's data and not from the label, which may hold just the "…".
void FriendsPage::copy_code()
{
    if (!host || !host->network || !code_button)
        return;
    const json me = host->network->social.value("me", json::object());
    const std::string code = text_or(me, "code");
    if (code.empty())
        return;
    QApplication::clipboard()->setText(QString::fromStdString(code));
    code_button->setText(QStringLiteral("Скопировано"));
    // Guards the button whose caption was changed. If the page is rebuilt before the timer fires,
    // the new button is left alone.
    QPointer<QPushButton> button(code_button);
    QTimer::singleShot(confirm_ms, this, [button] {
        if (button)
            button->setText(QStringLiteral("Копировать"));
    });
}

// Copies the client's state into the widgets and sends nothing, so it can be called after any
// change. It writes neither to the code field nor to its draft, which belong to the user.
void FriendsPage::refresh()
{
    if (!host || !host->network)
        return;
    // Comes before the test of the page, because the count sits on the navigation button and must
    // follow changes on the other pages too.
    badge();
    if (!on_friends_page() || !list)
        return;
    NetworkClient *n = host->network;
    const json &social = n->social;
    const json me = social.is_object() ? social.value("me", json::object()) : json::object();
    const bool can = available();
    if (identity) {
        // While the user is in the field its text is left alone; otherwise it follows the name the
        // server has.
        if (!identity->hasFocus())
            identity->setText(QString::fromStdString(text_or(me, "name")));
        identity->setReadOnly(!can);
    }
    update_name_button();
    update_name_status();
    const QString own = QString::fromStdString(text_or(me, "code"));
    if (code_value)
        code_value->setText(own.isEmpty() ? QStringLiteral("…") : own);
    // Copying needs no connection, so it depends on having data and not on `available()`.
    if (code_button)
        code_button->setEnabled(!social.empty());
    if (request_button)
        request_button->setEnabled(can && code_draft.size() == FriendsRules::CODE_LENGTH);
    if (connection) {
        // One line serves three sources: a command under way hides the notice, and a notice hides
        // the client's own status. With none of them the label is hidden.
        const QString line = !n->social_pending.empty() ? QStringLiteral("Отправляем…")
                             : !notice.isEmpty()        ? notice
                                                        : n->social_status;
        connection->setText(line);
        connection->setVisible(!line.isEmpty());
    }

    QLayout *rows = list->layout();
    // `takeAt` hands the item over, and deleting it does not delete its widget, so both are dealt
    // with here. The widget goes by `deleteLater`, since this may run inside a click on one of its
    // own buttons. It is hidden at once, as it would otherwise stay visible among the new rows
    // until then.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The order here is the order on the page. `key` is the name of the list in the social data
    // and also the section that `friend_card` goes by, so a new entry needs a branch there.
    const struct {
        const char *key;
        const char *title;
    } sections[] = {{"invitations", "Приглашения в игру"}, {"incoming", "Заявки в друзья"}, {"friends", "Ваши друзья"},
                    {"outgoing", "Отправленные заявки"}, {"sent", "Отправленные приглашения"}};
    for (const auto &s : sections) {
        const json entries = list_of(social, s.key);
        if (entries.empty())
            continue;
        QWidget *section = host->_vbox(list, 8);
        section->setObjectName(QStringLiteral("FriendsSection_%1").arg(QLatin1String(s.key)));
        section->layout()->addWidget(host->_label(QString::fromUtf8(s.title), 16, false, true));
        for (const json &entry : entries)
            if (entry.is_object())
                friend_card(section, entry, QString::fromLatin1(s.key));
    }
    // Said only once social data has arrived; before that an empty list does not mean that there
    // are no friends.
    if (!social.empty() && list_of(social, "friends").empty()) {
        QLabel *none = host->_paragraph(QStringLiteral("Пока нет друзей. Отправьте свой код другу или введите его код выше."), list);
        none->setObjectName(QStringLiteral("FriendsEmpty"));
    }
}

// Whether the button is enabled is settled here, once. That is enough because `refresh` rebuilds
// the cards, and with them the buttons, after each change.
QPushButton *FriendsPage::action_button(const QString &text, std::function<void()> action, bool primary)
{
    QPushButton *button = host->_button(text, std::move(action), primary);
    button->setMinimumHeight(36);
    button->setMaximumHeight(36);
    button->setFont(Fonts::FONT(13));
    button->setEnabled(available());
    return button;
}

// Draws one entry of any section. `section` decides the second line and the buttons, and the dot
// for being online is for friends alone.
void FriendsPage::friend_card(QWidget *parent, const json &entry, const QString &section)
{
    Main *h = host;
    QWidget *card = h->_panel(parent, h->palette.card);
    card->setObjectName(QStringLiteral("FriendCard"));
    const QString name = QString::fromStdString(text_or(entry, "name"));
    const QString code = QString::fromStdString(text_or(entry, "code"));
    const bool is_friend = section == QLatin1String("friends");
    const bool invitation = section == QLatin1String("invitations") || section == QLatin1String("sent");
    const NetworkClient *n = h->network;
    const auto flag = entry.find("online");
    // The flag counts only while our own link is up and signed in: after a lost connection the
    // last known "online" may be out of date, so the friend shows as offline. A flag that is
    // missing or not a boolean also means offline.
    const bool online = is_friend && flag != entry.end() && flag->is_boolean() && flag->get<bool>() && n &&
                        n->connected && n->account_authenticated;
    QWidget *top = h->_row(card, 6);
    if (is_friend) {
        QLabel *dot = h->_label(QStringLiteral("●"), 13);
        set_ink(dot, online ? QColor(0x3d, 0xd6, 0x8c) : h->palette.muted);
        top->layout()->addWidget(dot);
    }
    QLabel *title = h->_label(name, 15, false, true);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("FriendCardName"));
    top->layout()->addWidget(title);
    static_cast<QHBoxLayout *>(top->layout())->setStretchFactor(title, 1);
    // A friend shows the online state, an invitation the game, and a friend request the code,
    // which tells people with the same name apart.
    const QString line = is_friend    ? (online ? QStringLiteral("В сети") : QStringLiteral("Не в сети"))
                         : invitation ? game_title(text_or(entry, "game")) + QStringLiteral(" · приглашение на 10 минут")
                                      : code;
    card->layout()->addWidget(small(h, line));

    QWidget *buttons = h->_row(card, 8);
    QPointer<FriendsPage> self(this);
    // Captures by reference, so it is for use within this method only; the actions it passes on
    // hold their own copies.
    const auto add = [&](const QString &text, std::function<void()> action, bool primary = false) {
        QPushButton *b = action_button(text, std::move(action), primary);
        buttons->layout()->addWidget(b);
    };
    // Makes the click handler for actions that need no question. It keeps the bare pointer
    // `action`, so callers must pass string literals; the payload is copied.
    const auto social = [self](const char *action, json payload) {
        return [self, action, payload] {
            if (self)
                self->send(QString::fromLatin1(action), payload);
        };
    };
    // Friendships are addressed by the person's code, invitations by their own id, so each action
    // below must get the matching one.
    const json by_code = {{"code", code.toStdString()}};
    const json by_id = {{"invite", text_or(entry, "id")}};
    if (is_friend) {
        add(QStringLiteral("Пригласить"), [self, entry] {
            if (self)
                self->choose_game(entry);
        }, true);
        add(QStringLiteral("Удалить"), [self, name, by_code] {
            if (!self || !self->host)
                return;
            ConfirmDialog::ask(self->host, QStringLiteral("Удалить друга?"),
                               QStringLiteral("%1 исчезнет из списка друзей. Общие приглашения будут отменены.").arg(name),
                               QStringLiteral("Удалить"), [self, by_code] {
                                   // `send` tests the state again, as the link may have gone down
                                   // while the question was open.
                                   if (self)
                                       self->send(QStringLiteral("remove"), by_code);
                               });
        });
    } else if (section == QLatin1String("incoming")) {
        add(QStringLiteral("Принять"), social("accept", by_code), true);
        add(QStringLiteral("Отклонить"), social("reject", by_code));
    } else if (section == QLatin1String("outgoing")) {
        add(QStringLiteral("Отменить заявку"), social("cancel", by_code));
    } else if (section == QLatin1String("invitations")) {
        add(QStringLiteral("Играть"), [self, entry] {
            if (self)
                self->accept_invite(entry);
        }, true);
        add(QStringLiteral("Отклонить"), social("decline_invite", by_id));
    } else {
        add(QStringLiteral("Отменить приглашение"), social("cancel_invite", by_id));
    }
}

void FriendsPage::choose_game(const json &entry)
{
    // The dialog is found by its object name, so a second click while it is open does not stack
    // another one.
    if (!host || Modal::find(host, QStringLiteral("FriendsGameChoice")))
        return;
    auto *dialog = new Modal(host);
    dialog->setObjectName(QStringLiteral("FriendsGameChoice"));
    dialog->title = QStringLiteral("Пригласить в игру");
    dialog->dialog_text = QString::fromStdString(text_or(entry, "name"));
    dialog->confirmation = false;
    dialog->set_ok_button_text(QStringLiteral("Закрыть"));
    QPointer<FriendsPage> self(this);
    QPointer<Modal> dialog_p(dialog);
    const QString code = QString::fromStdString(text_or(entry, "code"));
    for (const GameEntry &game : GAMES()) {
        // Only the games whose rooms the server holds can be played with a friend.
        if (!host->game_ready(game.id) || !game.effective_modes().contains(QStringLiteral("online")) ||
            !NetworkProtocol::hosted_game(game.id.toStdString()))
            continue;
        auto *button = new QPushButton(game.title, dialog);
        button->setObjectName(QStringLiteral("FriendsGame_%1").arg(game.id));
        button->setMinimumHeight(40);
        // Copied for the click handler, which runs after this loop has ended.
        const QString id = game.id;
        connect(button, &QPushButton::clicked, this, [self, dialog_p, code, id] {
            // The choice is closed first, because `begin_invite` may open a question of its own or
            // switch the page.
            if (dialog_p)
                dialog_p->dispose();
            if (self)
                self->begin_invite(code, id);
        });
    }
    // The dialog offers nothing to confirm, so both ways out just close it.
    connect(dialog, &Modal::confirmed, dialog, &Modal::dispose);
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}

// Counts what waits for the user's answer: 2 friend requests and 1 invitation give 3. Requests and
// invitations the user has sent are left out.
void FriendsPage::badge()
{
    if (!host)
        return;
    QPushButton *button = host->nav_buttons.value(QStringLiteral("friends"));
    if (!button)
        return;
    const json social = host->network ? host->network->social : json::object();
    const int count = int(list_of(social, "incoming").size() + list_of(social, "invitations").size());
    // Set before the early return below, so the spoken name says 0 even when no label was ever
    // made.
    button->setAccessibleName(QStringLiteral("Друзья, уведомлений: %1").arg(count));
    auto *label = button->findChild<QLabel *>(QStringLiteral("FriendBadge"));
    // Made once there is a number to show: start-up would otherwise style and measure a
    // label that stays hidden.
    if (!label && count == 0)
        return;
    if (!label) {
        label = new QLabel(button);
        label->setObjectName(QStringLiteral("FriendBadge"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(Fonts::BOLD(11));
        // The label lies over the button, so clicks have to pass through it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The button's own style sheet would hand a plain palette ink back to the
    // default black: the label keeps its ink in a sheet of its own.
    // Set only when it changes: a sheet set again, even the same one, is parsed and
    // polished anew, and the badge is refreshed at every page switch.
    const QString sheet = QStringLiteral("QLabel#FriendBadge { color: %1; background: transparent; }")
                              .arg(cssColor(ControlLooks::of(host->palette).count_badge));
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
    label->setText(FriendsRules::badge_text(count));
    // Sized before it is placed, since the position depends on its width. A button 72 wide with a
    // label 14 wide puts it at x = 72 - 14 - 4 = 54, and a button still too narrow gives 0 and not
    // a negative place.
    label->adjustSize();
    // The button's width is known only once the bar is laid out: placed again every
    // time, in the top right corner, clear of the icon and the caption.
    label->move(std::max(0, button->width() - label->width() - 4), 2);
    // A label made earlier stays when the count falls back to zero, and is merely hidden.
    label->setVisible(count > 0);
    label->raise();
}

// Shows one invitation over whatever page is open; a newer one replaces the last. The toast is a
// child of the window and not of the content, and it goes away on a click, on its timer or when
// the account is gone.
void FriendsPage::notify_invite(const json &invitation)
{
    if (!host)
        return;
    if (QWidget *old = host->findChild<QWidget *>(QStringLiteral("FriendInviteNotice"), Qt::FindDirectChildrenOnly)) {
        // The old toast lives on until the event loop runs. Without its name, a search for
        // "FriendInviteNotice" finds the new one and not the one being deleted.
        old->setObjectName(QString());
        old->deleteLater();
    }
    BoxStyle style = host->_style(host->palette.card, 12, host->palette.accent);
    style.margins = QMargins(8, 6, 8, 6);
    auto *toast = new BoxWidget(style, host);
    toast->setObjectName(QStringLiteral("FriendInviteNotice"));
    // Leaves 14 pixels on both sides: in a window 400 wide and 800 high the toast is 372 wide,
    // begins at 670 and ends at 728, which is 72 above the bottom.
    toast->setGeometry(14, host->height() - 130, host->width() - 28, 58);
    auto *layout = new QVBoxLayout(toast);
    layout->setContentsMargins(style.margins);
    // Both values go into one `arg` call, which replaces the markers in a single pass. A name that
    // contains "%2" is then shown as it is and not filled with the game.
    auto *button = new QPushButton(QStringLiteral("%1 приглашает\n%2")
                                       .arg(QString::fromStdString(text_or(invitation, "name")),
                                            game_title(text_or(invitation, "game"))));
    button->setObjectName(QStringLiteral("FriendInviteButton"));
    button->setFont(Fonts::FONT(13));
    button->setStyleSheet(bareButtonCss() + QStringLiteral("QPushButton { color: %1; }").arg(cssColor(host->palette.text)));
    button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(button);
    QPointer<Main> main(host);
    QPointer<BoxWidget> toast_p(toast);
    connect(button, &QPushButton::clicked, this, [main, toast_p] {
        if (toast_p)
            toast_p->deleteLater();
        if (!main)
            return;
        // A game in progress is not left outright: the window asks first and is told where to go
        // afterwards.
        if (main->current_page == QLatin1String("play"))
            main->_confirm_leave_game(QStringLiteral("friends"));
        else
            main->_show_page(QStringLiteral("friends"));
    });
    // The toast is the timer's context, so if it is deleted earlier the callback does not run.
    QTimer::singleShot(toast_ms, toast, [toast_p] {
        if (toast_p)
            toast_p->deleteLater();
    });
    // A child added to a window already on screen stays hidden until it is shown, and raising it
    // puts it above the page.
    toast->show();
    toast->raise();
}
