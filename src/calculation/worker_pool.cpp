/*
 * Keeps detached threads that all loop on one queue of jobs guarded by one mutex. run grows the
 * thread count up to the count asked, queues that many copies of the job and wakes every thread;
 * each thread takes jobs from the front in turn and runs them without the lock. The count only
 * grows, and the State is never freed, so threads never outlive it.
 */
#include "calculation/worker_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace talvenor::calc {

struct WorkerPool::State {
    mutable std::mutex mutex;
    std::condition_variable work;
    std::deque<std::function<void()>> jobs;
    int threads = 0;

    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate guards against spurious wake-ups: a thread leaves the wait only
                // with a job to take.
                work.wait(lock, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The job runs with the lock released, so other threads can take jobs and run can
            // queue more meanwhile.
            job();
        }
    }
};

WorkerPool& WorkerPool::shared()
{
    // Never destroyed: its threads wait on it until the process ends.
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

WorkerPool::WorkerPool() : state_(new State) {}

int WorkerPool::run(const std::function<void()>& job, int count)
{
    if (count <= 0)
        return 0;
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // With 3 threads made and count 7, four more are started; with 7 made and count 3, none are
    // started.
    while (s.threads < count) {
        try {
            std::thread(&State::loop, &s).detach();
        } catch (const std::system_error&) {
            break;  // the system has no more threads to give: the ones there take the jobs
        }
        ++s.threads;
    }
    if (s.threads == 0)
        return 0;
    // Jobs are queued for the full count even when fewer threads could be started; those threads
    // take the extra copies in turn.
    for (int i = 0; i < count; ++i)
        s.jobs.push_back(job);
    lock.unlock();
    s.work.notify_all();
    return count;
}

int WorkerPool::threads() const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->threads;
}

}  // namespace talvenor::calc
