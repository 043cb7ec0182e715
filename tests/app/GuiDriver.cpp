#include "app/GuiDriver.h"

#include "support/WaitFor.h"

#include "platform/DriverConnections.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zentra::test {
namespace {

int g_recordFd = -1;

}  // namespace

void Record(const std::string& line) {
    if (g_recordFd < 0) {
        return;
    }
    std::string out = line;
    for (char& c : out) {
        if (c == '\n') c = '\x1f';  // one record per line
    }
    out += '\n';
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        const ssize_t n = write(g_recordFd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

ChildResult RunInChild(const std::function<int()>& body, int timeoutSeconds) {
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        g_recordFd = fds[1];
        int status = body();
#if defined(__SANITIZE_ADDRESS__)
        // The child ends with _exit, which skips the leak check of a normal exit: run it here.
        if (__lsan_do_recoverable_leak_check() != 0) {
            Record("leaks found (see the test's error output)");
            status = 23;
        }
#endif
        std::fflush(nullptr);
        _exit(status & 0xff);
    }
    close(fds[1]);
    std::string data;
    const auto deadline = time(nullptr) + timeoutSeconds;
    while (true) {
        const long left = static_cast<long>(deadline - time(nullptr));
        if (left <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, 200);
        if (r < 0 && errno == EINTR) continue;
        if (r > 0) {
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            data.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitStatus = 128 + WTERMSIG(status);
    }
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        for (char& c : line) {
            if (c == '\x1f') c = '\n';
        }
        result.records.push_back(line);
        start = end + 1;
    }
    return result;
}

int WithToolkit(const std::function<int()>& body) {
    // As the program does: the software rasterizers' connections before the toolkit's threads.
    zentra::platform::PrepareDriverConnections(
        nullptr, {zentra::platform::GlxDriver::kSoftware, zentra::platform::GlxDriver::kSoftpipe,
                  zentra::platform::GlxDriver::kLlvmpipe});
    wxApp::SetInstance(new wxApp());
    int argc = 1;
    char name[] = "zentra-test";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        return 99;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    const int status = body();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

// ---------------------------------------------------------------------------------------------

class DialogScript::Ticker : public wxTimer {
public:
    explicit Ticker(DialogScript* owner) : m_owner(owner) {}
    void Notify() override { m_owner->Tick(); }

private:
    DialogScript* m_owner;
};

DialogScript::DialogScript(std::vector<std::vector<Step>> scripts)
    : m_scripts(std::move(scripts)) {
    Register();
}

DialogScript::~DialogScript() {
    if (m_ticker) m_ticker->Stop();
    Unregister();
}

void DialogScript::AnswerWhenever(std::function<bool(wxDialog*)> matches, std::vector<Step> steps) {
    m_whenever.emplace_back(std::move(matches), std::move(steps));
}

int DialogScript::Enter(wxDialog* dialog) {
    const std::vector<Step>* steps = nullptr;
    std::size_t index = 0;
    for (const auto& [matches, answer] : m_whenever) {
        if (matches(dialog)) {
            steps = &answer;
            break;
        }
    }
    if (steps == nullptr) {
        index = m_entered++;
        steps = index < m_scripts.size() ? &m_scripts[index] : nullptr;
    }
    m_running.push_back({dialog, steps, index, 0, 0});
    if (!m_ticker) {
        m_ticker = std::make_unique<Ticker>(this);
    }
    if (!m_ticker->IsRunning()) {
        m_ticker->Start(120);
    }
    return wxID_NONE;  // let the dialog run
}

void DialogScript::Exit(wxDialog* dialog) {
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->dialog == dialog) {
            m_running.erase(it);
            break;
        }
    }
}

XSession& X();

void DialogScript::Tick() {
    // Note the titles of windows mapped since the last tick while they still exist.
    X().MappedSinceStart();
    if (m_running.empty()) return;
    // Only the innermost dialog can act: the ones below it wait in their modal loops.
    Running& top = m_running.back();
    if (top.steps == nullptr) return;
    const std::vector<Step>& steps = *top.steps;
    if (top.step >= steps.size()) return;
    const std::size_t stepIndex = top.step;
    wxDialog* dialog = top.dialog;
    const std::size_t depth = m_running.size();
    if (steps[stepIndex](dialog)) {
        // The step may have ended or opened dialogs; find this dialog's entry again.
        for (Running& r : m_running) {
            if (r.dialog == dialog && r.step == stepIndex) {
                r.step++;
                r.tries = 0;
                break;
            }
        }
    } else if (m_running.size() == depth && ++m_running.back().tries > 400) {
        // About 48 s at one tick each 120 ms: a bound for a step that fails, far beyond what a
        // loaded machine running the sanitizer build needs.
        Record("script: step " + std::to_string(stepIndex) + " of dialog " +
               std::to_string(top.index) + " never completed");
        m_running.back().step = steps.size();
    }
}

// ---------------------------------------------------------------------------------------------

XSession::XSession() {
    m_display = XOpenDisplay(nullptr);
    if (m_display != nullptr) {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
}

XSession::~XSession() {
    if (m_display != nullptr) XCloseDisplay(m_display);
}

std::string XSession::Title(unsigned long window) {
    const Window w = window;
    Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(m_display, w, netName, 0, 4096, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(m_display, w, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

static int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;  // windows may go away while they are looked at
}

// The program's own window in a top-level window of the root: the window itself, or under a
// window manager that puts its windows into frames of its own (weston's, in a Wayland session),
// the window inside the frame that the manager marked with WM_STATE (else the first with a title).
// `managed` tells whether a window marked with WM_STATE was found.
unsigned long XSession::ClientOf(unsigned long topLevel, bool* managed) {
    if (managed) *managed = false;
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    const auto hasState = [&](Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(m_display, w, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                                              &count, &after, &data) == Success && type != None;
        if (data) XFree(data);
        return found;
    };
    std::vector<Window> level{static_cast<Window>(topLevel)};
    Window titled = 0;
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (const Window w : level) {
            if (hasState(w)) {
                if (managed) *managed = true;
                return w;
            }
            if (titled == 0 && !Title(w).empty()) titled = w;
            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display, w, &root, &parent, &children, &count)) {
                next.insert(next.end(), children, children + count);
                if (children) XFree(children);
            }
        }
        level.swap(next);
    }
    return titled != 0 ? titled : static_cast<Window>(topLevel);
}

std::vector<TopLevel> XSession::MappedTopLevels() {
    std::vector<TopLevel> out;
    if (!m_display) return out;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    const bool manager = WindowManagerRuns();
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable) {
                continue;
            }
            TopLevel t;
            t.id = children[i];
            t.overrideRedirect = a.override_redirect;
            bool managed = false;
            const Window client = a.override_redirect ? children[i] : ClientOf(children[i], &managed);
            if (manager && !a.override_redirect && !managed) {
                // Under a window manager only the manager itself can map a top-level window that is
                // not override-redirect (everyone else's map requests go to it), and every window
                // it manages carries WM_STATE. One without any is the manager's own: the frame of a
                // window that its program has already destroyed, which weston takes down a moment
                // after it reads the destruction. No program's window is in it.
                continue;
            }
            XWindowAttributes c;
            Window child;
            if (client != children[i] && XGetWindowAttributes(m_display, client, &c) && c.map_state != IsViewable) {
                // The program has unmapped its window; the manager's frame around it goes a moment
                // later.
                continue;
            }
            if (client != children[i] && XGetWindowAttributes(m_display, client, &c) &&
                XTranslateCoordinates(m_display, client, DefaultRootWindow(m_display), 0, 0, &a.x, &a.y, &child)) {
                t.id = client;
                a.width = c.width;
                a.height = c.height;
            }
            t.title = Title(t.id);
            t.x = a.x;
            t.y = a.y;
            t.width = a.width;
            t.height = a.height;
            out.push_back(t);
        }
        if (children) XFree(children);
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return out;
}

// Whether `window` is `inside` or one of its ancestors (stops at the root).
static bool IsWithin(Display* display, Window inside, Window window) {
    while (inside != None && inside != PointerRoot) {
        if (inside == window) return true;
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, inside, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        inside = parent;
    }
    return false;
}

// Whether the pointer is over this window or a window inside it.
static bool PointerWithin(Display* display, Window window) {
    Window at = DefaultRootWindow(display);
    for (int depth = 0; depth < 16; ++depth) {
        Window root = None, child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, at, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None) break;
        if (child == window) return true;
        at = child;
    }
    return false;
}

bool XSession::HasFocus(const TopLevel& window) {
    if (!m_display) return false;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // With the focus on PointerRoot the keyboard goes to the window under the pointer.
    const bool inside = focus == PointerRoot ? PointerWithin(m_display, window.id)
                                             : IsWithin(m_display, focus, window.id);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return inside;
}

std::string XSession::Identity(const TopLevel& window) {
    if (!m_display) return std::string();
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    std::string out = "class=";
    XClassHint hint{};
    if (XGetClassHint(m_display, static_cast<Window>(window.id), &hint)) {
        out += std::string(hint.res_name ? hint.res_name : "") + "," + (hint.res_class ? hint.res_class : "");
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    out += " icons=";
    // _NET_WM_ICON: width, height and width * height pixels, for each picture in turn.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, static_cast<Window>(window.id), XInternAtom(m_display, "_NET_WM_ICON", False), 0,
                           1L << 20, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib's format 32: longs
        std::string sizes;
        for (unsigned long i = 0; i + 2 <= count;) {
            const unsigned long w = values[i], h = values[i + 1];
            if (w == 0 || h == 0 || w * h > count - i - 2) break;
            sizes += (sizes.empty() ? "" : ",") + std::to_string(w) + "x" + std::to_string(h);
            i += 2 + w * h;
        }
        out += sizes;
    }
    if (data) XFree(data);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return out;
}

long XSession::ProcessOf(const TopLevel& window) {
    if (!m_display) return 0;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(m_display, static_cast<Window>(window.id), XInternAtom(m_display, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<const unsigned long*>(data));  // Xlib's format 32: longs
    }
    if (data) XFree(data);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return pid;
}

bool XSession::WindowManagerRuns() {
    // A window manager is the one client that redirects the root window's structure requests.
    XWindowAttributes root;
    return XGetWindowAttributes(m_display, DefaultRootWindow(m_display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool XSession::ChooseMenuItem(const TopLevel& window, const char* menuKey, const char* itemKey,
                              const std::function<bool()>& stop, std::chrono::milliseconds limit) {
    Raise(window);
    Focus(window);
    if (!WaitFor([&] { return stop() || HasFocus(window); }, limit) || stop()) return false;
    const std::vector<unsigned long> before = PopupIds();
    Key(menuKey, false, true);
    const bool opened = WaitFor([&] {
        for (unsigned long id : PopupIds()) {
            if (std::find(before.begin(), before.end(), id) == before.end()) return true;
        }
        return stop();
    }, limit);
    if (!opened || stop()) return false;
    Key(itemKey);
    return true;
}

std::vector<unsigned long> XSession::PopupIds() {
    std::vector<unsigned long> ids;
    for (const TopLevel& t : MappedTopLevels()) {
        if (t.overrideRedirect) ids.push_back(t.id);
    }
    return ids;
}

bool XSession::FindByTitle(const std::string& title, TopLevel* out) {
    for (const TopLevel& t : MappedTopLevels()) {
        if (t.title == title && !t.overrideRedirect) {
            if (out) *out = t;
            return true;
        }
    }
    return false;
}

std::vector<std::string> XSession::MappedSinceStart() {
    if (!m_display) return m_mapped;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    while (XPending(m_display) > 0) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type == MapNotify && !e.xmap.override_redirect) {
            // Only this process's windows: tests running beside this one map theirs on the same
            // display.
            TopLevel window;
            window.id = ClientOf(e.xmap.window);
            if (ProcessOf(window) == getpid()) {
                m_mapped.push_back(Title(static_cast<Window>(window.id)));
            }
        }
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return m_mapped;
}

bool XSession::Capture(const TopLevel& window, wxImage* image) {
    if (!m_display) return false;
    // Only the part on the screen can be read (a window manager may place a window partly off it);
    // the rest of the picture stays black.
    const int screenWidth = DisplayWidth(m_display, DefaultScreen(m_display));
    const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
    const int left = std::max(window.x, 0), top = std::max(window.y, 0);
    const int right = std::min(window.x + window.width, screenWidth);
    const int bottom = std::min(window.y + window.height, screenHeight);
    if (right <= left || bottom <= top) return false;
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    XImage* x = XGetImage(m_display, DefaultRootWindow(m_display), left, top, static_cast<unsigned>(right - left),
                          static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (x == nullptr) {
        // A rootless server (Xwayland) keeps no picture of the screen in its root window: each
        // top-level window has its own, read from the window itself.
        x = XGetImage(m_display, static_cast<Window>(window.id), left - window.x, top - window.y,
                      static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    }
    XSync(m_display, False);
    XSetErrorHandler(previous);
    if (x == nullptr) return false;
    image->Create(window.width, window.height);
    for (int y = top; y < bottom; ++y) {
        for (int xx = left; xx < right; ++xx) {
            const unsigned long p = XGetPixel(x, xx - left, y - top);
            image->SetRGB(xx - window.x, y - window.y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    }
    XDestroyImage(x);
    return true;
}

void XSession::Raise(const TopLevel& window) {
    XRaiseWindow(m_display, window.id);
    XSync(m_display, False);
}

void XSession::Focus(const TopLevel& window) {
    if (!WindowManagerRuns()) {
        // Nobody else decides about the focus: set it.
        XRaiseWindow(m_display, window.id);
        XSetInputFocus(m_display, window.id, RevertToParent, CurrentTime);
        XSync(m_display, False);
        return;
    }
    // Under a window manager the manager decides; a focus set behind its back is taken away again
    // (weston's). Ask it as a pager or task bar does: _NET_ACTIVE_WINDOW with source indication 2.
    const Window root = DefaultRootWindow(m_display);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window.id;
    e.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    e.xclient.data.l[2] = 0;
    XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // A manager that has no keyboard of its own to hand out (a compositor without a seat, as the
    // headless weston is) activates nothing and leaves the keyboard to follow the pointer
    // (PointerRoot), or to nobody (None) once a client has moved the focus itself. Keys then reach
    // the window under the pointer: give the focus back to the pointer and put the pointer inside
    // the window.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == None) XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
    if (focus == None || focus == PointerRoot) {
        XTestFakeMotionEvent(m_display, -1, window.x + window.width / 2, window.y + window.height / 2, 0);
    }
    XSync(m_display, False);
}

void XSession::Key(const char* keysym, bool ctrl, bool alt) {
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
    const KeyCode ctrlCode = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode altCode = XKeysymToKeycode(m_display, XK_Alt_L);
    if (ctrl) XTestFakeKeyEvent(m_display, ctrlCode, True, 0);
    if (alt) XTestFakeKeyEvent(m_display, altCode, True, 0);
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    if (alt) XTestFakeKeyEvent(m_display, altCode, False, 0);
    if (ctrl) XTestFakeKeyEvent(m_display, ctrlCode, False, 0);
    XSync(m_display, False);
}

void XSession::Click(int x, int y, int button) {
    XTestFakeMotionEvent(m_display, -1, x, y, 0);
    if (button == 0) {  // move only
        XSync(m_display, False);
        return;
    }
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, 0);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, 0);
    XSync(m_display, False);
}

void XSession::HoldCtrl(bool down) {
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Control_L), down ? True : False, 0);
    XSync(m_display, False);
}

void XSession::Sync() {
    if (m_display) XSync(m_display, False);
}

void DeliverInput() {
    X().Sync();
    XSync(wxGetX11Display(), False);
    wxTheApp->Yield(true);
}

void ScreenCentre(wxWindow* window, int* x, int* y) {
    const wxRect r = window->GetScreenRect();
    *x = r.x + r.width / 2;
    *y = r.y + r.height / 2;
}

std::string DocsFolder() {
    return ZC_SOURCE_DIR "/docs";
}

}  // namespace zentra::test

namespace zentra::test {

XSession& X() {
    static XSession session;
    return session;
}

namespace {

bool TopLevelOf(wxDialog* dialog, TopLevel* out) {
    const wxRect r = dialog->GetScreenRect();
    for (const TopLevel& t : X().MappedTopLevels()) {
        if (!t.overrideRedirect && t.x == r.x && t.y == r.y && t.width == r.width &&
            t.height == r.height) {
            *out = t;
            return true;
        }
    }
    // A native dialog of the toolkit reports no geometry of its own: find it by its title.
    return X().FindByTitle(dialog->GetTitle().utf8_string(), out);
}

}  // namespace

Step WaitMapped() {
    return [](wxDialog* dialog) {
        TopLevel t;
        return TopLevelOf(dialog, &t);
    };
}

Step ClickControl(int id, bool ctrl) {
    return [id, ctrl](wxDialog* dialog) {
        wxWindow* control = dialog->FindWindow(id);
        if (control == nullptr || !control->IsShownOnScreen()) {
            Record("click: no visible control " + std::to_string(id));
            return true;
        }
        // Other tests' windows on the same display must not catch the click.
        TopLevel t;
        if (TopLevelOf(dialog, &t)) X().Raise(t);
        int x, y;
        ScreenCentre(control, &x, &y);
        if (ctrl) X().HoldCtrl(true);
        X().Click(x, y);
        return true;
    };
}

Step ReleaseCtrl() {
    return [](wxDialog*) {
        X().HoldCtrl(false);
        return true;
    };
}

Step TypeKey(const char* keysym, bool alt) {
    return [keysym, alt](wxDialog* dialog) {
        TopLevel t;
        if (!TopLevelOf(dialog, &t)) return false;
        // Where no window manager runs the focus is set at once. Under a manager, which decides
        // about the focus itself, the keys are typed only once the focus is inside the dialog,
        // asked for again at each tick until then.
        if (!X().WindowManagerRuns()) {
            X().Focus(t);
        } else if (!X().HasFocus(t)) {
            X().Focus(t);
            return false;
        }
        X().Key(keysym, false, alt);
        return true;
    };
}

Step RecordIdentity() {
    return [](wxDialog* dialog) {
        TopLevel t;
        if (!TopLevelOf(dialog, &t)) return false;
        Record("identity " + t.title + "|" + X().Identity(t));
        return true;
    };
}

Step CloseBox() {
    return [](wxDialog* dialog) {
        TopLevel t;
        if (!TopLevelOf(dialog, &t)) return false;
        Display* d = XOpenDisplay(nullptr);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = t.id;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, t.id, False, NoEventMask, &e);
        XSync(d, False);
        XCloseDisplay(d);
        return true;
    };
}

Step Screenshot(const std::string& fileName) {
    // Raised first, pictured two ticks later when it has been drawn again on top.
    auto ticks = std::make_shared<int>(0);
    return [fileName, ticks](wxDialog* dialog) {
        TopLevel t;
        if (!TopLevelOf(dialog, &t)) return false;
        if ((*ticks)++ == 0) {
            X().Raise(t);
            X().Click(0, 0, 0);  // pointer out of the way: no hover highlight in the picture
            return false;
        }
        if (*ticks < 3) return false;
        wxImage image;
        if (!X().Capture(t, &image)) {
            Record("screenshot failed: " + fileName);
            return true;
        }
        const std::string path = DocsFolder() + "/" + fileName;
        if (!image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) {
            Record("screenshot not saved: " + path);
        }
        return true;
    };
}

Step Do(std::function<void(wxDialog*)> action) {
    return [action](wxDialog* dialog) {
        action(dialog);
        return true;
    };
}

Step Pause(int ticks) {
    auto left = std::make_shared<int>(ticks);
    return [left](wxDialog*) { return --*left < 0; };
}

}  // namespace zentra::test

namespace zentra::test {

bool Has(const ChildResult& result, const std::string& line) {
    for (const std::string& r : result.records) {
        if (r == line) return true;
    }
    return false;
}

std::string All(const ChildResult& result) {
    std::string out;
    for (const std::string& r : result.records) out += r + "\n";
    if (result.timedOut) out += "(timed out)\n";
    out += "exit status " + std::to_string(result.exitStatus) + "\n";
    return out;
}

}  // namespace zentra::test
