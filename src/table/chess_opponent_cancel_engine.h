#pragma once

#include <memory>
#include <mutex>

// The stop signal of one engine job. Copies share one flag, so the main thread
// keeps one copy and hands another to the worker. A token only ever goes from
// lowered to raised: starting a new job takes a new token instead of lowering
// an old one, so a job that was told to stop can never be revived.
class CancelToken {
public:
    CancelToken();

    void cancel() const;
    bool canceled() const;

    // Raises every token that is still held anywhere: what the program-wide
    // `Opponent::cancel` does.
    static void cancel_all();

private:
    struct Flag {
        mutable std::mutex mutex;
        bool raised = false;
    };
    std::shared_ptr<Flag> flag_;
};
