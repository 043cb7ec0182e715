#pragma once

// Driving the tool's real windows on the virtual display from inside a test.
//
// - RunInChild runs a body in a child process (the toolkit starts and ends there, once per case)
//   and hands back what the body recorded and how the child ended.
// - DialogScript answers the modal dialogs as they open: for the n-th dialog it runs a list of
//   steps, one per timer tick, each retried until it says it is done.
// - XSession looks at the X server as a user would: mapped top-level windows and their titles,
//   pictures of windows, and real input through XTest.
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDialog;
class wxImage;
class wxWindow;
struct _XDisplay;

namespace zentra::test {

struct ChildResult {
    int exitStatus = -1;  // the body's return value, or 128 + signal
    bool timedOut = false;
    std::vector<std::string> records;
};

// Runs `body` in a forked child with a time limit. Record() inside the body sends one line back.
ChildResult RunInChild(const std::function<int()>& body, int timeoutSeconds = 45);
void Record(const std::string& line);

// Starts and ends the toolkit around a body that shows dialogs itself (no application object).
int WithToolkit(const std::function<int()>& body);

// One step of a script: true when done, false to be tried again at the next tick.
using Step = std::function<bool(wxDialog*)>;

class DialogScript : public wxModalDialogHook {
public:
    // scripts[n] is run for the n-th modal dialog that opens (from 0).
    explicit DialogScript(std::vector<std::vector<Step>> scripts);
    ~DialogScript() override;

    // A dialog that may open at any time (one that a timer of the program opens, say) is answered
    // by `steps` whenever `matches` says it is one; it takes no place in the numbered scripts.
    void AnswerWhenever(std::function<bool(wxDialog*)> matches, std::vector<Step> steps);

    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    class Ticker;
    std::vector<std::vector<Step>> m_scripts;
    std::vector<std::pair<std::function<bool(wxDialog*)>, std::vector<Step>>> m_whenever;
    struct Running {
        wxDialog* dialog;
        const std::vector<Step>* steps;  // nullptr: no script for this dialog
        std::size_t index;               // its number, for messages
        std::size_t step;
        int tries;
    };
    std::vector<Running> m_running;
    std::size_t m_entered = 0;
    std::unique_ptr<Ticker> m_ticker;
    void Tick();
};

// A top-level window as X sees it.
struct TopLevel {
    unsigned long id = 0;  // the X window
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    bool overrideRedirect = false;
};

class XSession {
public:
    XSession();
    ~XSession();
    bool ok() const { return m_display != nullptr; }

    // Mapped children of the root window (under a window manager that frames its windows: the
    // windows inside the frames, at their places on the screen; the manager's own frames that hold
    // no program's window, such as the frame of a window just destroyed, are left out).
    std::vector<TopLevel> MappedTopLevels();
    // The mapped top-level with this title, if any.
    bool FindByTitle(const std::string& title, TopLevel* out);
    // The titles of every top-level window of this process mapped since the session started
    // (override-redirect windows such as menus excluded), in order.
    std::vector<std::string> MappedSinceStart();

    // Whether the keys typed now reach this top-level window: the keyboard focus is on it or inside
    // it, or the focus follows the pointer (PointerRoot) and the pointer is over the window.
    bool HasFocus(const TopLevel& window);
    // "class=<name>,<class> icons=<w>x<h>,...": the window's WM_CLASS and the sizes of the
    // pictures of its _NET_WM_ICON, as a window manager or task bar reads them.
    std::string Identity(const TopLevel& window);
    // The process id a window's program gave it (_NET_WM_PID, which the toolkit sets on every
    // top-level window it makes), 0 when it has none.
    long ProcessOf(const TopLevel& window);
    // Whether a window manager runs on the display.
    bool WindowManagerRuns();
    // The override-redirect windows mapped now (menus, tooltips and the toolkit's own helpers).
    std::vector<unsigned long> PopupIds();

    // A picture of the screen area of a window.
    bool Capture(const TopLevel& window, wxImage* image);

    // Chooses an item of a window's menu bar from the keyboard as a user would, each key only once
    // the user could see its effect: the window raised with the keyboard focus, Alt+menuKey, the
    // menu's pop-up mapped, then itemKey. False when a step did not come within `limit` or `stop`
    // said to give up (the program has ended, say). For use from outside the toolkit's thread.
    bool ChooseMenuItem(const TopLevel& window, const char* menuKey, const char* itemKey,
                        const std::function<bool()>& stop, std::chrono::milliseconds limit);

    // Real input.
    void Raise(const TopLevel& window);
    // Moves the keyboard focus to the window: set directly where no window manager runs, else
    // asked of the manager (and, where the manager leaves the keyboard to the pointer, the pointer
    // put over the window). Callers wait for HasFocus before typing.
    void Focus(const TopLevel& window);
    void Key(const char* keysym, bool ctrl = false, bool alt = false);
    void Click(int x, int y, int button = 1);  // button 0: move the pointer only
    // Holds Ctrl down (or lets it go); the toolkit sees the key's state while it handles events
    // that come between the two calls.
    void HoldCtrl(bool down);
    void Sync();

private:
    std::string Title(unsigned long window);
    unsigned long ClientOf(unsigned long topLevel, bool* managed = nullptr);
    _XDisplay* m_display = nullptr;
    std::vector<std::string> m_mapped;
};

// Returns once the toolkit has handled every input event that the test's connection has sent so far:
// the server has processed the simulated input, the toolkit's own connection has read the events it
// caused (a round trip on that connection returns only after them), and the toolkit has dispatched
// them. A wait for the input itself, never for a time.
void DeliverInput();

// Screen rectangle centre of a window of the toolkit.
void ScreenCentre(wxWindow* window, int* x, int* y);

// Folder for screenshots kept with the documentation (docs/ of the source tree).
std::string DocsFolder();

}  // namespace zentra::test

namespace zentra::test {

// The child's own X connection (opened at first use).
XSession& X();

// Common steps.
// Waits until the dialog's window is mapped on the X server.
Step WaitMapped();
// Clicks the centre of the dialog's control with this id (with Ctrl held when asked; Ctrl is let
// go by the next ReleaseCtrl step).
Step ClickControl(int id, bool ctrl = false);
Step ReleaseCtrl();
// Gives the dialog the keyboard focus and types a key.
Step TypeKey(const char* keysym, bool alt = false);
// Records "identity <title>|<XSession::Identity>" of the dialog's window.
Step RecordIdentity();
// Asks the window to close as a window manager does when its close box is clicked.
Step CloseBox();
// Saves a picture of the dialog's window under docs/ (name without folder).
Step Screenshot(const std::string& fileName);
// Runs a function once and is done.
Step Do(std::function<void(wxDialog*)> action);
// Waits a number of ticks.
Step Pause(int ticks);

}  // namespace zentra::test

namespace zentra::test {

// Whether a record equals the line; all records as one text for messages.
bool Has(const ChildResult& result, const std::string& line);
std::string All(const ChildResult& result);

}  // namespace zentra::test
