// Stand-ins for zentra-glprobe that misbehave, one way per build (ZC_FAKE_MODE_...), so the tests
// can show that the program survives a helper that hangs, crashes, talks nonsense or floods it.
// Each writes its records on the descriptor the program names (argv[2]), as zentra-glprobe does.
#include "check/GlProbeRecords.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

int g_records = STDOUT_FILENO;

void WriteTo(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n <= 0) {
            _exit(3);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Write(std::string_view data) {
    WriteTo(g_records, data);
}

[[maybe_unused]] zentra::check::GlProbeFacts SomeFacts() {
    zentra::check::GlProbeFacts facts;
    facts.vendor = std::string("Ven\xff" "dor");  // not UTF-8
    facts.renderer = "Renderer";
    facts.version = "1.1";
    facts.formatCount = 4;
    facts.currentFormat = 2;
    facts.descriptor.dwFlags = 37;
    return facts;
}

[[noreturn, maybe_unused]] void HangForever() {
    for (;;) {
        pause();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        g_records = std::atoi(argv[2]);
    }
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
    // Everything said, then it never exits and never closes its end of the pipe: as a driver that
    // hangs while the helper takes it down.
    Write(zentra::check::FormatGlProbeFactRecords(SomeFacts()));
    HangForever();
#elif defined(ZC_FAKE_MODE_noisy)
    // A driver that chats on standard output and error (more than a pipe holds), around records
    // that are all sound.
    const std::string noise = "vendor 5\nNoise\nend 0\n\n" + std::string(100000, '#') + "\n";
    WriteTo(STDOUT_FILENO, noise);
    WriteTo(STDERR_FILENO, noise);
    Write(zentra::check::FormatGlProbeFactRecords(SomeFacts()));
    WriteTo(STDOUT_FILENO, noise);
    return 0;
#endif
}
