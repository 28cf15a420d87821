/*
 * Calls subscribers from one timer that runs only while there are entries or continuous mode is
 * on. Removal is deferred: unsubscribe() blanks the callback, and the next tick() erases the entry
 * and then lets updateTimer() stop the timer.
 */
#include "app/shell/frame_driver.h"

#include <algorithm>

FrameDriver::FrameDriver(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameDriver::tick);
    clock_.start();
}

void FrameDriver::setCap(int fps)
{
    fps_ = std::max(1, fps);
    updateTimer();
}

void FrameDriver::setContinuous(bool on)
{
    continuous_ = on;
    updateTimer();
}

int FrameDriver::subscribe(QObject *owner, Callback cb)
{
    const int id = next_id_++;
    entries_.push_back({id, owner, std::move(cb)});
    updateTimer();
    return id;
}

void FrameDriver::unsubscribe(int id)
{
    for (auto &e : entries_)
        if (e.id == id)
            e.cb = nullptr;
}

void FrameDriver::updateTimer()
{
    // Whole milliseconds: a cap of 60 gives 1000 / 60 = 16.
    timer_.setInterval(1000 / fps_);
    const bool wanted = continuous_ || !entries_.empty();
    if (wanted && !timer_.isActive()) {
        // Restarting the reference time keeps the time spent asleep out of the first delta.
        last_ms_ = clock_.elapsed();
        timer_.start();
    } else if (!wanted) {
        timer_.stop();
    }
}

void FrameDriver::tick()
{
    const qint64 now = clock_.elapsed();
    const double dt = double(now - last_ms_) / 1000.0;
    last_ms_ = now;
    ++frames_;
    // A callback may subscribe or unsubscribe; iterate over a snapshot of ids.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        // The copy keeps the running callback alive if it subscribes another and entries_
        // reallocates. Entries added during the pass wait for the next tick.
        Entry e = entries_[i];
        if (e.owner && e.cb)
            e.cb(dt);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry &e) { return !e.owner || !e.cb; }),
                   entries_.end());
    emit frame(dt);
    updateTimer();
}
