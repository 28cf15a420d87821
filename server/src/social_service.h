#pragma once
// The social side of the game socket: nicknames (checked with the program's own
// moderation lists), friend codes, friend requests and friendships up to a limit, and
// invitations into a room that expire after ten minutes. It knows accounts, never
// connections: the socket tells it who is online and which room an inviter holds, and
// pushes "social_state" to every user that an outcome names.
#include "social_store.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <vector>

class NameModeration;

class SocialService {
public:
    using json = nlohmann::json;
    static constexpr int FRIEND_LIMIT = 200;        // friends and open requests together
    static constexpr int INVITE_LIMIT = 20;         // active invitations sent by one user
    static constexpr qint64 INVITE_LIFETIME = 600;  // seconds
    static constexpr int CODE_LENGTH = 8;

    // `now` is the server's clock in seconds; `random_index(n)` draws below n.
    SocialService(const NameModeration &moderation, std::function<qint64()> now,
                  std::function<unsigned(unsigned)> random_index);
    bool open(const QString &path, QString *error);

    struct Context {
        // The room the sender's device holds ({} when none), for "invite".
        json held_room;
        // The room with that id ({} when gone), for "open_invite".
        std::function<json(const std::string &room_id)> room;
    };
    struct Outcome {
        std::string error;              // "" when acknowledged
        json result = json::object();
        std::vector<QString> changed;   // users whose social state changed
    };
    Outcome command(const QString &user, const std::string &action, const json &payload, const Context &context);

    // The "social_state" data of `user`; `online` says whether a user has a connection.
    json state(const QString &user, const std::function<bool(const QString &)> &online);
    // The name others see for `user`: the nickname, or "Игрок " and the friend code.
    QString name_of(const QString &user) { return display_name(user); }
    // The friends of `user`, whose lists show whether `user` is online.
    std::vector<QString> friends_of(const QString &user) const;

    // The alphabet of friend codes: capitals and the digits 2 to 9.
    static bool valid_code(const QString &code);

private:
    struct Invite {
        QString id, from, to;
        std::string game, room, invite;
        qint64 created = 0;
    };
    SocialStore::Profile profile(const QString &user);
    QString display_name(const QString &user);
    QString fresh_code();
    // Forgets the invitations older than their lifetime; the users they named.
    std::vector<QString> drop_expired();
    Outcome apply(const QString &user, const std::string &action, const json &payload, const Context &context);
    int ties(const QString &user) const;
    Outcome set_name(const QString &user, const json &payload);
    Outcome request(const QString &user, const QString &code);
    Outcome answer_request(const QString &user, const QString &code, bool accept);
    Outcome cancel_request(const QString &user, const QString &code);
    Outcome remove_friend(const QString &user, const QString &code);
    Outcome invite(const QString &user, const json &payload, const Context &context);
    Outcome drop_invite(const QString &user, const json &payload, bool as_sender);
    Outcome open_invite(const QString &user, const json &payload, const Context &context);

    const NameModeration &moderation_;
    std::function<qint64()> now_;
    std::function<unsigned(unsigned)> random_;
    SocialStore store_;
    std::vector<Invite> invites_;
};
