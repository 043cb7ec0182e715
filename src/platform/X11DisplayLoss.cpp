#include "platform/X11DisplayLoss.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zentra::platform {
namespace {

char g_program[64] = "zentra-checker";

void WriteText(const char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = write(2, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void ExitForLostDisplay(const char* displayName) {
    // Only what is safe here: no X calls, no allocation, no exit handlers (they could call X).
    WriteText(g_program);
    WriteText(": lost the connection to the X display ");
    WriteText(displayName != nullptr ? displayName : "");
    WriteText("; exiting\n");
    _exit(1);
}

int OnDisplayLost(Display* display) {
    ExitForLostDisplay(display != nullptr ? DisplayString(display) : nullptr);
}

}  // namespace

void ExitOnDisplayLoss(const char* programName) {
    if (programName != nullptr && programName[0] != '\0') {
        std::strncpy(g_program, programName, sizeof g_program - 1);
        g_program[sizeof g_program - 1] = '\0';
    }
    XSetIOErrorHandler(OnDisplayLost);
}

void ExitIfConnectionCloses(int fd, const char* displayName, std::chrono::milliseconds wait) {
    if (fd < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return;
        }
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return;  // still open when the time is up (or the descriptor cannot be watched)
        }
        if ((watched.revents & POLLNVAL) != 0) {
            return;
        }
        // Readable: events or replies still on their way, or the end of the connection.
        char dropped[4096];
        const ssize_t got = read(fd, dropped, sizeof dropped);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            ExitForLostDisplay(displayName);
        }
    }
}

}  // namespace zentra::platform
