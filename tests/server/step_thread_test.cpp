// The thread the rooms' step runs on while the socket's thread goes on: each task runs
// once, away from the caller, and what it wrote is seen once `wait` returns; the pool
// of stepping threads is run from it; a task that throws is reported by `wait` and the
// thread takes the next one.
#include "step_pool.h"
#include "step_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(StepThread, EachTaskRunsOnceOffTheCallerAndIsSeenAfterWait)
{
    StepThread stepper;
    StepPool pool(3);
    const std::thread::id caller = std::this_thread::get_id();
    // Plain values, written by the task and its pool, read here after `wait` alone.
    std::vector<int> runs(50, 0);
    bool off_caller = true;
    for (int task = 0; task < 500; ++task) {
        stepper.start([&] {
            off_caller = off_caller && std::this_thread::get_id() != caller;
            pool.run(runs.size(), [&runs](std::size_t i) { ++runs[i]; });
        });
        // The caller's own work meanwhile touches nothing of the task's.
        stepper.wait();
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i], task + 1) << "task " << task << ", job " << i;
    }
    EXPECT_TRUE(off_caller);
    stepper.wait();   // nothing running: returns at once
}

TEST(StepThread, AThrowingTaskIsReportedByWaitAndTheNextOneRuns)
{
    StepThread stepper;
    stepper.start([] { throw std::runtime_error("broken step"); });
    EXPECT_THROW(stepper.wait(), std::runtime_error);
    int ran = 0;
    stepper.start([&ran] { ++ran; });
    EXPECT_NO_THROW(stepper.wait());
    EXPECT_EQ(ran, 1);
    // Starting while a task runs is a mistake of the caller, told at once.
    stepper.start([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    EXPECT_THROW(stepper.start([] {}), std::logic_error);
    stepper.wait();
}
