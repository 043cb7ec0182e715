#include "platform/X11DisplayLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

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

int OnDisplayLost(Display* display) {
    // Only what is safe here: no X calls, no allocation, no exit handlers (they could call X).
    WriteText(g_program);
    WriteText(": lost the connection to the X display ");
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    WriteText(name != nullptr ? name : "");
    WriteText("; exiting\n");
    _exit(1);
}

}  // namespace

void ExitOnDisplayLoss(const char* programName) {
    if (programName != nullptr && programName[0] != '\0') {
        std::strncpy(g_program, programName, sizeof g_program - 1);
        g_program[sizeof g_program - 1] = '\0';
    }
    XSetIOErrorHandler(OnDisplayLost);
}

}  // namespace zentra::platform
