#pragma once
// What the social side keeps between runs: each account's nickname and friend code,
// the friendships and the open friend requests. Invitations name rooms, which live
// only as long as the process, so they are kept in memory by the service instead.
//
// The whole graph is read into memory at start and every change is written through
// at once; a failed write leaves memory as it was and answers false.
#include "sqlite_file.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class SocialStore {
public:
    struct Profile {
        QString user, name, code;
    };

    ~SocialStore();
    bool open(const QString &path, QString *error);

    std::optional<Profile> profile(const QString &user) const;
    std::optional<Profile> by_code(const QString &code) const;
    bool put_profile(const Profile &p);

    const QSet<QString> &friends(const QString &user) const;
    // Requests sent by `user`, and the ones sent to `user`.
    const QSet<QString> &outgoing(const QString &user) const;
    const QSet<QString> &incoming(const QString &user) const;
    bool add_request(const QString &from, const QString &to);
    bool remove_request(const QString &from, const QString &to);
    // The friendship, with any request between the two dropped in the same transaction.
    bool befriend(const QString &a, const QString &b);
    bool unfriend(const QString &a, const QString &b);

private:
    bool exec(const QString &sql, const QVariantList &values);
    template <class F>
    bool transaction(F body);

    SqliteFile file_;
    QHash<QString, Profile> profiles_;
    QHash<QString, QString> codes_;   // code → user
    QHash<QString, QSet<QString>> friends_, outgoing_, incoming_;
};
