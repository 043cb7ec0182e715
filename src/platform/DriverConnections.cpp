#include "platform/DriverConnections.h"

#include "platform/DebugOutput.h"
#include "platform/DriverCallGuard.h"
#include "platform/EnvironmentWhile.h"

#include <GL/glx.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zentra::platform {
namespace {

struct Kept {
    GlxDriver driver;
    std::string displayName;
    Display* display;  // nullptr: opening failed; not tried again
};

std::mutex g_lock;
// Never destroyed: the connections live as long as the process (a driver's exit handlers may
// still use them).
std::vector<Kept>& KeptConnections() {
    static auto* kept = new std::vector<Kept>();
    return *kept;
}

std::string NameOf(const char* displayName) {
    if (displayName != nullptr) {
        return displayName;
    }
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment != nullptr ? fromEnvironment : "";
}

const char* DriverName(GlxDriver driver) {
    switch (driver) {
        case GlxDriver::kSoftware:
            return "the software rasterizer";
        case GlxDriver::kLlvmpipe:
            return "llvmpipe";
        case GlxDriver::kSoftpipe:
            return "softpipe";
        case GlxDriver::kDisplays:
            break;
    }
    return "the display's driver";
}

// Opens the connection and makes its first GLX request, which is where Mesa chooses the driver,
// while the environment names it. nullptr when it cannot.
Display* OpenConnection(const std::string& displayName, GlxDriver driver) {
    std::vector<std::pair<const char*, const char*>> values = {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                                                               {"__GLX_VENDOR_LIBRARY_NAME", "mesa"}};
    if (driver == GlxDriver::kLlvmpipe) {
        values.push_back({"GALLIUM_DRIVER", "llvmpipe"});
    } else if (driver == GlxDriver::kSoftpipe) {
        values.push_back({"GALLIUM_DRIVER", "softpipe"});
    }
    // The environment is set and restored outside the guarded call: a call the guard ends leaves
    // none of its changes behind.
    EnvironmentWhile environment(values);
    if (!environment.Applied()) {
        DebugOutput(std::string("no X connection for ") + DriverName(driver) +
                    ": it was not opened before other threads started\n");
        return nullptr;
    }
    return OpenGlxConnection(displayName.c_str());
}

}  // namespace

Display* OpenGlxConnection(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return nullptr;
    }
    const char* extensions = nullptr;
    if (GuardDriverCall([&] { extensions = glXQueryExtensionsString(display, DefaultScreen(display)); }) !=
        DriverCall::kCompleted) {
        return nullptr;  // the driver is not called again, not even to close the connection
    }
    if (extensions == nullptr) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

Display* DriverConnection(const char* displayName, GlxDriver driver) {
    if (driver == GlxDriver::kDisplays) {
        return nullptr;  // the program's own connections are opened where they are used
    }
    const std::string name = NameOf(displayName);
    const std::lock_guard<std::mutex> hold(g_lock);
    for (const Kept& kept : KeptConnections()) {
        if (kept.driver == driver && kept.displayName == name) {
            return kept.display;
        }
    }
    Display* display = OpenConnection(name, driver);
    // A connection refused for coming too late is asked for again next time (and refused again),
    // so that nothing is remembered from a moment with other threads.
    if (display != nullptr || ProcessThreadCount() == 1 || DriverFaulted()) {
        KeptConnections().push_back({driver, name, display});
    }
    return display;
}

void PrepareDriverConnections(const char* displayName, std::initializer_list<GlxDriver> drivers) {
    for (const GlxDriver driver : drivers) {
        DriverConnection(displayName, driver);
    }
}

}  // namespace zentra::platform
