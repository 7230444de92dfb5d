// The threads kept for the grid searches: every job handed out runs, a job waits for a
// thread still busy with an earlier one instead of starting one more, and the threads
// are never more than the most that were asked for at once.
#include "calculation/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using talvenor::calc::WorkerPool;

namespace {

// Waits until `done` reaches `count` or a generous time has passed.
bool reaches(const std::atomic<int>& done, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done.load() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done.load() >= count;
}

}  // namespace

TEST(WorkerPool, JobsForBusyThreadsWaitAndRunOnceTheThreadsAreFree)
{
    WorkerPool& pool = WorkerPool::shared();
    const int threads = 3;
    // Shared with the jobs, which may outlive a test that fails; released at its end.
    struct Counts {
        std::atomic<bool> release{false};
        std::atomic<int> holding{0}, later{0};
    };
    const auto counts = std::make_shared<Counts>();
    const std::shared_ptr<void> releaseAtEnd(nullptr, [counts](void*) { counts->release = true; });
    ASSERT_EQ(pool.run([counts] {
        ++counts->holding;
        while (!counts->release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, threads), threads);
    ASSERT_TRUE(reaches(counts->holding, threads)) << "the jobs did not all start";
    const int before = pool.threads();

    // Every thread the pool has may be busy (it may have more from earlier searches):
    // the next jobs are taken by free ones or wait, and no thread is added for them.
    ASSERT_EQ(pool.run([counts] { ++counts->later; }, threads), threads);
    EXPECT_EQ(pool.threads(), before);
    if (before == threads) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(counts->later.load(), 0) << "a job ran although every thread was busy";
    }
    counts->release = true;
    EXPECT_TRUE(reaches(counts->later, threads));
    EXPECT_EQ(pool.threads(), before);
}
