#pragma once
// One thread that runs a task away from the caller's, one task at a time: the game
// socket's thread hands it the rooms' step and goes on with the sockets' traffic
// meanwhile. `wait` returns once the task has returned, so everything it wrote is
// seen by the caller afterwards.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class StepThread {
public:
    StepThread();
    ~StepThread();   // waits for a task that is running
    StepThread(const StepThread &) = delete;
    StepThread &operator=(const StepThread &) = delete;

    // Starts `task` on the thread; the one before must have been waited for.
    void start(std::function<void()> task);
    // Returns once the task started last has returned (at once when there is none); an
    // exception it threw is thrown again here.
    void wait();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::function<void()> task_;
    bool running_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
