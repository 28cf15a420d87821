#pragma once
// A few threads that step the realtime rooms side by side. The thread that steps them
// hands a batch of jobs (one room each) to `run` and takes part itself; `run` returns
// once every job has returned, so the rooms are never touched by two threads at once
// and everything a job wrote is seen by the caller afterwards. The jobs must not use
// Qt objects (the sockets stay with the game socket's thread).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class StepPool {
public:
    // `workers` threads besides the caller; 0 runs every job on the caller's thread.
    explicit StepPool(unsigned workers);
    ~StepPool();
    StepPool(const StepPool &) = delete;
    StepPool &operator=(const StepPool &) = delete;

    // Calls job(0) .. job(n - 1), each once, on the workers and the calling thread.
    // The first exception a job throws is thrown again here, after the others finished.
    void run(std::size_t n, const std::function<void(std::size_t)> &job);
    unsigned workers() const { return unsigned(threads_.size()); }
    // The workers for this machine: the caller and up to three more, leaving a core
    // to the rest of the server.
    static unsigned suggested_workers();

private:
    void work();
    void take_jobs();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)> *job_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    unsigned busy_ = 0;             // workers still inside the current batch
    std::uint64_t batch_ = 0;       // bumped for every batch, so a worker takes each once
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};
