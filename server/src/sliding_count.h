#pragma once
// Counts events per subject (a peer address, an account) over the last `window` of the
// server's clock. In memory only: a restart forgets, which gives nobody more than
// waiting out the window would.
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

class SlidingCount {
public:
    SlidingCount(int limit, std::int64_t window_ms, std::function<std::int64_t()> now_ms)
        : limit_(limit), window_ms_(window_ms), now_ms_(std::move(now_ms)) {}
    // True when `subject` already had `limit` events in the window.
    bool full(const QString &subject);
    void add(const QString &subject);
    // Forgets the subjects whose events are all older than the window.
    void sweep();
    void set_limit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }

private:
    void drop_old(std::deque<std::int64_t> &times, std::int64_t now) const;

    int limit_;
    std::int64_t window_ms_;
    std::function<std::int64_t()> now_ms_;
    QHash<QString, std::deque<std::int64_t>> events_;
};
