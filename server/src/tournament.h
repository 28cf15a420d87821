#pragma once
// A mini-tournament as an administrator announces it: which game's finished online
// rounds count, and the window of the server's time in which they count.
#include <QString>

#include <optional>

struct Tournament {
    QString id, game, title, description;
    qint64 starts_at = 0, ends_at = 0;   // seconds since the epoch; rounds count in [starts, ends)

    // "soon", "active" or "finished" at `now`.
    QString status(qint64 now) const;

    // The value of --tournament: a JSON object {id, game, title, description?,
    // startsAt, endsAt}, times as Unix seconds or ISO 8601 text with a zone. Nothing,
    // with `error` set, when a field is missing or out of range.
    static std::optional<Tournament> parse(const QString &text, QString *error);
};
