// A preload library that makes the OpenGL driver misbehave on demand, for the fault tests.
//
// Loaded with LD_PRELOAD, it stands in front of a few GL and GLX entry points. The variable
// ZC_GL_FAULT says which of them fail and how, as a comma-separated list of
//
//     function=action[@n][/renderer]
//
// where the fault starts at the n-th call of that function in the process (default 1) and stays
// from then on; with /renderer only while the current context's GL_RENDERER starts with that text
// (calls in other contexts are neither faulted nor counted). Actions:
//     fail     glXCreateContext/glXCreateNewContext/eglCreateContext return no context;
//              glXMakeCurrent, glXMakeContextCurrent, eglMakeCurrent and eglInitialize return False
//     null     glGetString returns a null pointer
//     empty    glXGetFBConfigs/glXChooseFBConfig/eglGetConfigs return no configurations
//     garbage  glGetString returns 64 KiB of text with bytes that are not UTF-8
//     segv     an access fault (a write through a null pointer) inside the call
//     hang     the call never returns
//     skipN    glCallList(N) does nothing (a display list the driver loses); other lists are drawn
// Everything else is passed on to the real driver. The variable is read again whenever it
// changes, so a test process can set it between cases; call counts restart then.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum class Action { kNone, kFail, kNull, kEmpty, kGarbage, kSegv, kHang, kSkip };

struct Rule {
    std::string function;
    Action action = Action::kNone;
    unsigned long from = 1;
    unsigned long calls = 0;
    unsigned long list = 0;  // kSkip: the list number
    std::string renderer;    // the rule's context, empty: every context
};

std::mutex g_mutex;
std::string g_parsed;  // the variable's text the rules were made from
std::vector<Rule> g_rules;

Action ParseAction(const std::string& text, unsigned long* list) {
    if (text.rfind("skip", 0) == 0 && text.size() > 4) {
        *list = std::strtoul(text.c_str() + 4, nullptr, 10);
        return Action::kSkip;
    }
    static const struct {
        const char* name;
        Action action;
    } kActions[] = {{"fail", Action::kFail},       {"null", Action::kNull}, {"empty", Action::kEmpty},
                    {"garbage", Action::kGarbage}, {"segv", Action::kSegv}, {"hang", Action::kHang}};
    for (const auto& a : kActions) {
        if (text == a.name) return a.action;
    }
    return Action::kNone;
}

void Parse(const std::string& text) {
    g_rules.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos) {
            Rule rule;
            rule.function = item.substr(0, eq);
            std::string action = item.substr(eq + 1);
            const std::size_t slash = action.find('/');
            if (slash != std::string::npos) {
                rule.renderer = action.substr(slash + 1);
                action.resize(slash);
            }
            const std::size_t at = action.find('@');
            if (at != std::string::npos) {
                rule.from = std::strtoul(action.c_str() + at + 1, nullptr, 10);
                action.resize(at);
            }
            rule.action = ParseAction(action, &rule.list);
            if (rule.action != Action::kNone) g_rules.push_back(rule);
        }
        start = end + 1;
    }
}

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether the current context's renderer starts with `prefix`.
bool CurrentRendererIs(const std::string& prefix) {
    static auto getString = Real<const GLubyte* (*)(GLenum)>("glGetString");
    const auto* renderer = reinterpret_cast<const char*>(getString(GL_RENDERER));
    return renderer != nullptr && std::strncmp(renderer, prefix.c_str(), prefix.size()) == 0;
}

// The fault for this call of `function`, counting the call; `list` is set for kSkip.
Action FaultFor(const char* function, unsigned long* list = nullptr) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const char* value = std::getenv("ZC_GL_FAULT");
    const std::string text = value != nullptr ? value : "";
    if (text != g_parsed) {
        g_parsed = text;
        Parse(text);
    }
    for (Rule& rule : g_rules) {
        if (rule.function == function) {
            if (!rule.renderer.empty() && !CurrentRendererIs(rule.renderer)) {
                return Action::kNone;
            }
            ++rule.calls;
            if (list != nullptr) *list = rule.list;
            return rule.calls >= rule.from ? rule.action : Action::kNone;
        }
    }
    return Action::kNone;
}

void Announce(const char* function, const char* what) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "gl-fault: %s %s\n", function, what);
    if (n > 0) {
        const ssize_t ignored = write(2, line, static_cast<std::size_t>(n));
        (void)ignored;
    }
}

// The two faults that do not return: an access fault, or waiting for ever.
void CrashOrHang(const char* function, Action action) {
    if (action == Action::kSegv) {
        Announce(function, "segv");
        *static_cast<volatile int*>(nullptr) = 1;
    } else if (action == Action::kHang) {
        Announce(function, "hang");
        for (;;) {
            pause();
        }
    }
}


const GLubyte* GarbageString() {
    static std::string text = [] {
        std::string s;
        const char piece[] = "Bad\xff\xfe driver \xc3 text \xe3\x81 ";
        while (s.size() < 65536) s += piece;
        return s;
    }();
    return reinterpret_cast<const GLubyte*>(text.c_str());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const GLubyte* glGetString(GLenum name) {
    const Action action = FaultFor("glGetString");
    CrashOrHang("glGetString", action);
    if (action == Action::kNull) return nullptr;
    if (action == Action::kGarbage) return GarbageString();
    static auto real = Real<const GLubyte* (*)(GLenum)>("glGetString");
    return real(name);
}

__attribute__((visibility("default"))) GLXContext glXCreateContext(Display* d, XVisualInfo* v, GLXContext s, Bool direct) {
    const Action action = FaultFor("glXCreateContext");
    CrashOrHang("glXCreateContext", action);
    if (action == Action::kFail) return nullptr;
    static auto real = Real<GLXContext (*)(Display*, XVisualInfo*, GLXContext, Bool)>("glXCreateContext");
    return real(d, v, s, direct);
}

__attribute__((visibility("default"))) GLXContext glXCreateNewContext(Display* d, GLXFBConfig c, int type, GLXContext s,
                                                                     Bool direct) {
    const Action action = FaultFor("glXCreateNewContext");
    CrashOrHang("glXCreateNewContext", action);
    if (action == Action::kFail) return nullptr;
    static auto real = Real<GLXContext (*)(Display*, GLXFBConfig, int, GLXContext, Bool)>("glXCreateNewContext");
    return real(d, c, type, s, direct);
}

__attribute__((visibility("default"))) GLXFBConfig* glXGetFBConfigs(Display* d, int screen, int* count) {
    const Action action = FaultFor("glXGetFBConfigs");
    CrashOrHang("glXGetFBConfigs", action);
    if (action == Action::kEmpty) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    static auto real = Real<GLXFBConfig* (*)(Display*, int, int*)>("glXGetFBConfigs");
    return real(d, screen, count);
}

__attribute__((visibility("default"))) GLXFBConfig* glXChooseFBConfig(Display* d, int screen, const int* attributes,
                                                                     int* count) {
    const Action action = FaultFor("glXChooseFBConfig");
    CrashOrHang("glXChooseFBConfig", action);
    if (action == Action::kEmpty) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    static auto real = Real<GLXFBConfig* (*)(Display*, int, const int*, int*)>("glXChooseFBConfig");
    return real(d, screen, attributes, count);
}

__attribute__((visibility("default"))) Bool glXMakeCurrent(Display* d, GLXDrawable drawable, GLXContext context) {
    const Action action = FaultFor("glXMakeCurrent");
    CrashOrHang("glXMakeCurrent", action);
    if (action == Action::kFail) return False;
    static auto real = Real<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    return real(d, drawable, context);
}

__attribute__((visibility("default"))) Bool glXMakeContextCurrent(Display* d, GLXDrawable draw, GLXDrawable read,
                                                                 GLXContext context) {
    const Action action = FaultFor("glXMakeContextCurrent");
    CrashOrHang("glXMakeContextCurrent", action);
    if (action == Action::kFail) return False;
    static auto real = Real<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    return real(d, draw, read, context);
}

__attribute__((visibility("default"))) void glCallList(GLuint list) {
    unsigned long skipped = 0;
    const Action action = FaultFor("glCallList", &skipped);
    CrashOrHang("glCallList", action);
    if (action == Action::kSkip && skipped == list) return;
    static auto real = Real<void (*)(GLuint)>("glCallList");
    real(list);
}

// EGL, as the report's probe uses it without an X display.
__attribute__((visibility("default"))) EGLBoolean eglInitialize(EGLDisplay display, EGLint* major, EGLint* minor) {
    const Action action = FaultFor("eglInitialize");
    CrashOrHang("eglInitialize", action);
    if (action == Action::kFail) return EGL_FALSE;
    static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>("eglInitialize");
    return real(display, major, minor);
}

__attribute__((visibility("default"))) EGLBoolean eglGetConfigs(EGLDisplay display, EGLConfig* configs, EGLint size,
                                                                EGLint* count) {
    const Action action = FaultFor("eglGetConfigs");
    CrashOrHang("eglGetConfigs", action);
    if (action == Action::kEmpty) {
        if (count != nullptr) *count = 0;
        return EGL_TRUE;
    }
    static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLConfig*, EGLint, EGLint*)>("eglGetConfigs");
    return real(display, configs, size, count);
}

__attribute__((visibility("default"))) EGLContext eglCreateContext(EGLDisplay display, EGLConfig config,
                                                                   EGLContext share, const EGLint* attributes) {
    const Action action = FaultFor("eglCreateContext");
    CrashOrHang("eglCreateContext", action);
    if (action == Action::kFail) return EGL_NO_CONTEXT;
    static auto real = Real<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>("eglCreateContext");
    return real(display, config, share, attributes);
}

__attribute__((visibility("default"))) EGLBoolean eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                                                                 EGLContext context) {
    const Action action = FaultFor("eglMakeCurrent");
    CrashOrHang("eglMakeCurrent", action);
    if (action == Action::kFail) return EGL_FALSE;
    static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent");
    return real(display, draw, read, context);
}

}  // extern "C"
