// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include "platform/X11Composition.h"


#include <cstdlib>

namespace {

using zentra::platform::CompositingManagerRunning;

// Uses two connections, one to ask and one to own the selection, so the answer has to come from
// the server and not from state within one connection.
TEST(X11Composition, RunsWhileTheScreensSelectionHasAnOwner) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Display* manager = XOpenDisplay(nullptr);  // plays the compositing manager
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(CompositingManagerRunning(nullptr, 0));
    EXPECT_FALSE(CompositingManagerRunning(display, 0));

    // Never mapped; it exists only because a selection needs a window as its owner.
    const Window window = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(manager, XInternAtom(manager, "_NET_WM_CM_S0", False), window, CurrentTime);
    // Xlib buffers requests per connection. Without this round trip the question sent on the other
    // connection could reach the server before the new owner does.
    XSync(manager, False);
    EXPECT_TRUE(CompositingManagerRunning(display, 0));
    EXPECT_FALSE(CompositingManagerRunning(display, 1)) << "another screen's selection";

    XSetSelectionOwner(manager, XInternAtom(manager, "_NET_WM_CM_S0", False), None, CurrentTime);
    XSync(manager, False);
    EXPECT_FALSE(CompositingManagerRunning(display, 0)) << "given up";

    // Takes the selection again so that the next step tests loss by disconnecting, not by giving
    // it up.
    XSetSelectionOwner(manager, XInternAtom(manager, "_NET_WM_CM_S0", False), window, CurrentTime);
    XSync(manager, False);
    EXPECT_TRUE(CompositingManagerRunning(display, 0));
    XCloseDisplay(manager);  // a manager that exits loses its selection
    XSync(display, False);
    EXPECT_FALSE(CompositingManagerRunning(display, 0));
    XCloseDisplay(display);
}

}  // namespace
