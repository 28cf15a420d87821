/*
 * Spreads numbered jobs over the workers and the calling thread. Under the mutex, run publishes a
 * batch and wakes the workers; all threads then draw indexes from one atomic counter until it
 * passes the count. The caller leaves after each worker has checked out, so calls to run must not
 * overlap.
 */
#include "step_pool.h"

#include <algorithm>
#include <utility>

StepPool::StepPool(unsigned workers)
{
    for (unsigned i = 0; i < workers; ++i)
        threads_.emplace_back([this] { work(); });
}

StepPool::~StepPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

unsigned StepPool::suggested_workers()
{
    // An unknown core count is reported as 0 and gives no workers; 4 cores give 2 and 8 give 3.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 0 : std::min(3u, cores - 2);
}

void StepPool::take_jobs()
{
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        try {
            (*job_)(i);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
}

void StepPool::run(std::size_t n, const std::function<void(std::size_t)> &job)
{
    if (n == 0)
        return;
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = n;
        next_.store(0);
        busy_ = unsigned(threads_.size());
        failure_ = nullptr;
        ++batch_;
    }
    wake_.notify_all();
    take_jobs();
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        // Waits for the workers, not just the jobs: a late one still reads job_ and count_, which
        // must not change under it.
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
        failure = std::exchange(failure_, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void StepPool::work()
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
            if (stopping_)
                return;
            seen = batch_;
        }
        take_jobs();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}
