// Stand-ins for zentra-modelload that misbehave, one way per build (ZC_FAKE_MODE_...): one hangs
// without a word, one crashes - but only when its core file size limit is 0, as the program must
// have set it; with any other limit it says so by its exit status.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

int main() {
#if defined(ZC_FAKE_MODE_hang)
    for (;;) {
        pause();
    }
#elif defined(ZC_FAKE_MODE_crash)
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0 || core.rlim_max != 0) {
        return 42;
    }
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    return 4;
#endif
}
