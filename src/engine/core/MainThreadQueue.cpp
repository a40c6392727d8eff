/*
 * Collects actions under a lock and runs them, in posting order, when RunPending is called.
 */
#include "engine/core/MainThreadQueue.h"

namespace vorna {

std::mutex& MainThreadQueue::Mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& MainThreadQueue::Pending() {
    static std::vector<std::function<void()>> pending;
    return pending;
}

void MainThreadQueue::Post(std::function<void()> action) {
    std::lock_guard lock(Mutex());
    Pending().push_back(std::move(action));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard lock(Mutex());
        // Swapped out so actions run unlocked: one that posts again does not deadlock, and its
        // action waits for the next call.
        run.swap(Pending());
    }
    for (auto& action : run) action();
}

}  // namespace vorna
