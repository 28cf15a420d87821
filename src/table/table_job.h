#pragma once

#include "table/chess_opponent_cancel_engine.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The stop signals one background job listens to: the engine bridge's token
// for a chess think, a plain flag for the draughts search. Both are the job's
// own, so stopping one screen's job never reaches another's.
struct JobStop {
    CancelToken token;
    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);

    void raise() const
    {
        token.cancel();
        flag->store(true);
    }
    bool raised() const { return flag->load() || token.canceled(); }
};

// One worker thread of the table screen. The work gets only what it captured
// (copies of the state and the level) and its stop signals; the main thread
// asks whether it is done on every frame and takes the result by joining.
class TableJob {
public:
    using Work = std::function<nlohmann::json(const JobStop &)>;

    TableJob() = default;
    ~TableJob();
    TableJob(const TableJob &) = delete;
    TableJob &operator=(const TableJob &) = delete;

    // Starts `work` on a new thread; an earlier thread must have been taken.
    void start(Work work, JobStop stop);
    bool exists() const { return worker_.joinable(); }
    bool finished() const;
    void cancel() const { stop_.raise(); }
    // Waits for the thread and hands back what the work returned ({} when it threw).
    nlohmann::json join();

private:
    struct Slot {
        std::mutex mutex;
        bool done = false;
        nlohmann::json result = nlohmann::json::object();
    };
    std::thread worker_;
    std::shared_ptr<Slot> slot_;
    JobStop stop_;
};
