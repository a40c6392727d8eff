// Actions posted from any thread, run on the main thread at the start of the next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace vorna {

class MainThreadQueue {
public:
    static void Post(std::function<void()> action);
    // Main thread only: runs what was posted before this call.
    static void RunPending();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Pending();
};

}  // namespace vorna
