/*
 * Turns finished rounds into tournament points and builds the JSON of tournaments and achievements
 * for one account. round_finished adds points to the totals in the store; state reads those totals
 * back and ranks them afresh on each call, so neither ranks nor achievements are stored. Both
 * judge whether a tournament runs by the same injected clock.
 */
#include "events_service.h"

#include "tournament_ranking.h"

#include <algorithm>

using json = nlohmann::json;

EventsService::EventsService(std::function<qint64()> now, std::function<QString(const QString &)> name_of)
    : now_(std::move(now)), name_of_(std::move(name_of))
{
}

bool EventsService::open(const QString &path, QString *error)
{
    return store_.open(path, error);
}

std::vector<QString> EventsService::round_finished(const std::string &game, const std::vector<QString> &users,
                                                   const json &scores_delta)
{
    const std::vector<int> points = TournamentRanking::points(scores_delta, int(users.size()));
    std::vector<QString> changed;
    // Without points the round counts for nobody, not even as a game played. Otherwise the loop
    // below indexes points by seat, so it needs an entry for each one.
    if (points.empty())
        return changed;
    const qint64 now = now_();
    for (const Tournament &t : store_.tournaments()) {
        if (t.game.toStdString() != game || t.status(now) != QLatin1String("active"))
            continue;
        // A round scores in each active tournament of its game. add_result stands before the
        // duplicate check so that an account already in changed still gets its points in a second
        // tournament.
        for (std::size_t seat = 0; seat < users.size(); ++seat)
            if (!users[seat].isEmpty() && store_.add_result(t.id, users[seat], points[seat])
                && std::find(changed.begin(), changed.end(), users[seat]) == changed.end())
                changed.push_back(users[seat]);
    }
    // The leaders of a tournament are on every participant's card; only the players'
    // own data are pushed now, the others see it with their next state.
    return changed;
}

json EventsService::state(const QString &user) const
{
    const qint64 now = now_();
    json tournaments = json::array(), achievements = json::array();
    for (const Tournament &t : store_.tournaments()) {
        std::vector<TournamentRanking::Entry> entries;
        const QHash<QString, EventsStore::Result> &results = store_.results(t.id);
        for (auto it = results.constBegin(); it != results.constEnd(); ++it)
            entries.push_back({it.key(), it->points, it->games, 0});
        entries = TournamentRanking::ranked(std::move(entries));
        json leaders = json::array();
        // Rank 0 means the account has no result here, which also keeps it from getting an
        // achievement below.
        int score = 0, rank = 0;
        // The loop runs on past the leaders, as the account asked for may stand further down.
        for (const TournamentRanking::Entry &e : entries) {
            if (leaders.size() < LEADERS)
                leaders.push_back({{"name", name_of_(e.user).toStdString()}, {"score", e.points}});
            if (e.user == user) {
                score = e.points;
                rank = e.rank;
            }
        }
        // Rank 2 of 12 with 30 points gives icon "2" and "Место 2 из 12, очков: 30"; rank 4 gets
        // the star.
        const QString status = t.status(now);
        tournaments.push_back({{"id", t.id.toStdString()}, {"game", t.game.toStdString()},
                               {"title", t.title.toStdString()}, {"description", t.description.toStdString()},
                               {"status", status.toStdString()}, {"startsAt", t.starts_at}, {"endsAt", t.ends_at},
                               {"score", score}, {"rank", rank}, {"leaders", leaders}});
        // The place won in a finished tournament is the account's online achievement.
        if (status == QLatin1String("finished") && rank > 0)
            achievements.push_back(
                {{"id", t.id.toStdString()}, {"icon", rank <= 3 ? std::to_string(rank) : std::string("★")},
                 {"title", t.title.toStdString()},
                 {"description", QStringLiteral("Место %1 из %2, очков: %3").arg(rank).arg(entries.size()).arg(score)
                                     .toStdString()},
                 {"progress", 1}, {"target", 1}, {"unlockedAt", t.ends_at}});
    }
    return {{"tournaments", tournaments}, {"achievements", achievements}};
}
