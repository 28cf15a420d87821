// The game socket's events channel: the finished rounds of the rooms go to the
// tournaments under the accounts seated in them, and "events_state" goes to every
// connection of an account whose data changed. The scoring itself is EventsService's.
#include "events_service.h"
#include "game_socket.h"
#include "tournament_ranking.h"

using json = nlohmann::json;

void GameSocket::round_finished(const RoomBook::RoundResult &r)
{
    if (!events_ || !TournamentRanking::played(r.moves, r.seconds))
        return;
    // A seat counts for the account its device is signed in with now; a seat whose
    // device is gone or signed out plays for nobody.
    std::vector<QString> users;
    for (const std::string &key : r.keys) {
        const Connection *c = by_key_.value(QString::fromStdString(key));
        users.push_back(c ? c->user : QString());
    }
    // Two seats of one account (two devices, one sign-in) would score against itself.
    for (std::size_t i = 0; i < users.size(); ++i)
        for (std::size_t j = i + 1; j < users.size(); ++j)
            if (!users[i].isEmpty() && users[i] == users[j])
                return;
    push_events(events_->round_finished(r.game, users, r.scores_delta));
}

void GameSocket::push_events(const std::vector<QString> &users)
{
    if (!events_)
        return;
    for (const QString &user : users) {
        if (user.isEmpty())
            continue;
        json data;
        for (const auto &c : connections_) {
            if (c->user != user || c->key.isEmpty())
                continue;
            if (data.is_null())
                data = events_->state(user);
            send(c.get(), {{"type", "events_state"}, {"data", data}});
        }
    }
}
