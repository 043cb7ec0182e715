/*
 * Builds a GLX context step by step, from display connection through frame-buffer configuration
 * and window to a context made current, and releases it in the opposite order. The constructor
 * runs the whole build and, when a step fails, tears down what was already made, so an object is
 * either ready or holds no display, with the reason left in its error text. The handles double as
 * the record of what exists: null or zero means nothing to release. The fixture makes one such
 * object before a test and drops it afterwards.
 */
#include "support/GlTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace zentra::test {

namespace {

// X errors raised while the context is made are recorded here instead of ending the process.
int g_lastXError = 0;

// Replaces Xlib's default handler, which would print the error and exit. A later error overwrites
// an earlier one, and Xlib ignores the returned value.
int RecordXError(Display*, XErrorEvent* event) {
    g_lastXError = event->error_code;
    return 0;
}

// Predicate for XIfEvent, which hands its last argument through unchanged: here the address of the
// window id, not the id itself. Events it rejects stay in the queue.
Bool IsMapNotifyFor(Display*, XEvent* event, XPointer window) {
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window);
}

}  // namespace

GlTestContext::GlTestContext() : GlTestContext(Options()) {}

GlTestContext::GlTestContext(const Options& options) : m_options(options) {
    m_ready = Create();
    if (!m_ready) {
        // Leaves m_error alone, so the reason set by Create() is still there for the caller.
        Destroy();
    }
}

GlTestContext::~GlTestContext() {
    Destroy();
}

bool GlTestContext::HasDisplay() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && name[0] != '\0';
}

bool GlTestContext::KeepGlDriverLoaded() {
    // Never closed: it lives as long as the process.
    static Display* const keeper = [] {
        Display* display = XOpenDisplay(nullptr);
        if (display != nullptr) {
            // A list holding just the terminator asks for no particular attribute. The query is
            // made for its effect on the connection, so its result is freed unused.
            const int all[] = {None};
            int count = 0;
            if (GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), all, &count)) {
                XFree(configs);
            }
        }
        return display;
    }();
    return keeper != nullptr;
}

bool GlTestContext::Create() {
    // The result can be ignored: without a usable display the open below fails as well and sets
    // the error.
    KeepGlDriverLoaded();
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) {
        m_error = "cannot open the X display named by DISPLAY";
        return false;
    }
    const int screen = DefaultScreen(m_display);

    const int attributes[] = {GLX_X_RENDERABLE, True,
                              GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE, 8,
                              GLX_GREEN_SIZE, 8,
                              GLX_BLUE_SIZE, 8,
                              GLX_DEPTH_SIZE, m_options.depthBits,
                              GLX_DOUBLEBUFFER, m_options.doubleBuffer ? True : False,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(m_display, screen, attributes, &count);
    if (configs == nullptr || count == 0) {
        if (configs != nullptr) {
            XFree(configs);
        }
        m_error = "no GLX frame-buffer configuration with RGBA colour and a depth buffer";
        return false;
    }
    // GLX sorts the matches best first. XFree releases the array alone; the configuration handle
    // copied out of it stays usable.
    m_fbConfig = configs[0];
    XFree(configs);

    XVisualInfo* visual = glXGetVisualFromFBConfig(m_display, m_fbConfig);
    if (visual == nullptr) {
        m_error = "the chosen GLX configuration has no X visual";
        return false;
    }
    const Window root = RootWindow(m_display, screen);
    // The chosen visual may differ from the root window's. X then needs a colormap made for that
    // visual and an explicit border pixel; inheriting them from the parent would raise BadMatch.
    m_colormap = XCreateColormap(m_display, root, visual->visual, AllocNone);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = m_colormap;
    windowAttributes.border_pixel = 0;
    windowAttributes.event_mask = StructureNotifyMask | ExposureMask;
    m_window = XCreateWindow(m_display, root, 0, 0, static_cast<unsigned>(m_options.width),
                             static_cast<unsigned>(m_options.height), 0, visual->depth, InputOutput,
                             visual->visual, CWColormap | CWBorderPixel | CWEventMask, &windowAttributes);
    XFree(visual);

    if (m_options.mapped) {
        XMapWindow(m_display, m_window);
        XEvent event;
        // Blocks until the server reports the mapping. StructureNotifyMask in the event mask above
        // is what makes that event arrive.
        XIfEvent(m_display, &event, IsMapNotifyFor, reinterpret_cast<XPointer>(&m_window));
    }

    // X errors arrive late. This sync delivers those of earlier requests to the old handler; the
    // one after the creation call collects its errors before that handler is put back.
    XSync(m_display, False);
    g_lastXError = 0;
    int (*previousHandler)(Display*, XErrorEvent*) = XSetErrorHandler(RecordXError);
    m_context = glXCreateNewContext(m_display, m_fbConfig, GLX_RGBA_TYPE, nullptr, True);
    XSync(m_display, False);
    XSetErrorHandler(previousHandler);
    // A non-null handle alone does not prove success, because the server may reject the request
    // after the handle was returned.
    if (m_context == nullptr || g_lastXError != 0) {
        m_error = "glXCreateNewContext failed (X error " + std::to_string(g_lastXError) + ")";
        return false;
    }
    if (!MakeCurrent()) {
        m_error = "glXMakeContextCurrent failed";
        return false;
    }
    return true;
}

bool GlTestContext::MakeCurrent() {
    if (m_display == nullptr || m_context == nullptr) {
        return false;
    }
    return glXMakeContextCurrent(m_display, m_window, m_window, m_context) == True;
}

void GlTestContext::SwapBuffers() {
    if (m_display != nullptr && m_window != 0) {
        glXSwapBuffers(m_display, m_window);
    }
}

void GlTestContext::Destroy() {
    if (m_display == nullptr) {
        return;
    }
    if (m_context != nullptr) {
        // GLX puts off destroying a context while it is current, so it is unbound first. The
        // comparison keeps a different current context bound.
        if (glXGetCurrentContext() == m_context) {
            glXMakeContextCurrent(m_display, None, None, nullptr);
        }
        glXDestroyContext(m_display, m_context);
        m_context = nullptr;
    }
    if (m_window != 0) {
        XDestroyWindow(m_display, m_window);
        m_window = 0;
    }
    if (m_colormap != 0) {
        XFreeColormap(m_display, m_colormap);
        m_colormap = 0;
    }
    XCloseDisplay(m_display);
    m_display = nullptr;
    m_ready = false;
}

void GlContextTest::SetUp() {
    if (!GlTestContext::HasDisplay()) {
        GTEST_SKIP() << "no X display: DISPLAY is not set (run the tests through scripts/with-xvfb.sh)";
    }
    m_context = std::make_unique<GlTestContext>(ContextOptions());
    ASSERT_TRUE(m_context->IsReady()) << "no OpenGL context on " << std::getenv("DISPLAY") << ": "
                                      << m_context->Error();
}

void GlContextTest::TearDown() {
    // Also runs after a skipped SetUp(), when the pointer is still null and this does nothing.
    m_context.reset();
}

}  // namespace zentra::test
