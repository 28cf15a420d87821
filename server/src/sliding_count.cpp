/*
 * Keeps a queue of event times per subject; asking whether one is full does not add an event, and
 * both calls trim old times first.
 */
#include "sliding_count.h"

// Times are appended in clock order, so the oldest is in front; with a 60000 ms window at 100000,
// 40000 goes and 40001 stays.
void SlidingCount::drop_old(std::deque<std::int64_t> &times, std::int64_t now) const
{
    while (!times.empty() && times.front() <= now - window_ms_)
        times.pop_front();
}

bool SlidingCount::full(const QString &subject)
{
    const auto it = events_.find(subject);
    if (it == events_.end())
        return false;
    drop_old(*it, now_ms_());
    return int(it->size()) >= limit_;
}

void SlidingCount::add(const QString &subject)
{
    std::deque<std::int64_t> &times = events_[subject];
    const std::int64_t now = now_ms_();
    drop_old(times, now);
    times.push_back(now);
}

void SlidingCount::sweep()
{
    const std::int64_t now = now_ms_();
    for (auto it = events_.begin(); it != events_.end();) {
        drop_old(*it, now);
        it = it->empty() ? events_.erase(it) : std::next(it);
    }
}
