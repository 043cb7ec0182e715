#pragma once

#include <X11/Xlib.h>

#include <initializer_list>

namespace zentra::platform {

// Which OpenGL driver serves GLX on an X connection.
enum class GlxDriver {
    kDisplays,  // whatever the program's environment makes the display's driver
    kSoftware,  // Mesa's default software rasterizer (as the pixel-format list's connection)
    kLlvmpipe,  // Mesa's software rasterizers by name
    kSoftpipe,
};

// X connections on which one of Mesa's software rasterizers serves GLX, kept open for the life of
// the process.
//
// Mesa and libglvnd take their driver choice from the process environment when a connection first
// uses GLX, and the environment may be changed only while the process has a single thread (see
// EnvironmentWhile). So the program opens the connections it will need before the toolkit or any
// OpenGL context starts a thread, and later users take them from here. A connection asked for
// later is opened then if the process still has one thread; otherwise there is none.
//
// The connections are used from one thread at a time (the program's main thread).

// Opens a connection to `displayName` (nullptr: $DISPLAY) and makes its first GLX request (where
// Mesa chooses the connection's driver) guarded; nullptr when the display cannot be opened, has no
// GLX or the driver faulted. The caller closes it.
Display* OpenGlxConnection(const char* displayName);

// Opens (once) a connection to `displayName` (nullptr: $DISPLAY) for each of `drivers` other than
// kDisplays. The first GLX request runs guarded (DriverCallGuard.h).
void PrepareDriverConnections(const char* displayName, std::initializer_list<GlxDriver> drivers);

// The kept connection of `driver` to `displayName`, opened now if it was not prepared and the
// process has one thread; nullptr when there is none (the display cannot be opened, GLX is missing,
// the driver faulted, or the connection was asked for too late). Not to be closed by the caller.
Display* DriverConnection(const char* displayName, GlxDriver driver);

}  // namespace zentra::platform
