#include "platform/DriverCallGuard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace zentra::platform {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kTimerSignal = SIGALRM;
constexpr int kCleanUpSeconds = 1;

// One guarded call in progress on this thread.
struct Frame {
    sigjmp_buf jump;
    Frame* outer = nullptr;
    timespec deadline{};
    bool timed = false;
};

thread_local Frame* t_top = nullptr;
thread_local bool t_timerMade = false;
thread_local timer_t t_timer{};

std::atomic<bool> g_faulted{false};
char g_description[96] = "";

struct sigaction g_previous[sizeof kFaultSignals / sizeof kFaultSignals[0] + 1];

void OnSignal(int signal, siginfo_t*, void*) {
    Frame* frame = t_top;
    if (frame != nullptr) {
        siglongjmp(frame->jump, signal);
    }
    if (signal == kTimerSignal) {
        return;  // a late tick after its call ended
    }
    // A fault outside any guarded call (another thread, or our own code): hand it back to whoever
    // handled it before; returning re-runs the faulting instruction, which then reaches them.
    for (std::size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
        if (kFaultSignals[i] == signal) {
            sigaction(signal, &g_previous[i], nullptr);
        }
    }
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    std::size_t i = 0;
    for (int signal : kFaultSignals) {
        sigaction(signal, &action, &g_previous[i++]);
    }
    sigaction(kTimerSignal, &action, &g_previous[i]);
}

void RestoreHandlers() {
    std::size_t i = 0;
    for (int signal : kFaultSignals) {
        sigaction(signal, &g_previous[i++], nullptr);
    }
    sigaction(kTimerSignal, &g_previous[i], nullptr);
}

// A timer that signals this thread (not the process, whose other threads may be the driver's).
bool MakeTimer() {
    if (t_timerMade) {
        return true;
    }
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = kTimerSignal;
    event.sigev_notify_thread_id = static_cast<pid_t>(syscall(SYS_gettid));
    t_timerMade = timer_create(CLOCK_MONOTONIC, &event, &t_timer) == 0;
    return t_timerMade;
}

void ArmAt(const timespec* deadline) {
    itimerspec value{};
    if (deadline != nullptr) {
        value.it_value = *deadline;
    }
    timer_settime(t_timer, TIMER_ABSTIME, &value, nullptr);
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void Describe(int signal, int limitSeconds) {
    if (signal == kTimerSignal) {
        std::snprintf(g_description, sizeof g_description,
                      "the graphics driver did not return within %d s", limitSeconds);
    } else {
        std::snprintf(g_description, sizeof g_description, "the graphics driver faulted (signal %d)", signal);
    }
}

// Sets the frame's jump point, then runs the call. Returns 0 when the call came back by itself,
// otherwise the signal that ended it. Kept apart from RunDriverCall so that nothing but this small
// function's arguments lives across the jump, and those are not used after it.
int CallFromJumpPoint(Frame* frame, void (*function)(void*), void* data) {
    const int signal = sigsetjmp(frame->jump, 1);
    if (signal != 0) {
        return signal;
    }
    t_top = frame;
    if (frame->timed) {
        ArmAt(&frame->deadline);
    }
    function(data);
    return 0;
}

}  // namespace

DriverCall RunDriverCall(void (*function)(void*), void* data, int limitSeconds) {
    if (g_faulted.load()) {
        return DriverCall::kSkipped;
    }
    // Without a timer a hang cannot be ended, but faults can still be caught.
    const int limit = MakeTimer() ? limitSeconds : 0;
    Frame frame;
    frame.outer = t_top;
    const bool outermost = frame.outer == nullptr;
    // An inner call ends at its own limit or at the outer call's, whichever comes first.
    if (limit > 0) {
        clock_gettime(CLOCK_MONOTONIC, &frame.deadline);
        frame.deadline.tv_sec += limit;
        frame.timed = true;
    }
    if (frame.outer != nullptr && frame.outer->timed &&
        (!frame.timed || Before(frame.outer->deadline, frame.deadline))) {
        frame.deadline = frame.outer->deadline;
        frame.timed = true;
    }
    if (outermost) {
        InstallHandlers();
    }

    DriverCall result = DriverCall::kCompleted;
    const int signal = CallFromJumpPoint(&frame, function, data);
    if (signal != 0) {
        g_faulted.store(true);
        Describe(signal, limit);
        result = signal == kTimerSignal ? DriverCall::kTimedOut : DriverCall::kFaulted;
    }
    // The outer call's limit goes on (if it has passed, the outer call ends as soon as the timer
    // signal is let through again); the outermost leaves no timer running. The signal waits while
    // the frames change, so that it never reaches the frame that has just ended.
    sigset_t timerOnly;
    sigset_t before;
    sigemptyset(&timerOnly);
    sigaddset(&timerOnly, kTimerSignal);
    pthread_sigmask(SIG_BLOCK, &timerOnly, &before);
    t_top = frame.outer;
    if (result != DriverCall::kCompleted && frame.outer != nullptr && frame.outer->timed) {
        // The code between this call and the end of the outer one (its clean-up) gets a moment
        // of its own, even when the outer limit has run out with this call.
        timespec grace{};
        clock_gettime(CLOCK_MONOTONIC, &grace);
        grace.tv_sec += kCleanUpSeconds;
        if (Before(frame.outer->deadline, grace)) {
            frame.outer->deadline = grace;
        }
    }
    if (t_timerMade) {
        ArmAt(frame.outer != nullptr && frame.outer->timed ? &frame.outer->deadline : nullptr);
    }
    if (outermost) {
        // A tick that came after the call ended is dropped, not delivered to the process's own
        // handler of the signal.
        timespec none{};
        while (sigtimedwait(&timerOnly, nullptr, &none) == kTimerSignal) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (outermost) {
        RestoreHandlers();
    }
    return result;
}

bool DriverFaulted() {
    return g_faulted.load();
}

const char* DriverFaultDescription() {
    return g_description;
}

}  // namespace zentra::platform
