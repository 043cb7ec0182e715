#pragma once

// Making file modes count in tests that run as root (as they do here and in CI): root ignores the
// permission bits through CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so a test that needs an
// unreadable or unwritable file runs its body in a forked child that has given both up.
#include <functional>
#include <optional>
#include <string>

namespace zentra::test {

// Removes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from this process (effective and permitted
// sets, so that access() and execve() do not bring them back). True when afterwards a file of mode
// 000 cannot be opened, i.e. permission bits apply to this process as to an ordinary user.
bool DropFileAccessOverride();

// Runs `body` in a forked child without those capabilities and returns what it returned (with a
// note of the status when the child did not end normally, so that a crash fails the comparison).
// Nothing when the child could not be set up so that modes apply: the caller then skips.
std::optional<std::string> RunWithFileModesApplied(const std::function<std::string()>& body);

// Runs `body` in a forked child (for limits and signal settings that must not reach the test
// process) and returns what it returned, with the same note when it did not end normally.
std::string RunInForkedChild(const std::function<std::string()>& body);

}  // namespace zentra::test
