#pragma once

// Waiting in tests for a condition, never for a time.
#include <chrono>
#include <functional>

namespace zentra::test {

// Checks `condition` until it holds and answers true; false once `limit` has passed first.
// `between` runs between two checks (the toolkit's pending events, for instance); without it the
// check is repeated every few milliseconds. The limit only bounds a failure: set it far beyond
// what a loaded machine needs, since a passing test never waits for it.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit,
             const std::function<void()>& between = {});

}  // namespace zentra::test
