#pragma once
// The events side of the game socket: the mini-tournaments an administrator announces
// on the command line, scored from the finished online rounds of their game while they
// run, and the online achievements, one per finished tournament an account played in.
// It knows accounts, never connections; the socket maps a room's seats to accounts.
#include "events_store.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

class EventsService {
public:
    using json = nlohmann::json;
    static constexpr int LEADERS = 3;

    // `now` is the server's clock in seconds; `name_of` an account's shown name.
    EventsService(std::function<qint64()> now, std::function<QString(const QString &)> name_of);
    bool open(const QString &path, QString *error);
    bool add(const Tournament &t) { return store_.put_tournament(t); }

    // A finished round of `game`: the account of each seat ("" for a seat without one)
    // and the change of the Room's scores over the round. The accounts whose events
    // data changed.
    std::vector<QString> round_finished(const std::string &game, const std::vector<QString> &users,
                                        const json &scores_delta);
    // The "events_state" data of `user`: {tournaments, achievements}.
    json state(const QString &user) const;

private:
    std::function<qint64()> now_;
    std::function<QString(const QString &)> name_of_;
    EventsStore store_;
};
