// Reports of faulty questions on their way to the backend. A report is stored in the
// preferences first (so a player is thanked only for a report that will arrive), then sent
// whenever the player is signed in, oldest first, and removed once the backend has it.
#pragma once

#include <string>

namespace vorna {

class ReportQueue {
public:
    static constexpr int kMostKept = 100;
    static constexpr double kFirstRetrySeconds = 20;
    static constexpr double kLongestRetrySeconds = 600;

    // False when it could not be stored (the store is full or not writable).
    [[nodiscard]] static bool Add(const std::string& car, const std::string& reason);
    // Main thread, often (`now`: the game clock): sends the oldest report when signed in,
    // nothing is on its way and the wait after a failure is over.
    static void Pump(double now);
    static int Pending();
    static void ResetForTests();
};

}  // namespace vorna
