#pragma once


namespace zentra::platform {

// Runs calls into the graphics driver so that a driver that faults or hangs cannot take the
// program down.
//
// While a guarded call runs, an access fault, bus error, illegal instruction or arithmetic trap
// raised on the calling thread, or the call running longer than its time limit, ends the call at
// once: control comes back to the guard, which returns kFaulted or kTimedOut. The driver is then
// not trusted any more in this process: DriverFaulted() answers true and every later guarded call
// returns kSkipped without running, so a broken driver is never called again in a loop.
//
// Guards nest: a fault inside an inner guarded call ends only that call. An inner call ends at
// its own limit or the outer one's, whichever comes first; after an inner call has been ended,
// the outer call gets at least a second more for its clean-up before it is ended too. Objects created on the
// stack by the interrupted code are abandoned, not destroyed, so guarded code keeps its owning
// objects (locks, error traps, busy cursors) outside the guarded function. Signal handlers are
// installed for the duration of a guarded call only; the previous ones come back afterwards.
enum class DriverCall { kCompleted, kFaulted, kTimedOut, kSkipped };

// The limit for one guarded call: a frame or a context set-up that takes longer is a hung driver.
inline constexpr int kDriverCallLimitSeconds = 10;

DriverCall RunDriverCall(void (*function)(void*), void* data, int limitSeconds = kDriverCallLimitSeconds);

template <typename F>
DriverCall GuardDriverCall(F&& function, int limitSeconds = kDriverCallLimitSeconds) {
    auto call = [&function] { function(); };
    using Call = decltype(call);
    return RunDriverCall([](void* f) { (*static_cast<Call*>(f))(); }, &call, limitSeconds);
}

// True once a guarded call has faulted or timed out in this process.
bool DriverFaulted();

// What the last fault was, as one line for the debug output ("" before any fault).
const char* DriverFaultDescription();

}  // namespace zentra::platform
