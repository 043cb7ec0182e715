/*
 * Polls a condition up to a steady-clock deadline, checking it before the clock so that even a
 * zero limit gets one check.
 */
#include "support/WaitFor.h"

#include <thread>

namespace zentra::test {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit,
             const std::function<void()>& between) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        if (between) {
            between();
        }
        // The shorter sleep lets between run more often.
        std::this_thread::sleep_for(std::chrono::milliseconds(between ? 2 : 10));
    }
    return true;
}

}  // namespace zentra::test
