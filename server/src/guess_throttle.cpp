/*
 * Counts misses per subject in a sliding window and turns a full run of them into a wait that
 * doubles from one run to the next. missed() writes the records, waiting() only reads them, and
 * sweep() drops those long quiet.
 */
#include "guess_throttle.h"

#include <algorithm>

bool GuessThrottle::waiting(std::initializer_list<QString> subjects) const
{
    const std::int64_t now = now_ms_();
    return std::any_of(subjects.begin(), subjects.end(), [&](const QString &s) {
        const auto it = subjects_.constFind(s);
        return it != subjects_.constEnd() && now < it->until;
    });
}

void GuessThrottle::missed(std::initializer_list<QString> subjects)
{
    const std::int64_t now = now_ms_();
    for (const QString &s : subjects) {
        Record &r = subjects_[s];
        if (r.last && now - r.last >= FORGET_MS)
            r = Record();
        r.last = now;
        while (!r.misses.empty() && r.misses.front() <= now - WINDOW_MS)
            r.misses.pop_front();
        r.misses.push_back(now);
        if (int(r.misses.size()) < FREE)
            continue;
        r.misses.clear();
        // On the seventh run pauses is 6, so 60,000 << 6 gives 3,840,000 ms, which the next line
        // cuts to one hour; holding the shift at 20 keeps it from overflowing.
        const std::int64_t pause = FIRST_PAUSE_MS << std::min(r.pauses, 20);
        r.until = now + std::min(pause, LONGEST_PAUSE_MS);
        ++r.pauses;
    }
}

void GuessThrottle::sweep()
{
    const std::int64_t now = now_ms_();
    for (auto it = subjects_.begin(); it != subjects_.end();)
        it = now - it->last >= FORGET_MS ? subjects_.erase(it) : std::next(it);
}
