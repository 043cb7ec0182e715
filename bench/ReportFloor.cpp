// The least any check report must do, as a program of its own: open an X connection, create a GLX
// context on a window and read the three GL strings. Exit status 0 when all three were read.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    bool ok = false;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual != nullptr) {
        XSetWindowAttributes wa{};
        wa.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
        const Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 16, 16, 0,
                                            visual->depth, InputOutput, visual->visual, CWColormap, &wa);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context != nullptr && glXMakeCurrent(display, window, context)) {
            const GLubyte* strings[] = {glGetString(GL_VENDOR), glGetString(GL_RENDERER), glGetString(GL_VERSION)};
            ok = strings[0] != nullptr && strings[1] != nullptr && strings[2] != nullptr;
            glXMakeCurrent(display, None, nullptr);
        }
        if (context != nullptr) {
            glXDestroyContext(display, context);
        }
        XDestroyWindow(display, window);
        XFreeColormap(display, wa.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
