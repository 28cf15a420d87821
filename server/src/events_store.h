#pragma once
// What the events side keeps between runs: the announced tournaments and each
// account's points and games in each of them. Read into memory at start; every change
// is written through at once, and a failed write leaves memory as it was.
#include "sqlite_file.h"

#include "tournament.h"

#include <QHash>
#include <QString>

#include <vector>

class EventsStore {
public:
    struct Result {
        int points = 0, games = 0;
    };

    ~EventsStore();
    bool open(const QString &path, QString *error);

    // In the order they were first announced.
    const std::vector<Tournament> &tournaments() const { return tournaments_; }
    // Announces a tournament, or updates the one with its id (its results stay).
    bool put_tournament(const Tournament &t);
    // Per account, in the tournament with that id.
    const QHash<QString, Result> &results(const QString &tournament) const;
    // One more finished game worth `points` to `user`.
    bool add_result(const QString &tournament, const QString &user, int points);

private:
    SqliteFile file_;
    std::vector<Tournament> tournaments_;
    QHash<QString, QHash<QString, Result>> results_;
};
