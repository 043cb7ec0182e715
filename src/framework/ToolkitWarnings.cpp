#include "framework/ToolkitWarnings.h"

#include "platform/DebugOutput.h"
#include "platform/X11DisplayLoss.h"

#include <glib.h>

#include <cstring>
#include <mutex>
#include <string>

namespace zentra::app {
namespace {

// The toolkit's connection, as the last call to RouteToolkitTeardownWarnings named it.
struct WatchedConnection {
    std::mutex lock;
    int fd = -1;
    std::string displayName;
    std::chrono::milliseconds wait{0};
};

WatchedConnection& Watched() {
    static WatchedConnection watched;
    return watched;
}

// GDK logs through GLib's structured logging; messages logged the older way reach the writer too.
GLogWriterOutput WriteLogMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    const char* domain = nullptr;
    const char* message = nullptr;
    for (gsize i = 0; i < count; ++i) {
        if (fields[i].length < 0 && std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) {
            domain = static_cast<const char*>(fields[i].value);
        } else if (fields[i].length < 0 && std::strcmp(fields[i].key, "MESSAGE") == 0) {
            message = static_cast<const char*>(fields[i].value);
        }
    }
    if ((level & G_LOG_LEVEL_WARNING) == 0 || domain == nullptr || message == nullptr) {
        return g_log_writer_default(level, fields, count, data);
    }
    switch (ClassifyToolkitWarning(domain, message)) {
        case ToolkitWarning::kWindowTeardown:
            platform::DebugOutput(std::string(domain) + ": " + message + "\n");
            return G_LOG_WRITER_HANDLED;
        case ToolkitWarning::kGoneWindowError: {
            // GDK ends the process as soon as this returns; when the display is what is going
            // away, the program's own line says so instead.
            platform::DebugOutput(std::string(domain) + ": " + message + "\n");
            int fd = -1;
            std::string name;
            std::chrono::milliseconds wait{0};
            {
                const std::lock_guard<std::mutex> hold(Watched().lock);
                fd = Watched().fd;
                name = Watched().displayName;
                wait = Watched().wait;
            }
            platform::ExitIfConnectionCloses(fd, name.c_str(), wait);
            break;
        }
        case ToolkitWarning::kOther:
            break;
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

ToolkitWarning ClassifyToolkitWarning(std::string_view domain, std::string_view message) {
    if (domain != "Gdk") {
        return ToolkitWarning::kOther;
    }
    constexpr std::string_view kStart = "GdkWindow ";
    constexpr std::string_view kEnd = " unexpectedly destroyed";
    if (message.size() > kStart.size() + kEnd.size() && message.substr(0, kStart.size()) == kStart &&
        message.substr(message.size() - kEnd.size()) == kEnd) {
        return ToolkitWarning::kWindowTeardown;
    }
    // GDK's report of an X error about a window or drawable that no longer exists: what drawing
    // into a window the server has just torn down gives.
    constexpr std::string_view kXError = "' received an X Window System error.\n";
    if (message.rfind("The program '", 0) == 0 && message.find(kXError) != std::string_view::npos &&
        (message.find("\nThe error was 'BadDrawable ") != std::string_view::npos ||
         message.find("\nThe error was 'BadWindow ") != std::string_view::npos)) {
        return ToolkitWarning::kGoneWindowError;
    }
    return ToolkitWarning::kOther;
}

void RouteToolkitTeardownWarnings(int connectionFd, std::string displayName, std::chrono::milliseconds wait) {
    {
        const std::lock_guard<std::mutex> hold(Watched().lock);
        Watched().fd = connectionFd;
        Watched().displayName = std::move(displayName);
        Watched().wait = wait;
    }
    // GLib takes one writer per process.
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(WriteLogMessage, nullptr, nullptr); });
}

}  // namespace zentra::app
