/*
 * Turns a user's named action into a change of profiles, requests, friendships or invitations, and
 * builds the picture of all these for one user. Profiles, requests and friendships go to the store
 * and its database; invitations are held only in this object's memory and end with it. A command
 * first drops expired invitations, then makes sure the sender has a profile, then runs the handler
 * for the action. The handler answers with an error code, or with a result and the users whose
 * lists may now differ. The store has to be opened before the first command.
 */
#include "social_service.h"

#include "online/name_moderation_rules.h"
#include "secrets.h"

#include <algorithm>

using json = nlohmann::json;

namespace {

// Codes are both drawn from and checked against this string, so taking a character out would make
// valid_code refuse stored codes that contain it.
const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ23456789");

// A payload that is no object, a missing key and a value that is not a string all give a null
// QString, which the handlers refuse like any other bad code, name or id.
QString text_of(const json &payload, const char *key)
{
    const auto it = payload.is_object() ? payload.find(key) : payload.end();
    return payload.is_object() && it != payload.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                                        : QString();
}

SocialService::Outcome refused(const char *code)
{
    SocialService::Outcome out;
    out.error = code;
    return out;
}

// The list may name a user twice: set_name adds a friend once for the friendship and again for an
// invitation between the two.
SocialService::Outcome changed(std::vector<QString> users, json result = json::object())
{
    SocialService::Outcome out;
    out.result = std::move(result);
    out.changed = std::move(users);
    return out;
}

} // namespace

// The moderation object is held by reference and must outlive the service.
SocialService::SocialService(const NameModeration &moderation, std::function<qint64()> now,
                             std::function<unsigned(unsigned)> random_index)
    : moderation_(moderation), now_(std::move(now)), random_(std::move(random_index))
{
}

bool SocialService::open(const QString &path, QString *error)
{
    return store_.open(path, error);
}

// Matching is case-sensitive and nothing is trimmed: "ABCD2345" passes, "abcd2345" and "ABCD2340"
// do not.
bool SocialService::valid_code(const QString &code)
{
    return code.size() == CODE_LENGTH && std::all_of(code.begin(), code.end(), [](QChar c) { return kAlphabet.contains(c); });
}

QString SocialService::fresh_code()
{
    for (;;) {
        QString code;
        for (int i = 0; i < CODE_LENGTH; ++i)
            code.append(kAlphabet[int(random_(unsigned(kAlphabet.size())))]);
        if (!store_.by_code(code))
            return code;
    }
}

// A lookup that may write: display_name and state go through it, so building one user's lists can
// also create profiles for the people in them.
SocialStore::Profile SocialService::profile(const QString &user)
{
    if (const auto p = store_.profile(user))
        return *p;
    // The first look at the social side gives the account its friend code.
    SocialStore::Profile p{user, QString(), fresh_code()};
    store_.put_profile(p);
    return p;
}

QString SocialService::display_name(const QString &user)
{
    const SocialStore::Profile p = profile(user);
    return p.name.isEmpty() ? QStringLiteral("Игрок ") + p.code : p.name;
}

// An invitation lives while its age is below the lifetime: created at 1000, it is still there at
// 1599 and gone at 1600. Both its ends are returned, so the caller can report them as changed.
std::vector<QString> SocialService::drop_expired()
{
    const qint64 now = now_();
    std::vector<QString> users;
    std::erase_if(invites_, [now, &users](const Invite &i) {
        if (now - i.created < INVITE_LIFETIME)
            return false;
        users.push_back(i.from);
        users.push_back(i.to);
        return true;
    });
    return users;
}

// An open request counts for its sender as outgoing and for its receiver as incoming. 150 friends,
// 30 sent and 20 received requests make 200, and request then refuses another.
int SocialService::ties(const QString &user) const
{
    return int(store_.friends(user).size() + store_.outgoing(user).size() + store_.incoming(user).size());
}

std::vector<QString> SocialService::friends_of(const QString &user) const
{
    const QSet<QString> &f = store_.friends(user);
    return {f.begin(), f.end()};
}

json SocialService::state(const QString &user, const std::function<bool(const QString &)> &online)
{
    drop_expired();
    const SocialStore::Profile me = profile(user);
    const auto people = [&](const QSet<QString> &users, bool with_online) {
        QStringList sorted(users.begin(), users.end());
        // A stable order by name, so the lists do not jump between pushes.
        std::sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
            // Names compare without case and the account id breaks ties, so "Anna" and "anna" keep
            // one order however the set happens to iterate.
            return std::pair(display_name(a).toLower(), a) < std::pair(display_name(b).toLower(), b);
        });
        json list = json::array();
        for (const QString &u : sorted) {
            json entry = {{"name", display_name(u).toStdString()}, {"code", profile(u).code.toStdString()}};
            // Presence is given for friends only; the entries of open requests have no "online"
            // key.
            if (with_online)
                entry["online"] = online(u);
            list.push_back(entry);
        }
        return list;
    };
    json invitations = json::array(), sent = json::array();
    for (const Invite &i : invites_) {
        if (i.to == user)
            invitations.push_back({{"id", i.id.toStdString()}, {"name", display_name(i.from).toStdString()}, {"game", i.game}});
        if (i.from == user)
            sent.push_back({{"id", i.id.toStdString()}, {"name", display_name(i.to).toStdString()}, {"game", i.game}});
    }
    return {{"me", {{"name", me.name.toStdString()}, {"code", me.code.toStdString()}}},
            {"invitations", invitations},
            {"incoming", people(store_.incoming(user), false)},
            {"friends", people(store_.friends(user), true)},
            {"outgoing", people(store_.outgoing(user), false)},
            {"sent", sent}};
}

SocialService::Outcome SocialService::command(const QString &user, const std::string &action, const json &payload,
                                              const Context &context)
{
    // Whoever had an invitation that ran out meanwhile sees it go, whatever this command does.
    const std::vector<QString> expired = drop_expired();
    // Runs after the expiry, so no handler finds an invitation past its time. The expired users
    // are added even to a refusal, so an outcome with an error can still name changed users.
    Outcome out = apply(user, action, payload, context);
    out.changed.insert(out.changed.end(), expired.begin(), expired.end());
    return out;
}

SocialService::Outcome SocialService::apply(const QString &user, const std::string &action, const json &payload,
                                            const Context &context)
{
    // Called for its side effect: the sender gets a profile before any handler runs, even if the
    // action is then refused or unknown.
    profile(user);
    const QString code = text_of(payload, "code");
    if (action == "name")
        return set_name(user, payload);
    if (action == "request")
        return request(user, code);
    if (action == "accept" || action == "reject")
        return answer_request(user, code, action == "accept");
    if (action == "cancel")
        return cancel_request(user, code);
    if (action == "remove")
        return remove_friend(user, code);
    if (action == "invite")
        return invite(user, payload, context);
    if (action == "decline_invite" || action == "cancel_invite")
        return drop_invite(user, payload, action == "cancel_invite");
    if (action == "open_invite")
        return open_invite(user, payload, context);
    return refused("INPUT-INVALID");
}

SocialService::Outcome SocialService::set_name(const QString &user, const json &payload)
{
    // The length is checked after trimming and counts UTF-16 units, so a character outside the
    // basic plane takes two of the 24. Format characters such as the zero-width space are refused
    // with the control characters, as they could make two different names look the same.
    const QString name = text_of(payload, "name").trimmed();
    const bool control = std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control ||
                                                                                   c.category() == QChar::Other_Format; });
    if (name.size() < 2 || name.size() > 24 || control)
        return refused("INVALID-NAME");
    if (moderation_.forbidden(name))
        return refused("FORBIDDEN-NAME");
    // A changed copy goes to the store, so the friend code is kept and a failed write leaves the
    // old name in place.
    SocialStore::Profile p = profile(user);
    p.name = name;
    if (!store_.put_profile(p))
        return refused("SOCIAL-UNAVAILABLE");
    // Everybody whose lists show this user sees the new name.
    std::vector<QString> users = {user};
    for (const QSet<QString> *set : {&store_.friends(user), &store_.outgoing(user), &store_.incoming(user)})
        users.insert(users.end(), set->begin(), set->end());
    for (const Invite &i : invites_)
        if (i.from == user || i.to == user)
            users.push_back(i.from == user ? i.to : i.from);
    return changed(users);
}

SocialService::Outcome SocialService::request(const QString &user, const QString &code)
{
    // A malformed code, an unknown one and the user's own all get the same answer.
    const auto target = valid_code(code) ? store_.by_code(code) : std::nullopt;
    if (!target || target->user == user)
        return refused("FRIEND-NOT-FOUND");
    // Repeating a request or asking an existing friend is acknowledged without a new row, so
    // sending twice is no error.
    if (store_.friends(user).contains(target->user) || store_.outgoing(user).contains(target->user))
        return changed({user});
    // Two people who asked each other are friends at once.
    if (store_.incoming(user).contains(target->user))
        return answer_request(user, code, true);
    // Both sides need a free place, since a request adds one to each total. The check follows the
    // crossed-request case because accepting replaces a tie that is already counted.
    if (ties(user) >= FRIEND_LIMIT || ties(target->user) >= FRIEND_LIMIT)
        return refused("FRIEND-LIMIT");
    if (!store_.add_request(user, target->user))
        return refused("SOCIAL-UNAVAILABLE");
    return changed({user, target->user});
}

// The user is the receiver here and the code names the sender, so the request is looked up in the
// user's incoming set and removed with the sender as first argument.
SocialService::Outcome SocialService::answer_request(const QString &user, const QString &code, bool accept)
{
    const auto from = valid_code(code) ? store_.by_code(code) : std::nullopt;
    if (!from || !store_.incoming(user).contains(from->user))
        return refused("REQUEST-NOT-FOUND");
    if (!accept)
        return store_.remove_request(from->user, user) ? changed({user, from->user}) : refused("SOCIAL-UNAVAILABLE");
    // The request itself already counts in both totals; a friendship replaces it.
    if (store_.friends(user).size() >= FRIEND_LIMIT || store_.friends(from->user).size() >= FRIEND_LIMIT)
        return refused("FRIEND-LIMIT");
    return store_.befriend(user, from->user) ? changed({user, from->user}) : refused("SOCIAL-UNAVAILABLE");
}

// The sender's counterpart of a rejection: the code names the receiver, and the request must be in
// the user's outgoing set.
SocialService::Outcome SocialService::cancel_request(const QString &user, const QString &code)
{
    const auto to = valid_code(code) ? store_.by_code(code) : std::nullopt;
    if (!to || !store_.outgoing(user).contains(to->user))
        return refused("REQUEST-NOT-FOUND");
    return store_.remove_request(user, to->user) ? changed({user, to->user}) : refused("SOCIAL-UNAVAILABLE");
}

SocialService::Outcome SocialService::remove_friend(const QString &user, const QString &code)
{
    const auto other = valid_code(code) ? store_.by_code(code) : std::nullopt;
    if (!other || !store_.friends(user).contains(other->user))
        return refused("NOT-FRIENDS");
    if (!store_.unfriend(user, other->user))
        return refused("SOCIAL-UNAVAILABLE");
    // Invitations between the two go with the friendship.
    const QString a = user, b = other->user;
    // Both directions go, as each friend may have invited the other. This comes after the store
    // has dropped the friendship, so a failed write leaves the invitations as they were.
    std::erase_if(invites_, [&](const Invite &i) { return (i.from == a && i.to == b) || (i.from == b && i.to == a); });
    return changed({a, b});
}

SocialService::Outcome SocialService::invite(const QString &user, const json &payload, const Context &context)
{
    const QString code = text_of(payload, "code");
    const auto other = valid_code(code) ? store_.by_code(code) : std::nullopt;
    if (!other)
        return refused("FRIEND-NOT-FOUND");
    if (!store_.friends(user).contains(other->user))
        return refused("NOT-FRIENDS");
    // Only into the room the inviter's device holds, while it still waits for players.
    const json &room = context.held_room;
    const std::string room_id = text_of(payload, "room").toStdString();
    // The id in the payload has to match the held room, so a command sent just before the device
    // changed rooms is refused instead of inviting into the new one.
    if (!room.is_object() || room_id.empty() || room.value("id", "") != room_id || room.value("status", "") != "waiting")
        return refused("ROOM-NOT-AVAILABLE");
    // A second invitation to the same friend replaces the first.
    std::erase_if(invites_, [&](const Invite &i) { return i.from == user && i.to == other->user; });
    // Counted after the replacement: with 20 active invitations, one of them to this friend, 19
    // remain and the new one fits. A refusal here therefore means that nothing was erased.
    const auto mine = std::count_if(invites_.begin(), invites_.end(), [&](const Invite &i) { return i.from == user; });
    if (mine >= INVITE_LIMIT)
        return refused("INVITE-LIMIT");
    Invite i;
    i.id = Secrets::random_hex(16);
    i.from = user;
    i.to = other->user;
    i.game = room.value("game", "");
    i.room = room_id;
    // The room's code at this moment; open_invite compares it with the code the room has by then.
    i.invite = room.value("invite", "");
    i.created = now_();
    invites_.push_back(i);
    // "invite" is the id of the invitation here, the one that the later actions expect; in the
    // result of open_invite the same key carries the room's code.
    return changed({user, other->user}, {{"invite", i.id.toStdString()}});
}

// One lookup serves both ends: a sender can cancel only what they sent, a receiver decline only
// what they got. An id that belongs to other users gets the same answer as an expired one.
SocialService::Outcome SocialService::drop_invite(const QString &user, const json &payload, bool as_sender)
{
    const QString id = text_of(payload, "invite");
    const auto it = std::find_if(invites_.begin(), invites_.end(), [&](const Invite &i) {
        return i.id == id && (as_sender ? i.from : i.to) == user;
    });
    if (id.isEmpty() || it == invites_.end())
        return refused("INVITE-EXPIRED");
    // Copied before the erase, which invalidates the iterator.
    const std::vector<QString> users = {it->from, it->to};
    invites_.erase(it);
    return changed(users);
}

// Opening uses the invitation up and hands its receiver the room's code; joining the room is not
// done here.
SocialService::Outcome SocialService::open_invite(const QString &user, const json &payload, const Context &context)
{
    const QString id = text_of(payload, "invite");
    const auto it = std::find_if(invites_.begin(), invites_.end(), [&](const Invite &i) { return i.id == id && i.to == user; });
    if (id.isEmpty() || it == invites_.end())
        return refused("INVITE-EXPIRED");
    // Without a lookup function the room is a null value, which counts as gone.
    const json room = context.room ? context.room(it->room) : json();
    // The room went, started without the friend, or changed its code: the invitation is over.
    if (!room.is_object() || room.value("status", "") != "waiting" || room.value("invite", "") != it->invite) {
        invites_.erase(it);
        return refused("INVITE-EXPIRED");
    }
    const auto members = room.find("members");
    const int capacity = room.value("capacity", 2);
    // A full room only refuses: the invitation stays and can be opened later if a place comes free
    // within its lifetime. A room that gives no capacity counts as one for two, so two members
    // fill it.
    if (members != room.end() && members->is_array() && int(members->size()) >= capacity)
        return refused("ROOM-NOT-AVAILABLE");
    const std::string code = it->invite;
    const std::vector<QString> users = {it->from, it->to};
    invites_.erase(it);
    return changed(users, {{"invite", code}});
}
