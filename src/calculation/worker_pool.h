#pragma once

#include <functional>

namespace talvenor::calc {

// Threads kept for the grid searches between runs. Starting a thread can take the
// system a good part of a millisecond, and a search of a few milliseconds on seven new
// threads spent as much on starting them as on some of its pieces. The threads are made
// when a search first asks for them and then wait for the next search; there are never
// more of them than the most a search has asked for.
class WorkerPool {
public:
    // The one pool of the program, made at first use and kept to the end of the process
    // (threads of a search that was stopped may still be finishing a piece then).
    static WorkerPool& shared();

    // Hands `job` to `count` threads of the pool, starting threads up to that many when
    // fewer are there. A job waits for a thread still busy with an earlier search's
    // piece. Returns the number of jobs handed out: `count`, or 0 when the pool has no
    // thread and none could be started.
    int run(const std::function<void()>& job, int count);

    // The threads the pool has made so far.
    int threads() const;

private:
    WorkerPool();
    struct State;
    State* const state_;
};

}  // namespace talvenor::calc
