// The driver guard: faults and hangs inside a guarded call come back as results, the driver is
// not called again afterwards, nesting ends only the inner call, and the signal handlers of the
// process are as they were outside guarded calls. Each case runs in a child process, because a
// fault latches for the whole process.
#include "platform/DriverCallGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>

namespace zentra::platform {
namespace {

// A write to an unmapped page (not through a null pointer, which the sanitizers would report
// before the access happens).
volatile std::uintptr_t g_unmapped = 64;  // read at run time: the compiler cannot see the address

void Fault() {
    volatile int* page = reinterpret_cast<volatile int*>(g_unmapped);
    *page = 1;
}

void Hang() {
    for (;;) {
        pause();
    }
}

// Runs `body` in a child; its return value is the child's exit status (0 = the case held).
int InChild(int (*body)()) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);  // a guard that fails to end a hang must not hang the test
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(DriverCallGuard, EachFaultComesBackAsItsResult) {
    const struct {
        const char* name;
        int (*body)();
    } cases[] = {
        {"a call that completes runs once and leaves the driver trusted",
         [] {
             int runs = 0;
             if (GuardDriverCall([&] { ++runs; }) != DriverCall::kCompleted) return 1;
             if (runs != 1 || DriverFaulted()) return 2;
             return std::string(DriverFaultDescription()).empty() ? 0 : 3;
         }},
        {"an access fault ends the call; later calls are skipped",
         [] {
             bool after = false;
             if (GuardDriverCall([&] {
                     Fault();
                     after = true;
                 }) != DriverCall::kFaulted)
                 return 1;
             if (after || !DriverFaulted()) return 2;
             if (std::string(DriverFaultDescription()).find("signal 11") == std::string::npos) return 3;
             int runs = 0;
             if (GuardDriverCall([&] { ++runs; }) != DriverCall::kSkipped || runs != 0) return 4;
             return 0;
         }},
        {"a call that hangs is ended at its limit",
         [] {
             if (GuardDriverCall(Hang, 1) != DriverCall::kTimedOut) return 1;
             if (!DriverFaulted()) return 2;
             return std::string(DriverFaultDescription()).find("within 1 s") != std::string::npos ? 0 : 3;
         }},
        {"an arithmetic trap raised by the driver is caught like an access fault",
         [] { return GuardDriverCall([] { raise(SIGFPE); }) == DriverCall::kFaulted ? 0 : 1; }},
        {"a fault in a nested call ends only the inner call",
         [] {
             DriverCall inner = DriverCall::kCompleted;
             bool outerGoesOn = false;
             const DriverCall outer = GuardDriverCall([&] {
                 inner = GuardDriverCall(Fault);
                 outerGoesOn = true;
             });
             if (inner != DriverCall::kFaulted) return 1;
             return outer == DriverCall::kCompleted && outerGoesOn ? 0 : 2;
         }},
        {"a nested call ends at the outer call's limit when that comes first",
         [] {
             DriverCall inner = DriverCall::kCompleted;
             GuardDriverCall([&] { inner = GuardDriverCall(Hang, 60); }, 1);
             return inner == DriverCall::kTimedOut ? 0 : 1;
         }},
        {"after an inner call is ended, the outer call's clean-up runs and a hang after it is ended too",
         [] {
             bool cleanedUp = false;
             const DriverCall outer = GuardDriverCall(
                 [&] {
                     GuardDriverCall(Hang, 60);
                     cleanedUp = true;
                     Hang();
                 },
                 1);
             return outer == DriverCall::kTimedOut && cleanedUp ? 0 : 1;
         }},
        {"an inner call's end re-arms the outer limit",
         [] {
             // The inner call completes; the outer then hangs and must still be ended.
             return GuardDriverCall([] {
                        GuardDriverCall([] {}, 60);
                        Hang();
                    }, 1) == DriverCall::kTimedOut
                        ? 0
                        : 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InChild(c.body), 0);
    }
}

TEST(DriverCallGuard, HandlersOutsideGuardedCallsAreThoseOfTheProcess) {
    const int status = InChild([] {
        struct sigaction mine {};
        mine.sa_handler = [](int) { _exit(42); };
        sigemptyset(&mine.sa_mask);
        sigaction(SIGSEGV, &mine, nullptr);
        GuardDriverCall([] {});
        GuardDriverCall(Fault);
        // Back outside: a fault reaches the process's own handler again, and no limit timer of
        // the guard is left running (it would end the process with SIGALRM).
        sleep(2);
        Fault();
        return 1;
    });
    EXPECT_EQ(status, 42);
}

}  // namespace
}  // namespace zentra::platform
