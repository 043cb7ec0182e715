#include "framework/ToolkitWarnings.h"

#include "platform/DebugOutput.h"

#include <glib.h>

#include <cstring>
#include <mutex>
#include <string>

namespace zentra::app {
namespace {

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
    if ((level & G_LOG_LEVEL_WARNING) != 0 && domain != nullptr && std::strcmp(domain, "Gdk") == 0 &&
        message != nullptr && IsWindowTeardownWarning(message)) {
        platform::DebugOutput(std::string(domain) + ": " + message + "\n");
        return G_LOG_WRITER_HANDLED;
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

bool IsWindowTeardownWarning(std::string_view message) {
    constexpr std::string_view kStart = "GdkWindow ";
    constexpr std::string_view kEnd = " unexpectedly destroyed";
    if (message.size() > kStart.size() + kEnd.size() && message.substr(0, kStart.size()) == kStart &&
        message.substr(message.size() - kEnd.size()) == kEnd) {
        return true;
    }
    // GDK's report of an X error about a window or drawable that no longer exists: what drawing
    // into a window the server has just torn down gives. Other X errors are reported as before.
    constexpr std::string_view kXError = "' received an X Window System error.\n";
    return message.rfind("The program '", 0) == 0 && message.find(kXError) != std::string_view::npos &&
           (message.find("\nThe error was 'BadDrawable ") != std::string_view::npos ||
            message.find("\nThe error was 'BadWindow ") != std::string_view::npos);
}

void RouteToolkitTeardownWarnings() {
    // GLib takes one writer per process.
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(WriteLogMessage, nullptr, nullptr); });
}

}  // namespace zentra::app
