// The messages that ride on the client's connection: answers, rooms, presence,
// realtime, account, social and events.
#include "online/auth_client.h"
#include "online/network_client.h"
#include "online/network_protocol.h"

#include <QDebug>

using json = nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

void dropped(const json &message, const char *why)
{
    qWarning("network: a %s message was dropped: %s", text_or(message, "type").c_str(), why);
}

bool optional_text(const json &message, const char *key)
{
    // A missing key passes; only a value of another type fails. The contains test must come first,
    // because operator[] on a const json needs the key to exist.
    return !message.contains(key) || message[key].is_string();
}

bool is_realtime_game(const std::string &game)
{
    return game == "hockey" || game == "survival" || game == "traffic";
}

} // namespace

void NetworkClient::_handle(const json &message)
{
    using Handler = void (NetworkClient::*)(const json &);
    static const std::pair<const char *, Handler> HANDLERS[] = {
        {"hello", &NetworkClient::_on_hello},
        {"state", &NetworkClient::_on_state},
        {"rooms", &NetworkClient::_on_rooms},
        {"account", &NetworkClient::_on_account},
        {"social_state", &NetworkClient::_on_social_state},
        {"events_state", &NetworkClient::_on_events_state},
        {"social_ack", &NetworkClient::_on_social_ack},
        {"social_error", &NetworkClient::_on_social_error},
        {"rt_state", &NetworkClient::_on_rt_state},
    };
    const std::string type = text_or(message, "type");
    if (type == "ack" || type == "error") {
        if (!optional_text(message, "id") || !optional_text(message, "code"))
            return dropped(message, "id or code is not text");
        return _on_answer(message, type == "error");
    }
    // A type that is not in the table is ignored without a warning.
    for (const auto &[name, handler] : HANDLERS)
        if (type == name)
            return (this->*handler)(message);
}

void NetworkClient::_on_hello(const json &message)
{
    player = QString::fromStdString(text_or(message, "player"));
    connected = true;
    // Makes frame() send the account token right after this batch of messages, since the new
    // connection has not been given it yet.
    account_sent = 0;
    retry_delay = FIRST_DELAY_MS;
    status = QStringLiteral("Подключено");
    close_retry_at_ = 0;
    if (!pending.empty())
        _send_pending();
    // Both flags are stated anew on a new connection: their setters send only on a change and only
    // while connected.
    _send({{"type", "presence"}, {"active", present}});
    _send({{"type", "browse"}, {"active", browsing}});
    emit changed();
}

void NetworkClient::_on_answer(const json &message, bool error)
{
    const std::string id = text_or(message, "id");
    // An answer with a missing or different id does not clear the waiting command, so a late
    // answer to an earlier one cannot release it. If it is an error, it is still reported.
    const bool ours = !pending.empty() && !id.empty() && id == text_or(pending, "id");
    // Has to be worked out before pending is emptied below.
    const bool close = ours && text_or(pending, "action") == "close";
    const bool close_refusal = close && error;
    if (close && !error)
        close_accepted_ = true;
    if (ours) {
        store_.write("pending", "");
        pending = json::object();
    }
    bool quiet = false;
    if (close_refusal) {
        // Sent again after the next hello or the back-off wait; the user heard of it once.
        quiet = close_refused_;
        close_refused_ = true;
        // The hello has set retry_delay back to 1000, so a refused close is tried again after a
        // second on the same connection.
        close_retry_at_ = now() + retry_delay;
    }
    if (error && !quiet) {
        const std::string code = text_or(message, "code");
        emit failed(code.empty() ? QStringLiteral("NETWORK-ERROR") : QString::fromStdString(code));
    }
    // The room may already be gone: its empty state can come before this answer.
    if (ours && finishing && pending.empty() && last_state_empty_) {
        _end_finish();
        return;
    }
    emit changed();
}

void NetworkClient::_on_state(const json &message)
{
    const auto it = message.find("room");
    json next = json::object();
    // A missing room and a null one both mean "no room". An invalid one is dropped before anything
    // changes, so the last good room stays.
    if (it != message.end() && !it->is_null()) {
        if (!NetworkProtocol::valid_room(*it))
            return dropped(message, "not a room of an online game");
        next = *it;
    }
    has_saved_room = !next.empty();
    // The state that an accepted close was waiting for is here. If it still holds a room,
    // _try_finish() may send the close again.
    close_accepted_ = false;
    last_state_empty_ = next.empty();
    // Without a room this stores "", which initialize() reads as no saved room.
    store_.write("room", text_or(next, "id"));
    // While a command is still unanswered the finish is left to _on_answer(), which sees
    // last_state_empty_ and ends it there.
    if (finishing && next.empty() && pending.empty()) {
        // The close ends; the changed below reports the room as well when it went too.
        finishing = false;
        close_refused_ = false;
        store_.write("finishing", "");
        if (room.empty()) {
            emit changed();
            return;
        }
    }
    // A repeated, identical state emits nothing, which spares the listeners needless work.
    if (next != room) {
        room = std::move(next);
        emit changed();
    }
}

void NetworkClient::_on_rooms(const json &message)
{
    json rooms = json::array();
    if (const auto it = message.find("rooms"); it != message.end()) {
        if (!it->is_array())
            return dropped(message, "rooms is not a list");
        // The list is taken whole or not at all: one bad entry leaves the previous list in place.
        // A message without "rooms" empties it.
        for (const json &entry : *it)
            if (!NetworkProtocol::valid_open_room(entry))
                return dropped(message, "an entry is not an open room");
        rooms = *it;
    }
    if (rooms != public_rooms) {
        public_rooms = std::move(rooms);
        emit changed();
    }
}

void NetworkClient::set_present(bool value)
{
    if (value == present)
        return;
    // Kept even while offline; _on_hello() sends the value then in force.
    present = value;
    if (connected)
        _send({{"type", "presence"}, {"active", present}});
}

void NetworkClient::set_lobby(bool value)
{
    if (value == browsing)
        return;
    browsing = value;
    if (connected)
        _send({{"type", "browse"}, {"active", browsing}});
}

void NetworkClient::send_realtime(QPointF point)
{
    if (!connected || !present || !is_realtime_game(text_or(room, "game")))
        return;
    // Raised before the send, so an input that fails to go out leaves a gap in the numbers and the
    // next one does not reuse its number.
    ++realtime_seq;
    _send({{"v", 1}, {"type", "rt_input"}, {"room", text_or(room, "id")}, {"round", integer_or(room, "round", 0)},
           {"seq", realtime_seq}, {"x", point.x()}, {"y", point.y()}});
}

void NetworkClient::_on_rt_state(const json &message)
{
    if (message.contains("state") && !message["state"].is_object())
        return dropped(message, "state is not an object");
    // -1 stands for a missing or unreadable round, so it cannot pass for round 0, the value
    // assumed for a room that has none.
    const long long round = message.contains("round") ? NetworkProtocol::integer(message["round"]).value_or(-1) : -1;
    // Drops states that were still on their way when the room or round changed.
    if (text_or(message, "room") != text_or(room, "id") || round != integer_or(room, "round", 0))
        return;
    realtime = message;
    emit realtime_changed();
}

void NetworkClient::_watch_token()
{
    // A token counts only together with a profile; without either the client is treated as signed
    // out.
    const QString token = auth && !auth->profile.empty() ? auth->token : QString();
    if (token == account_token)
        return;
    account_token = token;
    account_sent = 0;
    account_authenticated = false;
    social = json::object();
    events = json::object();
    // The waiting command belonged to the previous account and must not be sent under the next
    // one.
    social_pending = json::object();
    social_status = token.isEmpty() ? QStringLiteral("Войдите в аккаунт") : QStringLiteral("Подключение…");
    emit social_changed();
    // Signing in may start an idle client. Signing out is told to the server here, because frame()
    // sends only tokens that are not empty.
    if (!token.isEmpty())
        start();
    else if (connected)
        _send({{"v", 1}, {"type", "account"}, {"token", ""}});
}

void NetworkClient::_on_account(const json &message)
{
    const auto it = message.find("authenticated");
    // Anything but a clear true counts as signed out, and so does a true that arrives after the
    // token was cleared here.
    account_authenticated = it != message.end() && it->is_boolean() && it->get<bool>() && !account_token.isEmpty();
    if (!account_authenticated) {
        social = json::object();
        events = json::object();
        emit events_changed();
    }
    social_status = account_authenticated ? QString() : QStringLiteral("Войдите в аккаунт");
    // A command left over from a lost connection goes out again with its old id, and its wait for
    // an answer starts over.
    if (account_authenticated && !social_pending.empty()) {
        _send(social_pending);
        social_sent = now();
    }
    emit social_changed();
}

void NetworkClient::social_command(const QString &action, const json &payload)
{
    // A call in the wrong state is ignored without a signal. Unlike a room command, a social one
    // is held in memory only and does not outlive the program.
    if (!connected || !account_authenticated || !social_pending.empty())
        return;
    social_pending = {{"v", 1}, {"type", "social"}, {"id", _new_id(16)}, {"action", action.toStdString()},
                      {"payload", payload.is_object() ? payload : json::object()}};
    _send(social_pending);
    social_sent = now();
    emit social_changed();
}

void NetworkClient::_on_social_ack(const json &message)
{
    const std::string id = text_or(message, "id");
    if (social_pending.empty() || id.empty() || id != text_or(social_pending, "id"))
        return;
    // The action is copied before social_pending is emptied, and that happens before the signal,
    // so a directly connected slot can already send the next command.
    const QString action = QString::fromStdString(text_or(social_pending, "action"));
    social_pending = json::object();
    const auto it = message.find("result");
    emit social_result(action, it != message.end() && it->is_object() ? *it : json::object());
    emit social_changed();
}

void NetworkClient::_on_social_error(const json &message)
{
    std::string code = text_or(message, "code");
    if (code.empty())
        code = "NETWORK-ERROR";
    // Applies whether or not the error answers the waiting command: the account no longer counts
    // as signed in.
    if (code == "AUTH-REQUIRED") {
        account_authenticated = false;
        social = json::object();
    }
    const std::string id = text_or(message, "id");
    if (!social_pending.empty() && !id.empty() && id == text_or(social_pending, "id")) {
        social_pending = json::object();
        emit social_failed(QString::fromStdString(code));
    } else {
        // An error that answers no waiting command concerns the whole channel, so the social data
        // goes. The token that frame() repeats after ACCOUNT_MS can bring it back.
        account_authenticated = false;
        social = json::object();
        social_status = code == "AUTH-REQUIRED" ? QStringLiteral("Войдите в аккаунт заново")
                                                : QStringLiteral("Не удалось подключить друзей. Повторим автоматически.");
    }
    emit social_changed();
}

void NetworkClient::_on_social_state(const json &message)
{
    const auto it = message.find("data");
    // Data still on its way after a sign-out is ignored, or it would fill in again what was just
    // cleared.
    if (!account_authenticated || it == message.end() || !it->is_object())
        return;
    social = *it;
    social_status = QString();
    emit social_changed();
}

void NetworkClient::_on_events_state(const json &message)
{
    const auto it = message.find("data");
    // The same test as for social data, but a message that passes leaves social_status alone.
    if (!account_authenticated || it == message.end() || !it->is_object())
        return;
    events = *it;
    emit events_changed();
}
