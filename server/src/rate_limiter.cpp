#include "rate_limiter.h"

namespace {
// No window is longer than this; older events are dropped.
constexpr qint64 kLongest = 3600;
}

bool RateLimiter::exceeded(const QString &key, int limit, qint64 window)
{
    const auto it = events_.constFind(key);
    if (it == events_.constEnd())
        return false;
    const qint64 since = clock_.now() - window;
    int count = 0;
    for (qint64 at : *it)
        count += at > since ? 1 : 0;
    return count >= limit;
}

qint64 RateLimiter::add(const QString &key)
{
    const qint64 now = clock_.now();
    QList<qint64> &list = events_[key];
    list.append(now);
    while (!list.isEmpty() && list.front() <= now - kLongest)
        list.removeFirst();
    // Now and then forget keys whose events are all old, so the table cannot grow without end.
    if (now - swept_ > kLongest) {
        swept_ = now;
        for (auto i = events_.begin(); i != events_.end();)
            i = i->isEmpty() || i->back() <= now - kLongest ? events_.erase(i) : std::next(i);
    }
    return now;
}

void RateLimiter::take_back(const QString &key, qint64 at)
{
    const auto it = events_.find(key);
    if (it == events_.end())
        return;
    const qsizetype i = it->lastIndexOf(at);
    if (i >= 0)
        it->removeAt(i);
}
