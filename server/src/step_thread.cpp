/*
 * Hands one task at a time to a long-lived thread. start stores the task and marks it running,
 * work takes it out and runs it unlocked, and wait picks up the end and any exception.
 */
#include "step_thread.h"

#include <stdexcept>
#include <utility>

// thread_ is declared last, so the mutex and flags that work uses exist before the thread starts.
StepThread::StepThread() : thread_([this] { work(); }) {}

StepThread::~StepThread()
{
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return !running_; });
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StepThread::start(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (running_)
            throw std::logic_error("StepThread::start while a task runs");
        if (!task)
            throw std::invalid_argument("StepThread::start without a task");
        task_ = std::move(task);
        running_ = true;
        // An exception from an earlier task that nobody waited for is dropped here.
        failure_ = nullptr;
    }
    wake_.notify_one();
}

void StepThread::wait()
{
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return !running_; });
        failure = std::exchange(failure_, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void StepThread::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || task_; });
            if (stopping_)
                return;
            // Emptying task_ keeps the next wake_.wait from running the same task again.
            task = std::exchange(task_, nullptr);
        }
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            failure_ = failure;
        }
        finished_.notify_all();
    }
}
