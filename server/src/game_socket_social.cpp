// The game socket's social channel: one Social command answered once per
// id, and "social_state" pushed to every connection of each user an
// outcome names. The logic itself is SocialService's.
#include "game_socket.h"
#include "online/network_protocol.h"
#include "social_service.h"

#include <algorithm>

using json = nlohmann::json;
using NetworkProtocol::text_or;

bool GameSocket::user_online(const QString &user) const
{
    return std::any_of(connections_.begin(), connections_.end(), [&](const std::unique_ptr<Connection> &c) {
        return c->user == user && !c->key.isEmpty() && by_key_.value(c->key) == c.get();
    });
}

void GameSocket::push_social(const std::vector<QString> &users)
{
    if (!social_)
        return;
    std::vector<QString> told;
    for (const QString &user : users) {
        if (user.isEmpty() || std::find(told.begin(), told.end(), user) != told.end())
            continue;
        told.push_back(user);
        json data;
        for (const auto &c : connections_) {
            if (c->user != user || c->key.isEmpty())
                continue;
            if (data.is_null())
                data = social_->state(user, [this](const QString &u) { return user_online(u); });
            send(c.get(), {{"type", "social_state"}, {"data", data}});
        }
    }
}

void GameSocket::account_changed(Connection *c, const QString &before)
{
    if (c->user == before) {
        // The periodic "account" of a signed-in program: the state again, nothing new for friends.
        if (!c->user.isEmpty())
            push_social({c->user});
        return;
    }
    if (social_) {
        std::vector<QString> users;
        for (const QString &u : {before, c->user})
            if (!u.isEmpty()) {
                const std::vector<QString> f = social_->friends_of(u);
                users.insert(users.end(), f.begin(), f.end());
            }
        users.push_back(c->user);
        push_social(users);
    }
}

void GameSocket::on_social(Connection *c, const json &m)
{
    const std::string id = text_or(m, "id");
    const auto refuse = [this, c, &id](const char *code) {
        send(c, {{"type", "social_error"}, {"id", id}, {"code", code}});
    };
    if (c->user.isEmpty())
        return refuse("AUTH-REQUIRED");
    if (!social_)
        return refuse("SOCIAL-UNAVAILABLE");
    if (!NetworkProtocol::valid_hex(id, 32))
        return refuse("INPUT-INVALID");
    // Sent again after a reconnect: the same answer, never a second application.
    auto &answers = social_answers_[c->key];
    for (const auto &[seen, answer] : answers)
        if (seen == id) {
            push_social({c->user});
            return send(c, answer);
        }
    // Every Social command may write the database: one account, however many
    // connections it has, gets SOCIAL_COMMANDS_PER_MINUTE of them.
    if (!spend_command(c) || social_commands_.full(c->user))
        return refuse("RATE-LIMIT");
    social_commands_.add(c->user);
    const auto payload = m.find("payload");
    SocialService::Context context;
    context.held_room = book().view(c->key.toStdString());
    context.room = [this](const std::string &room_id) {
        const std::vector<std::string> keys = book().members(room_id);
        return keys.empty() ? json() : book().view(keys.front());
    };
    const SocialService::Outcome out =
        social_->command(c->user, text_or(m, "action"),
                         payload != m.end() && payload->is_object() ? *payload : json::object(), context);
    const json answer = out.error.empty() ? json{{"type", "social_ack"}, {"id", id}, {"result", out.result}}
                                          : json{{"type", "social_error"}, {"id", id}, {"code", out.error}};
    answers.emplace_back(id, answer);
    if (answers.size() > REMEMBERED_ANSWERS)
        answers.pop_front();
    // The lists first, then the answer: the program sees the state its answer refers to.
    push_social(out.changed);
    send(c, answer);
}
