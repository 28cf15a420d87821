// The friends page's dealings with the network client: the guard every action goes
// through, the two invitation flows, and the client's social signals.
#include "app/friends/friends_page.h"
#include "app/shell/main_window.h"
#include "app/ui/confirm_dialog.h"
#include "online/auth_client.h"
#include "online/friends_rules.h"
#include "online/network_client.h"
#include "online/network_protocol.h"

#include <QTimer>

using json = nlohmann::json;
using NetworkProtocol::text_or;

FriendsPage::FriendsPage(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FriendsPage"));
}

// Builds the rules on the first call and reuses them later. The reference points into this object,
// so it must not outlive the page.
const NameModeration &FriendsPage::name_moderation()
{
    if (!name_moderation_)
        name_moderation_.emplace();
    return *name_moderation_;
}

bool FriendsPage::signed_in() const
{
    return host && host->auth && host->auth->signed_in();
}

bool FriendsPage::on_friends_page() const
{
    return host && host->current_page == QLatin1String("friends");
}

// Needs the link, the account accepted on it, the auth client signed in and no social command
// still out, so one social command runs at a time. True also proves that `host` and its network
// client exist, and callers use both without testing again.
bool FriendsPage::available() const
{
    const NetworkClient *n = host ? host->network : nullptr;
    return n && n->connected && n->account_authenticated && signed_in() && n->social_pending.empty();
}

// Drops the command silently when the page is not available; nothing is queued for later. The old
// notice goes only once the command is really being sent.
void FriendsPage::send(const QString &action, const json &payload)
{
    if (!available())
        return;
    notice.clear();
    if (action == QLatin1String("request"))
        requested_code = QString::fromStdString(text_or(payload, "code"));
    host->network->social_command(action, payload);
}

// These three fields are the whole state of both flows, and empty means idle. A value left in
// `pending_create` or `pending_join` makes `begin_invite` and `accept_invite` refuse.
void FriendsPage::clear_flows()
{
    pending_create = json::object();
    pending_join.clear();
    expected_join.clear();
}

// On the friends page the notice waits for the next `refresh`, which the caller has to run. On
// other pages the window shows it at once.
void FriendsPage::tell(const QString &message)
{
    notice = message;
    if (!on_friends_page() && host)
        host->_auth_notice(message);
}

void FriendsPage::begin_invite(const QString &code, const QString &game)
{
    NetworkClient *n = host ? host->network : nullptr;
    // `available()` has to come first, because it proves `n` is not null before `n->pending` is
    // read.
    if (!available() || !n->pending.empty() || !pending_create.empty() || !pending_join.isEmpty())
        return;
    // A waiting room of that very game: the friend is invited into it at once.
    if (!n->room.empty() && text_or(n->room, "game") == game.toStdString() && text_or(n->room, "status") == "waiting") {
        send(QStringLiteral("invite"), {{"code", code.toStdString()}, {"room", text_or(n->room, "id")}});
        host->selected_game = game;
        host->_show_page(QStringLiteral("online"));
        return;
    }
    // With no room to lose, the user is not asked.
    if (n->room.empty()) {
        start_invite(code, game);
        return;
    }
    QPointer<FriendsPage> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Создать новую комнату?"), QStringLiteral("Текущая сетевая комната будет завершена."),
                       QStringLiteral("Создать"), [self, code, game] {
                           if (self)
                               self->start_invite(code, game);
                       });
}

void FriendsPage::start_invite(const QString &code, const QString &game)
{
    NetworkClient *n = host ? host->network : nullptr;
    if (!n)
        return;
    // Recorded before the room is closed, so a change reported while it closes already finds the
    // flow in place. The phase goes from "closing" to "creating", and the object is emptied when
    // the invitation is sent.
    pending_create = {{"code", code.toStdString()}, {"game", game.toStdString()}, {"phase", "closing"}};
    if (!n->room.empty() || n->has_saved_room)
        n->finish_room();
    // Called directly because with no room to close there may be no change to wait for. If the
    // client is still busy it does nothing, and `changed` calls it again.
    progress();
}

// Does not test for a command still out, as `begin_invite` does; `progress` holds the flow back
// until the client is idle.
void FriendsPage::accept_invite(const json &invitation)
{
    NetworkClient *n = host ? host->network : nullptr;
    if (!available() || !pending_create.empty() || !pending_join.isEmpty())
        return;
    const QString id = QString::fromStdString(text_or(invitation, "id"));
    if (id.isEmpty())
        return;
    if (n->room.empty()) {
        start_join(id);
        return;
    }
    QPointer<FriendsPage> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Присоединиться к другу?"), QStringLiteral("Текущая сетевая комната будет завершена."),
                       QStringLiteral("Присоединиться"), [self, id] {
                           if (self)
                               self->start_join(id);
                       });
}

void FriendsPage::start_join(const QString &id)
{
    NetworkClient *n = host ? host->network : nullptr;
    if (!n)
        return;
    pending_join = id;
    if (!n->room.empty() || n->has_saved_room)
        n->finish_room();
    progress();
}

// Takes at most one step per call and returns while the client is busy, so it can be called after
// any change. A join whose answer is awaited comes first, then an invitation to open, then a room
// to create.
void FriendsPage::progress()
{
    NetworkClient *n = host ? host->network : nullptr;
    if (!available() || n->finishing || !n->pending.empty())
        return;
    if (!expected_join.isEmpty()) {
        // Only a room made for this very invitation ends the flow; holding another room just
        // leaves it waiting.
        if (!n->room.empty() && text_or(n->room, "invite") == expected_join.toStdString()) {
            expected_join.clear();
            host->_enter_network_game();
            return;
        }
        // The join went missing (dropped while another command was out, or lost with the
        // link): with no room held and nothing outstanding it is sent again.
        if (n->room.empty())
            n->command(QStringLiteral("join"), {{"invite", expected_join.toStdString()}});
        return;
    }
    if (!pending_join.isEmpty() && n->room.empty()) {
        const QString id = pending_join;
        // Cleared before sending, so a later call does not open the invitation twice. The flow
        // goes on in `completed`, which fills `expected_join` from the answer.
        pending_join.clear();
        send(QStringLiteral("open_invite"), {{"invite", id.toStdString()}});
        return;
    }
    if (pending_create.empty())
        return;
    const std::string game = text_or(pending_create, "game");
    if (text_or(pending_create, "phase") == "closing" && n->room.empty()) {
        // Moved on before the command goes out, so another call while there is still no room does
        // not create a second one.
        pending_create["phase"] = "creating";
        host->selected_game = QString::fromStdString(game);
        n->command(QStringLiteral("create"),
                   {{"game", game}, {"visibility", "private"}, {"options", host->_network_game_options()}});
        return;
    }
    if (text_or(pending_create, "phase") == "creating" && !n->room.empty() && text_or(n->room, "game") == game) {
        // Copied out first, because the next line empties the object it comes from.
        const std::string code = text_or(pending_create, "code");
        pending_create = json::object();
        send(QStringLiteral("invite"), {{"code", code}, {"room", text_or(n->room, "id")}});
        host->_show_page(QStringLiteral("online"));
    }
}

void FriendsPage::completed(const QString &action, const json &result)
{
    NetworkClient *n = host ? host->network : nullptr;
    if (action == QLatin1String("open_invite")) {
        // The server's answer names the invitation to join by; an empty one ends the flow here.
        expected_join = QString::fromStdString(text_or(result, "invite"));
        notice.clear();
        if (!expected_join.isEmpty() && n)
            n->command(QStringLiteral("join"), {{"invite", expected_join.toStdString()}});
    } else if (action == QLatin1String("invite")) {
        notice = QStringLiteral("Приглашение отправлено");
        // The flow has moved to the "online" page by now, where the notice line of the friends
        // page is not seen.
        if (host)
            host->_auth_notice(notice);
    } else if (action == QLatin1String("request")) {
        notice = QStringLiteral("Заявка отправлена");
    } else if (action == QLatin1String("name")) {
        name_notice = QStringLiteral("Ник сохранён");
        QPointer<FriendsPage> self(this);
        QTimer::singleShot(confirm_ms, this, [self] {
            // The text may have changed while the timer ran: a newer error must stay, so only the
            // confirmation itself is cleared.
            if (self && self->name_notice == QStringLiteral("Ник сохранён")) {
                self->name_notice.clear();
                self->update_name_status();
            }
        });
    } else {
        notice.clear();
    }
    refresh();
}

// Any failure gives up both flows, whichever command it belongs to. Errors about the name go
// beside the name field, the others to the general notice.
void FriendsPage::failure(const QString &code)
{
    clear_flows();
    if (FriendsRules::about_name(code)) {
        name_notice = FriendsRules::failure_text(code);
        notice.clear();
        refresh();
        return;
    }
    tell(FriendsRules::failure_text(code));
    refresh();
}

void FriendsPage::changed()
{
    NetworkClient *n = host ? host->network : nullptr;
    if (!n)
        return;
    // The signed-in and signed-out pages have different widgets, which `refresh` cannot turn into
    // each other, so the page is shown anew.
    if (on_friends_page() && page_signed_in != signed_in()) {
        host->_show_page(QStringLiteral("friends"));
        return;
    }
    // Without a token nothing of the old account may linger. Forgetting the seen invitations lets
    // them be announced again after the next sign-in.
    if (n->account_token.isEmpty()) {
        clear_flows();
        seen_invites.clear();
        if (QWidget *toast = host->findChild<QWidget *>(QStringLiteral("FriendInviteNotice"), Qt::FindDirectChildrenOnly))
            toast->deleteLater();
    }
    // The text is compared so that a newer notice is not wiped.
    if (!requested_code.isEmpty() && notice == QStringLiteral("Заявка отправлена")) {
        const json friends = n->social.value("friends", json::array());
        if (friends.is_array())
            for (const json &f : friends)
                if (QString::fromStdString(text_or(f, "code")) == requested_code) {
                    notice.clear();
                    requested_code.clear();
                    break;
                }
    }
    const json invitations = n->social.value("invitations", json::array());
    if (invitations.is_array())
        for (const json &invitation : invitations) {
            const QString id = QString::fromStdString(text_or(invitation, "id"));
            if (id.isEmpty() || seen_invites.contains(id))
                continue;
            // Marked as seen on the friends page too, where the list already shows it. Leaving the
            // page then brings no late notice for it.
            seen_invites.insert(id);
            if (!on_friends_page())
                notify_invite(invitation);
        }
    refresh();
    // Comes last because it may switch the page or send a command.
    progress();
}
