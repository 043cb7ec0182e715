#pragma once

#include <cstdint>
#include <functional>

namespace zentra::platform {

// A millisecond time stamp that only moves forward. Like a 32-bit tick count it wraps around after
// about 49.7 days; differences taken in unsigned arithmetic stay right across the wrap.
std::uint32_t MonotonicMilliseconds();

// Where code that measures time reads its clock. Production code uses MonotonicMilliseconds; tests
// pass a clock of their own so that measured times are known in advance.
using MillisecondClock = std::function<std::uint32_t()>;

}  // namespace zentra::platform
