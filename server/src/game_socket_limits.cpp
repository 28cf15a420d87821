// The game socket's limits: the command budget of each connection, the rooms a peer
// address may create, the throttle on wrong invite codes, the rooms and keys that are
// let go once their players are gone, and accounts that end while a socket is open.
#include "game_socket.h"
#include "online/network_protocol.h"

#include <algorithm>

using json = nlohmann::json;
using NetworkProtocol::text_or;

bool GameSocket::spend_command(Connection *c)
{
    const double seconds = c->since_budget.nsecsElapsed() / 1e9;
    c->since_budget.restart();
    c->budget = std::min(double(COMMAND_BURST), c->budget + seconds * COMMANDS_PER_SECOND);
    if (c->budget < 1)
        return false;
    c->budget -= 1;
    return true;
}

std::string GameSocket::room_limit(Connection *c, const json &m)
{
    const std::string action = text_or(m, "action");
    if (!book().room_of(c->key.toStdString()).empty())
        return {};   // one room per key: the book answers ALREADY-IN-ROOM
    if (action == "join" && guesses_.waiting({c->serial, QStringLiteral("k:") + c->key, QStringLiteral("p:") + c->peer}))
        return "RATE-LIMIT";
    if (action == "create" && creates_.limit() > 0 && creates_.full(c->peer))
        return "RATE-LIMIT";
    return {};
}

void GameSocket::count_room_command(Connection *c, const json &m, const std::string &error)
{
    const std::string action = text_or(m, "action");
    if (action == "create" && error.empty())
        creates_.add(c->peer);
    // Only a well-formed code that names no room is a guess; a full room was found.
    if (action == "join" && error == "ROOM-NOT-FOUND")
        guesses_.missed({c->serial, QStringLiteral("k:") + c->key, QStringLiteral("p:") + c->peer});
}

void GameSocket::sweep()
{
    const RoomBook::Outcome closed = book().expire(WAITING_ROOM_LIFE_MS, PLAYING_ROOM_LIFE_MS);
    if (!closed.rooms.empty()) {
        push_rooms({}, closed.keys);
        push_open_rooms();
        keep_ticking();
    }
    const std::int64_t now = now_ms_();
    for (auto it = gone_since_.begin(); it != gone_since_.end();) {
        if (now - *it < FORGET_KEY_MS) {
            ++it;
            continue;
        }
        answers_.remove(it.key());
        social_answers_.remove(it.key());
        it = gone_since_.erase(it);
    }
    creates_.sweep();
    social_commands_.sweep();
    guesses_.sweep();
}

void GameSocket::drop_account(Connection *c)
{
    const QString before = c->user;
    c->user.clear();
    c->session.clear();
    send(c, {{"type", "account"}, {"authenticated", false}});
    account_changed(c, before);
}

void GameSocket::end_session(const QString &digest)
{
    if (digest.isEmpty())
        return;
    for (const auto &c : connections_)
        if (!c->user.isEmpty() && c->session == digest)
            drop_account(c.get());
}

void GameSocket::end_sessions_of(const QString &user, const QString &kept)
{
    if (user.isEmpty())
        return;
    for (const auto &c : connections_)
        if (c->user == user && c->session != kept)
            drop_account(c.get());
}
