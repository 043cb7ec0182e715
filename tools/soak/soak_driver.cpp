// Drives a running zentra-checker on its X display with real input (XTest) for a long (soak) run.
//
//   soak_driver --seconds N [--seed S]
//
// From the start of the program: answers the greeting, starts the drawing test from the
// information dialog, then for N seconds navigates the view at random (drags with the buttons and
// keys the view binds to rotate, pan, zoom and spin; wheel steps; double clicks that fit the view;
// the context menu opened and closed), restarts the drawing test now and then from the frame's menu
// (Options > Drawing test) and closes every result dialog the way that starts a new test (Esc).
// At the end it closes the frame as a window manager's close box does and waits until its window
// is gone. Windows are found among the top-level windows of the display by their titles and
// window types; positions inside them are proportions of their size.
//
// One line per event goes to standard output; the last line sums up what was done. Exit status 0
// when every stage was reached and the frame went away, 1 otherwise, 2 for a wrong command line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Titles of the program's windows.
const std::string kCaption = "Zentra 動作チェックツール";  // greeting and frame
const std::string kInformationTitle = kCaption + " - インフォメーション";
const std::string kResultTitle = kCaption + " - 描画テスト結果";

// The information dialog's "描画テスト" button: centre of its rectangle (505, 263, 50, 14) in the
// dialog's 577 x 317 client area (dialog units), as proportions.
constexpr double kDrawingTestButtonX = (505.0 + 25.0) / 577.0;
constexpr double kDrawingTestButtonY = (263.0 + 7.0) / 317.0;

struct Window_ {
    Window id = 0;
    std::string title;
    bool dialog = false;
    bool overrideRedirect = false;
    int x = 0, y = 0, width = 0, height = 0;
};

struct Counts {
    long rotate = 0, zoomDrag = 0, spin = 0, panCtrl = 0, panLeft = 0;
    long wheelSteps = 0, fits = 0, contextMenus = 0;
    long menuRestarts = 0, menuRestartFailures = 0;
    long resultDialogsClosed = 0, otherDialogsClosed = 0;
};

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;  // windows may go away while they are looked at
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Driver {
public:
    explicit Driver(unsigned seed) : m_random(seed) {
        m_display = XOpenDisplay(nullptr);
        if (m_display != nullptr) {
            XSetErrorHandler(IgnoreErrors);
            m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
            m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
            m_windowType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
            m_typeDialog = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
            m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
            m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        }
    }
    ~Driver() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    bool ok() const { return m_display != nullptr; }
    int Run(int seconds);

private:
    // --- looking at the display
    std::vector<Window_> TopLevels();
    bool Find(const std::function<bool(const Window_&)>& match, Window_* out);
    bool WaitFor(const std::function<bool(const Window_&)>& match, int timeoutMs, Window_* out);
    bool Gone(Window id);
    std::string Title(Window window);
    bool IsDialog(Window window);
    bool FindViewArea(const Window_& frame);
    bool MenuOpen();

    // --- input
    void Focus(const Window_& window);
    void Key(KeySym key, KeySym modifier = NoSymbol);
    void HoldKey(KeySym key, bool down);
    void Move(int x, int y);
    void Button(unsigned button, bool down);
    void Click(int x, int y, unsigned button);
    void CloseBox(const Window_& window);

    // --- stages and actions
    bool AnswerGreeting();
    bool StartFromInformation();
    bool CloseDialogs();
    void RandomAction();
    void Drag(unsigned button, KeySym modifier);
    void Wheel();
    void Fit();
    void ContextMenu();
    void RestartFromMenu();
    bool CloseFrame();

    int RandomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    void Log(const std::string& text);

    Display* m_display = nullptr;
    Atom m_netName = 0, m_utf8 = 0, m_windowType = 0, m_typeDialog = 0, m_protocols = 0, m_deleteWindow = 0;
    std::mt19937 m_random;
    Clock::time_point m_start = Clock::now();
    Window_ m_frame;
    int m_viewX = 0, m_viewY = 0, m_viewW = 0, m_viewH = 0;  // the view's area on the screen
    int m_wheelBalance = 0;                                  // forward minus backward steps
    Counts m_counts;
};

void Driver::Log(const std::string& text) {
    const double t = std::chrono::duration<double>(Clock::now() - m_start).count();
    std::printf("[%7.1f s] %s\n", t, text.c_str());
    std::fflush(stdout);
}

std::string Driver::Title(Window window) {
    std::string title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, m_netName, 0, 4096, False, m_utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(m_display, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

bool Driver::IsDialog(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool dialog = false;
    if (XGetWindowProperty(m_display, window, m_windowType, 0, 16, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            dialog = dialog || atoms[i] == m_typeDialog;
        }
        XFree(data);
    }
    // A dialog is also one that names the window it belongs to.
    Window owner = 0;
    if (!dialog && XGetTransientForHint(m_display, window, &owner) != 0 && owner != 0) {
        dialog = true;
    }
    return dialog;
}

std::vector<Window_> Driver::TopLevels() {
    std::vector<Window_> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(m_display, children[i], &a) == 0 || a.map_state != IsViewable) {
                continue;
            }
            Window_ w;
            w.id = children[i];
            w.overrideRedirect = a.override_redirect != 0;
            w.title = w.overrideRedirect ? std::string() : Title(children[i]);
            w.dialog = !w.overrideRedirect && IsDialog(children[i]);
            w.x = a.x;
            w.y = a.y;
            w.width = a.width;
            w.height = a.height;
            out.push_back(w);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return out;
}

bool Driver::Find(const std::function<bool(const Window_&)>& match, Window_* out) {
    for (const Window_& w : TopLevels()) {
        if (match(w)) {
            if (out != nullptr) {
                *out = w;
            }
            return true;
        }
    }
    return false;
}

bool Driver::WaitFor(const std::function<bool(const Window_&)>& match, int timeoutMs, Window_* out) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (Find(match, out)) {
            return true;
        }
        Sleep(100);
    }
    return false;
}

bool Driver::Gone(Window id) {
    return !Find([id](const Window_& w) { return w.id == id; }, nullptr);
}

bool Driver::MenuOpen() {
    return Find([](const Window_& w) { return w.overrideRedirect && w.width > 20 && w.height > 20; }, nullptr);
}

// The view is the innermost window under the middle of the frame's client area (the canvas has an
// X window of its own); without one, a middle band of the frame stands in for it.
bool Driver::FindViewArea(const Window_& frame) {
    Window from = DefaultRootWindow(m_display);
    int x = frame.x + frame.width / 2;
    int y = frame.y + frame.height / 2;
    Window inner = frame.id;
    for (int depth = 0; depth < 32; ++depth) {
        Window child = 0;
        int cx = 0, cy = 0;
        if (XTranslateCoordinates(m_display, from, inner, x, y, &cx, &cy, &child) == 0 || child == 0) {
            break;
        }
        from = inner;
        inner = child;
        x = cx;
        y = cy;
    }
    XWindowAttributes a{};
    Window child = 0;
    int rx = 0, ry = 0;
    if (inner != frame.id && XGetWindowAttributes(m_display, inner, &a) != 0 &&
        XTranslateCoordinates(m_display, inner, DefaultRootWindow(m_display), 0, 0, &rx, &ry, &child) != 0 &&
        a.width > 100 && a.height > 100) {
        m_viewX = rx;
        m_viewY = ry;
        m_viewW = a.width;
        m_viewH = a.height;
        return true;
    }
    m_viewX = frame.x;
    m_viewY = frame.y + frame.height * 15 / 100;
    m_viewW = frame.width;
    m_viewH = frame.height * 70 / 100;
    return false;
}

void Driver::Focus(const Window_& window) {
    XRaiseWindow(m_display, window.id);
    XSetInputFocus(m_display, window.id, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

void Driver::Key(KeySym key, KeySym modifier) {
    if (modifier != NoSymbol) {
        HoldKey(modifier, true);
    }
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, 0);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, 0);
    if (modifier != NoSymbol) {
        HoldKey(modifier, false);
    }
    XSync(m_display, False);
}

void Driver::HoldKey(KeySym key, bool down) {
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down ? True : False, 0);
    XSync(m_display, False);
}

void Driver::Move(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, x, y, 0);
    XSync(m_display, False);
}

void Driver::Button(unsigned button, bool down) {
    XTestFakeButtonEvent(m_display, button, down ? True : False, 0);
    XSync(m_display, False);
}

void Driver::Click(int x, int y, unsigned button) {
    Move(x, y);
    Sleep(30);
    Button(button, true);
    Button(button, false);
}

void Driver::CloseBox(const Window_& window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window.id;
    e.xclient.message_type = m_protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(m_deleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window.id, False, NoEventMask, &e);
    XSync(m_display, False);
}

bool Driver::AnswerGreeting() {
    // The greeting is a dialog with the tool's plain caption; it may be off (debug mode), in which
    // case the information dialog comes first.
    const auto greeting = [](const Window_& w) { return w.title == kCaption && w.dialog; };
    const auto information = [](const Window_& w) { return w.title == kInformationTitle; };
    Window_ w;
    if (!WaitFor([&](const Window_& c) { return greeting(c) || information(c); }, 120000, &w)) {
        Log("FAIL: neither the greeting nor the information dialog appeared within 120 s");
        return false;
    }
    if (!greeting(w)) {
        Log("no greeting (debug mode)");
        return true;
    }
    Log("greeting mapped: answering with Return");
    for (int attempt = 0; attempt < 10; ++attempt) {
        Focus(w);
        Sleep(200);
        Key(XK_Return);
        for (int i = 0; i < 20 && !Gone(w.id); ++i) {
            Sleep(100);
        }
        if (Gone(w.id)) {
            return true;
        }
    }
    Log("FAIL: the greeting did not close");
    return false;
}

bool Driver::StartFromInformation() {
    Window_ w;
    if (!WaitFor([](const Window_& c) { return c.title == kInformationTitle; }, 180000, &w)) {
        Log("FAIL: the information dialog did not appear within 180 s");
        return false;
    }
    Log("information dialog mapped (" + std::to_string(w.width) + "x" + std::to_string(w.height) +
        "): clicking its drawing-test button");
    for (int attempt = 0; attempt < 10; ++attempt) {
        Sleep(500);  // its report and picture are filled in after it is shown
        Focus(w);
        Click(w.x + static_cast<int>(w.width * kDrawingTestButtonX), w.y + static_cast<int>(w.height * kDrawingTestButtonY),
              1);
        for (int i = 0; i < 30 && !Gone(w.id); ++i) {
            Sleep(100);
        }
        if (Gone(w.id)) {
            break;
        }
    }
    if (!Gone(w.id)) {
        Log("FAIL: the information dialog did not close");
        return false;
    }
    if (!WaitFor([](const Window_& c) { return c.title == kCaption && !c.dialog && c.width > 200; }, 60000, &m_frame)) {
        Log("FAIL: the drawing-test window did not appear");
        return false;
    }
    Sleep(1000);
    Find([this](const Window_& c) { return c.id == m_frame.id; }, &m_frame);
    const bool ownWindow = FindViewArea(m_frame);
    Log("drawing-test window " + std::to_string(m_frame.width) + "x" + std::to_string(m_frame.height) + " at " +
        std::to_string(m_frame.x) + "," + std::to_string(m_frame.y) + "; view area " + std::to_string(m_viewW) + "x" +
        std::to_string(m_viewH) + " at " + std::to_string(m_viewX) + "," + std::to_string(m_viewY) +
        (ownWindow ? " (its own X window)" : " (estimated)"));
    return true;
}

// Closes any dialog in front of the frame: result dialogs with Esc (a new drawing test), anything
// else (a warning, a dialog opened by a stray key) with Esc as well, then Return if it stays.
// True when a dialog was found.
bool Driver::CloseDialogs() {
    bool found = false;
    for (int round = 0; round < 20; ++round) {
        Window_ w;
        if (!Find([this](const Window_& c) { return !c.overrideRedirect && c.id != m_frame.id && c.dialog; }, &w)) {
            return found;
        }
        found = true;
        const bool result = w.title == kResultTitle;
        Focus(w);
        Sleep(100);
        Key(round < 10 ? XK_Escape : XK_Return);
        for (int i = 0; i < 30 && !Gone(w.id); ++i) {
            Sleep(50);
        }
        if (Gone(w.id)) {
            if (result) {
                ++m_counts.resultDialogsClosed;
                Log("result dialog closed with Esc (new drawing test)");
            } else {
                ++m_counts.otherDialogsClosed;
                Log("dialog \"" + w.title + "\" closed");
            }
        }
    }
    Log("a dialog does not close");
    return found;
}

void Driver::Drag(unsigned button, KeySym modifier) {
    const int margin = 20;
    int x = m_viewX + RandomInt(margin, m_viewW - margin);
    int y = m_viewY + RandomInt(margin, m_viewH - margin);
    Move(x, y);
    Sleep(30);
    if (modifier != NoSymbol) {
        HoldKey(modifier, true);
    }
    Button(button, true);
    const int steps = RandomInt(5, 40);
    for (int i = 0; i < steps; ++i) {
        x = std::min(std::max(x + RandomInt(-25, 25), m_viewX + 2), m_viewX + m_viewW - 3);
        y = std::min(std::max(y + RandomInt(-25, 25), m_viewY + 2), m_viewY + m_viewH - 3);
        Move(x, y);
        Sleep(RandomInt(10, 40));
    }
    Button(button, false);
    if (modifier != NoSymbol) {
        HoldKey(modifier, false);
    }
}

void Driver::Wheel() {
    // Steps forward and backward, leaning towards the way back to the zoom the run started with.
    Move(m_viewX + RandomInt(20, m_viewW - 20), m_viewY + RandomInt(20, m_viewH - 20));
    Sleep(30);
    const int steps = RandomInt(1, 4);
    for (int i = 0; i < steps; ++i) {
        const bool forward = RandomInt(-6, 6) > m_wheelBalance;
        Button(forward ? 4 : 5, true);
        Button(forward ? 4 : 5, false);
        m_wheelBalance += forward ? 1 : -1;
        ++m_counts.wheelSteps;
        Sleep(RandomInt(30, 120));
    }
}

void Driver::Fit() {
    const int x = m_viewX + RandomInt(20, m_viewW - 20);
    const int y = m_viewY + RandomInt(20, m_viewH - 20);
    const unsigned button = RandomInt(0, 1) == 0 ? 1 : 2;
    Click(x, y, button);
    Sleep(40);
    Click(x, y, button);
    m_wheelBalance = 0;
    ++m_counts.fits;
}

void Driver::ContextMenu() {
    Click(m_viewX + RandomInt(20, m_viewW - 60), m_viewY + RandomInt(20, m_viewH - 60), 3);
    for (int i = 0; i < 20 && !MenuOpen(); ++i) {
        Sleep(50);
    }
    const bool opened = MenuOpen();
    Sleep(RandomInt(100, 400));
    for (int i = 0; i < 4 && MenuOpen(); ++i) {
        Key(XK_Escape);
        Sleep(100);
    }
    ++m_counts.contextMenus;
    if (!opened) {
        Log("context menu did not open on a right click");
    }
}

void Driver::RestartFromMenu() {
    // "ｵﾌﾟｼｮﾝ(&O)" > "描画ﾃｽﾄ(&T)...": the result of the last test in its dialog; closing it
    // starts the test again.
    Focus(m_frame);
    Sleep(100);
    Key(XK_o, XK_Alt_L);
    Sleep(300);
    Key(XK_t);
    Window_ w;
    if (WaitFor([](const Window_& c) { return c.title == kResultTitle; }, 3000, &w)) {
        ++m_counts.menuRestarts;
        Log("drawing test from the menu: result dialog shown");
        CloseDialogs();
        return;
    }
    ++m_counts.menuRestartFailures;
    Log("drawing test from the menu: no result dialog");
    for (int i = 0; i < 3 && MenuOpen(); ++i) {
        Key(XK_Escape);
        Sleep(100);
    }
}

void Driver::RandomAction() {
    const int pick = RandomInt(0, 99);
    if (pick < 24) {
        Drag(2, NoSymbol);  // rotate
        ++m_counts.rotate;
    } else if (pick < 34) {
        Drag(2, XK_Shift_L);  // zoom
        ++m_counts.zoomDrag;
    } else if (pick < 44) {
        Drag(2, XK_Alt_L);  // spin about the viewing axis
        ++m_counts.spin;
    } else if (pick < 52) {
        Drag(2, XK_Control_L);  // pan
        ++m_counts.panCtrl;
    } else if (pick < 62) {
        Drag(1, NoSymbol);  // pan
        ++m_counts.panLeft;
    } else if (pick < 80) {
        Wheel();
    } else if (pick < 86) {
        Fit();
    } else if (pick < 93) {
        ContextMenu();
    } else {
        RestartFromMenu();
    }
}

bool Driver::CloseFrame() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        CloseDialogs();
        Log("closing the drawing-test window (close box)");
        CloseBox(m_frame);
        for (int i = 0; i < 100 && !Gone(m_frame.id); ++i) {
            Sleep(100);
        }
        if (Gone(m_frame.id)) {
            Log("drawing-test window gone");
            return true;
        }
    }
    Log("FAIL: the drawing-test window did not close");
    return false;
}

int Driver::Run(int seconds) {
    if (!AnswerGreeting() || !StartFromInformation()) {
        return 1;
    }
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    long actions = 0;
    while (Clock::now() < end) {
        if (Gone(m_frame.id)) {
            Log("FAIL: the drawing-test window went away during the run");
            return 1;
        }
        if (!CloseDialogs()) {
            RandomAction();
            ++actions;
        }
        Sleep(RandomInt(50, 300));
    }
    const bool closed = CloseFrame();
    const Counts& c = m_counts;
    char line[512];
    std::snprintf(line, sizeof line,
                  "actions %ld: rotate drags %ld, zoom drags %ld, spin drags %ld, pan drags %ld (ctrl+middle) + %ld "
                  "(left), wheel steps %ld, fits %ld, context menus %ld, drawing test from the menu %ld (failed "
                  "%ld), result dialogs closed %ld, other dialogs closed %ld",
                  actions, c.rotate, c.zoomDrag, c.spin, c.panCtrl, c.panLeft, c.wheelSteps, c.fits, c.contextMenus,
                  c.menuRestarts, c.menuRestartFailures, c.resultDialogsClosed, c.otherDialogsClosed);
    Log(line);
    return closed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = -1;
    unsigned seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        char* end = nullptr;
        const long value = std::strtol(argv[i + 1], &end, 10);
        if (end == argv[i + 1] || *end != '\0' || value < 0) {
            seconds = -1;
            break;
        }
        if (option == "--seconds") {
            seconds = static_cast<int>(value);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(value);
        } else {
            seconds = -1;
            break;
        }
    }
    if (seconds < 0 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s --seconds N [--seed S]\n", argc > 0 ? argv[0] : "soak_driver");
        return 2;
    }
    Driver driver(seed);
    if (!driver.ok()) {
        std::fprintf(stderr, "soak_driver: cannot open the X display\n");
        return 1;
    }
    std::printf("seed %u, %d s\n", seed, seconds);
    return driver.Run(seconds);
}
