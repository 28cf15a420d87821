#pragma once
#include <QDateTime>

#include <atomic>

// Seconds since the epoch. Tests move it forward through the test interface to see
// codes and flows expire without waiting ten minutes.
class ServerClock {
public:
    qint64 now() const { return QDateTime::currentSecsSinceEpoch() + offset_; }
    qint64 now_ms() const { return QDateTime::currentMSecsSinceEpoch() + offset_ * 1000; }
    void advance(qint64 seconds) { offset_ += seconds; }

private:
    // Read by the thread that steps the rooms too (a round's length as it ends).
    std::atomic<qint64> offset_ = 0;
};
