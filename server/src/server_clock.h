#pragma once
#include <QDateTime>

// Seconds since the epoch. Tests move it forward through the test interface to see
// codes and flows expire without waiting ten minutes.
class ServerClock {
public:
    qint64 now() const { return QDateTime::currentSecsSinceEpoch() + offset_; }
    qint64 now_ms() const { return QDateTime::currentMSecsSinceEpoch() + offset_ * 1000; }
    void advance(qint64 seconds) { offset_ += seconds; }

private:
    qint64 offset_ = 0;
};
