// IsCompositionEnabled on the virtual display. Its answer is kept for the life of the process, so
// every case asks in a child process of its own.
// GoogleTest comes before the X headers, whose macros (None, Bool, ...) clash with it.
#include <gtest/gtest.h>

#include "check/Composition.h"

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// IsCompositionEnabled() twice in a fresh process; the exit status carries both answers.
int AnswersInChildProcess(int* second) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int first = zentra::check::IsCompositionEnabled();
        const int again = zentra::check::IsCompositionEnabled();
        _exit(first * 2 + again);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    *second = WEXITSTATUS(status) & 1;
    return WEXITSTATUS(status) >> 1;
}

class CompositionOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-xvfb.sh";
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
    }
    void TearDown() override {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    // Plays a compositing manager: takes the selection of screen 0 with a window of its own.
    Window TakeSelection(const char* name) {
        const Window owner = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, XInternAtom(m_display, name, False), owner, CurrentTime);
        XSync(m_display, False);
        return owner;
    }
    Display* m_display = nullptr;
};

TEST_F(CompositionOnDisplay, OffWithoutACompositingManager) {
    int second = -1;
    EXPECT_EQ(AnswersInChildProcess(&second), 0);
    EXPECT_EQ(second, 0);
}

TEST_F(CompositionOnDisplay, OnWhileTheSelectionHasAnOwner) {
    const Window owner = TakeSelection("_NET_WM_CM_S0");
    int second = -1;
    EXPECT_EQ(AnswersInChildProcess(&second), 1);
    EXPECT_EQ(second, 1);
    XDestroyWindow(m_display, owner);  // the owner goes away with its window
    XSync(m_display, False);
    EXPECT_EQ(AnswersInChildProcess(&second), 0);
}

TEST_F(CompositionOnDisplay, OnlyTheSelectionOfTheDisplaysScreenCounts) {
    TakeSelection("_NET_WM_CM_S1");
    TakeSelection("_NET_WM_CM_S");
    int second = -1;
    EXPECT_EQ(AnswersInChildProcess(&second), 0);
}

TEST_F(CompositionOnDisplay, TheFirstAnswerIsKept) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int before = zentra::check::IsCompositionEnabled();
        Display* other = XOpenDisplay(nullptr);
        const Window owner = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(other, XInternAtom(other, "_NET_WM_CM_S0", False), owner, CurrentTime);
        XSync(other, False);
        const int after = zentra::check::IsCompositionEnabled();
        XCloseDisplay(other);
        _exit(before * 2 + after);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "looked up once: a manager that starts later is not seen";
}

}  // namespace
