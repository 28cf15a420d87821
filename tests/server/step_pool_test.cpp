// The pool that steps the realtime rooms side by side: every job of a batch runs once,
// whatever thread takes it; what the jobs wrote is seen once `run` returns; a job that
// throws does not leave the others unfinished or the pool stuck.
#include "step_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(StepPool, EveryJobOfEveryBatchRunsOnceAndIsSeenAfterwards)
{
    for (unsigned workers : {0u, 1u, 3u}) {
        StepPool pool(workers);
        // Many small batches in a row: a worker that took a batch twice, or missed the
        // end of one, shows as a count other than one.
        for (int batch = 0; batch < 2000; ++batch) {
            const std::size_t n = std::size_t(1 + batch % 37);
            std::vector<int> runs(n, 0);   // plain ints: written by the jobs, read here after `run`
            pool.run(n, [&runs](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(runs[i], 1) << workers << " workers, batch " << batch << ", job " << i;
        }
    }
}

TEST(StepPool, TheJobsOfABatchShareTheThreads)
{
    StepPool pool(3);
    std::vector<std::thread::id> by(64);
    std::atomic<int> inside{0}, most{0};
    pool.run(by.size(), [&](std::size_t i) {
        const int now = ++inside;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        by[i] = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --inside;
    });
    EXPECT_GT(std::set<std::thread::id>(by.begin(), by.end()).size(), 1u);
    EXPECT_GT(most.load(), 1);
}

TEST(StepPool, AThrowingJobIsReportedAfterTheOthersFinished)
{
    StepPool pool(3);
    for (int round = 0; round < 3; ++round) {
        std::vector<int> runs(40, 0);
        EXPECT_THROW(pool.run(runs.size(),
                              [&runs](std::size_t i) {
                                  ++runs[i];
                                  if (i == 7)
                                      throw std::runtime_error("broken room");
                              }),
                     std::runtime_error);
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i], 1) << "job " << i;
    }
    // And the pool still works.
    std::atomic<int> done{0};
    pool.run(10, [&done](std::size_t) { ++done; });
    EXPECT_EQ(done.load(), 10);
}
