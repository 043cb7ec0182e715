#pragma once

// A real OpenGL context for tests: an X connection to $DISPLAY, a window with a GLX visual (unmapped
// unless asked otherwise) and a GLX context made current on it. Everything is released, and no
// context is left current, when the object is destroyed.
//
// Tests derive their fixture from GlContextTest, which skips the test with a clear message when no
// X display is set (scripts/with-xvfb.sh provides one) and fails it when the context cannot be made.

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The X and GLX handle types, declared as Xlib and GLX declare them, so that this header does not
// bring in Xlib's macros (None, Bool, Status...), which collide with names in GoogleTest.
typedef struct _XDisplay Display;
typedef struct __GLXcontextRec* GLXContext;
typedef struct __GLXFBConfigRec* GLXFBConfig;

namespace zentra::test {

class GlTestContext {
public:
    struct Options {
        int width = 256;
        int height = 256;
        bool mapped = false;      // map the window (and wait until it is) before use
        bool doubleBuffer = true;
        int depthBits = 24;
    };

    GlTestContext();
    explicit GlTestContext(const Options& options);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // True when DISPLAY names a display; it is not opened here.
    static bool HasDisplay();

    // Keeps one connection to $DISPLAY with GLX initialised open until the process ends, so that
    // Mesa keeps its driver loaded. Mesa unloads the driver when the last connection that uses it
    // closes; memory the driver still refers to from its own data then looks leaked to
    // LeakSanitizer, with no module left to name in the report. Every context made here calls it;
    // tests that open their own connections can call it first. Returns false without a display.
    static bool KeepGlDriverLoaded();

    // True when the context exists and is current; otherwise Error() says what failed.
    bool IsReady() const { return m_ready; }
    const std::string& Error() const { return m_error; }

    Display* GetDisplay() const { return m_display; }
    unsigned long GetWindow() const { return m_window; }  // an X Window id
    GLXContext GetContext() const { return m_context; }
    GLXFBConfig GetFBConfig() const { return m_fbConfig; }
    int Width() const { return m_options.width; }
    int Height() const { return m_options.height; }

    // Makes this context current again (after code under test changed the current context).
    bool MakeCurrent();
    void SwapBuffers();

private:
    bool Create();
    void Destroy();

    Options m_options;
    Display* m_display = nullptr;
    unsigned long m_colormap = 0;  // Colormap
    unsigned long m_window = 0;    // Window
    GLXFBConfig m_fbConfig = nullptr;
    GLXContext m_context = nullptr;
    bool m_ready = false;
    std::string m_error;
};

// Fixture giving each test a current GL context; skips without a display.
class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Options of the context made for each test; override to change them.
    virtual GlTestContext::Options ContextOptions() const { return {}; }

    GlTestContext& Gl() { return *m_context; }

private:
    std::unique_ptr<GlTestContext> m_context;
};

}  // namespace zentra::test
