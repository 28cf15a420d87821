#pragma once
// Counts events per key (an address, a peer) in a sliding window. Kept in memory: a
// restart forgets the counts, which costs an attacker nothing they could not get by
// waiting out the window.
#include "server_clock.h"

#include <QHash>
#include <QList>
#include <QString>

class RateLimiter {
public:
    explicit RateLimiter(const ServerClock &clock) : clock_(clock) {}
    // True when `key` has `limit` events or more in the last `window` seconds.
    bool exceeded(const QString &key, int limit, qint64 window);
    // Counts an event now; answers its time, for take_back.
    qint64 add(const QString &key);
    // Forgets the event counted at `at`, once it is known not to be one (a right password).
    void take_back(const QString &key, qint64 at);

private:
    const ServerClock &clock_;
    QHash<QString, QList<qint64>> events_;
    qint64 swept_ = 0;
};
