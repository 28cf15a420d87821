#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

// The one ticker of the window. Qt Widgets has no frame loop of its own, so
// network polling, fixed-step simulations and animations subscribe here and
// are called at the frame-rate cap.
class FrameDriver : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(double delta_seconds)>;

    explicit FrameDriver(QObject *parent = nullptr);

    // Frames per second; the timer follows at once.
    void setCap(int fps);
    int cap() const { return fps_; }

    // While on, frames tick continuously even with no subscriber (the capture needs it);
    // while off, the ticker sleeps when nobody listens.
    void setContinuous(bool on);
    bool continuous() const { return continuous_; }

    // Calls `cb` every frame until `owner` is destroyed or unsubscribe() is called.
    int subscribe(QObject *owner, Callback cb);
    void unsubscribe(int id);

    qint64 frames() const { return frames_; }

signals:
    void frame(double delta_seconds);

private:
    void tick();
    void updateTimer();

    struct Entry {
        int id;
        QPointer<QObject> owner;
        Callback cb;
    };
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ms_ = 0;
    std::vector<Entry> entries_;
    int next_id_ = 1;
    int fps_ = 60;
    bool continuous_ = false;
    qint64 frames_ = 0;
};
