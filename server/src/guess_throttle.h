#pragma once
// Slows down guessing of private-room codes. Each subject (a connection, a device key,
// a peer address) may miss FREE times within a minute; the miss that reaches that
// makes it wait a minute, the next such run two, then four, up to an hour, so a peer
// that keeps guessing gets about five tries an hour. A subject quiet for a day starts
// afresh. At five of 6 760 000 codes an hour, finding one of 1 000 waiting rooms takes
// about eight weeks; a person who mistypes a code five times waits a minute.
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>

class GuessThrottle {
public:
    static constexpr int FREE = 5;
    static constexpr std::int64_t WINDOW_MS = 60'000;
    static constexpr std::int64_t FIRST_PAUSE_MS = 60'000;
    static constexpr std::int64_t LONGEST_PAUSE_MS = 3'600'000;
    static constexpr std::int64_t FORGET_MS = 24 * 3'600'000LL;

    explicit GuessThrottle(std::function<std::int64_t()> now_ms) : now_ms_(std::move(now_ms)) {}
    // True while any of `subjects` must wait before its next guess.
    bool waiting(std::initializer_list<QString> subjects) const;
    // A code that named no room, counted for each subject.
    void missed(std::initializer_list<QString> subjects);
    void forget(const QString &subject) { subjects_.remove(subject); }
    // Forgets the subjects quiet for a day.
    void sweep();

private:
    struct Record {
        std::deque<std::int64_t> misses;   // within the last minute
        int pauses = 0;
        std::int64_t until = 0, last = 0;
    };
    std::function<std::int64_t()> now_ms_;
    QHash<QString, Record> subjects_;
};
