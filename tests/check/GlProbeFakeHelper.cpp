// Stand-ins for zentra-glprobe that misbehave, one way per build (ZC_FAKE_MODE_...), so the tests
// can show that the program survives a helper that hangs, crashes, talks nonsense or floods it.
#include "check/GlProbeRecords.h"

#include <csignal>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void Write(std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(STDOUT_FILENO, data.data(), data.size());
        if (n <= 0) {
            _exit(3);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn, maybe_unused]] void HangForever() {
    for (;;) {
        pause();
    }
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    Write(zentra::check::FormatGlProbeWindowRecord(true));
#if defined(ZC_FAKE_MODE_hang)
    HangForever();  // as a driver that never returns from context creation
#elif defined(ZC_FAKE_MODE_crash)
    Write("vendor 10\nMesa");  // cut in the middle of a record
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
    return 4;
#elif defined(ZC_FAKE_MODE_garbage)
    Write("vendor 99999999\nMesa\n");
    Write(zentra::check::FormatGlProbeRecord("end", ""));
    return 0;
#elif defined(ZC_FAKE_MODE_flood)
    const std::string record = zentra::check::FormatGlProbeRecord("filler", std::string(60000, 'x'));
    for (;;) {
        Write(record);
    }
#elif defined(ZC_FAKE_MODE_linger)
    // Everything said, including a vendor string that is not UTF-8, then it never exits.
    zentra::check::GlProbeFacts facts;
    facts.vendor = std::string("Ven\xff" "dor");
    facts.renderer = "Renderer";
    facts.version = "1.1";
    facts.formatCount = 4;
    facts.currentFormat = 2;
    facts.descriptor.dwFlags = 37;
    Write(zentra::check::FormatGlProbeFactRecords(facts));
    close(STDOUT_FILENO);
    HangForever();
#endif
}
