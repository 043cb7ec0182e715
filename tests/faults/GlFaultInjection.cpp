// A preload library that makes the OpenGL driver misbehave on demand, for the fault tests.
//
// Loaded with LD_PRELOAD, it stands in front of a few GL and GLX entry points. The variable
// ZC_GL_FAULT says which of them fail and how, as a comma-separated list of
//
//     function=action[@n][/renderer][:window]
//
// where the fault starts at the n-th call of that function in the process (default 1) and stays
// from then on; with /renderer only while the current context's GL_RENDERER starts with that text,
// and with :window only while the current GLX drawable is a window (not a pbuffer or a pixmap; a
// context without a GLX drawable, as EGL's, has no window). Calls outside a rule's context or
// drawable are neither faulted nor counted by it; calls the rule's action does not concern (a
// glEnable of another capability) are counted. A function may have several rules; the first that
// applies to a call decides. Actions:
//     fail       glXCreateContext/glXCreateNewContext/eglCreateContext return no context;
//                glXMakeCurrent, glXMakeContextCurrent, eglMakeCurrent and eglInitialize return False
//     null       glGetString returns a null pointer
//     empty      glXGetFBConfigs/glXChooseFBConfig/eglGetConfigs return no configurations
//     garbage    glGetString returns 64 KiB of text with bytes that are not UTF-8
//     segv       an access fault (a write through a null pointer) inside the call
//     hang       the call never returns
//     skipN      glCallList(N) does nothing (a display list the driver loses); other lists are drawn
//     noblend    glEnable(GL_BLEND) does nothing: translucent faces are drawn opaque
//     nolighting glEnable(GL_LIGHTING) does nothing: lit faces take the current colour, unshaded
//     always     glDepthFunc(any) sets GL_ALWAYS: with the depth test on, whatever is drawn later
//                covers what was drawn before, however far away
//     nospecular glMaterialfv(_, GL_SPECULAR, _) and glLightfv(_, GL_SPECULAR, _) set black: no
//                highlights (glMaterialf cannot set a colour; it is not concerned)
//     swaprb     glMaterialfv/glLightfv(_, GL_AMBIENT / GL_DIFFUSE / GL_AMBIENT_AND_DIFFUSE, _) get
//                red and blue exchanged
//     turnN      glRotated/glRotatef turn N degrees further than asked (a stale angle)
//     nolines    glBegin(GL_POINTS / GL_LINES / GL_LINE_STRIP / GL_LINE_LOOP) draws nothing: the
//                primitive, its vertices and its glEnd never reach the driver, which so stays in a
//                sound state (no call between a glBegin and glEnd it did not see); on glDrawArrays
//                the same modes draw nothing (a mesh's edge lines drawn from an array)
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
#include <set>
#include <string>
#include <vector>

namespace {

enum class Action {
    kNone,
    kFail,
    kNull,
    kEmpty,
    kGarbage,
    kSegv,
    kHang,
    kSkip,
    kNoBlend,
    kNoLighting,
    kAlways,
    kNoSpecular,
    kSwapRedBlue,
    kTurn,
    kNoLines,
};

struct Rule {
    std::string function;
    Action action = Action::kNone;
    unsigned long from = 1;
    unsigned long calls = 0;
    unsigned long number = 0;  // kSkip: the list number; kTurn: the degrees added
    std::string renderer;      // the rule's context, empty: every context
    bool windowOnly = false;   // only while the current GLX drawable is a window
};

// The fault of one call: the action of the rule that applies, and its number.
struct Fault {
    Action action = Action::kNone;
    unsigned long number = 0;
};

std::mutex g_mutex;
std::string g_parsed;  // the variable's text the rules were made from
std::vector<Rule> g_rules;
// The GLX drawables made as pbuffers or pixmaps, still in use: every other current drawable is a
// window.
std::set<GLXDrawable> g_offscreenDrawables;

// Inside a glBegin/glEnd pair the driver answers no glGetString: the renderer read just before the
// glBegin stands in for it. A primitive the rules drop is skipped up to its glEnd.
thread_local bool t_insidePrimitive = false;
thread_local bool t_skippingPrimitive = false;
thread_local std::string t_rendererAtBegin;

Action ParseAction(const std::string& text, unsigned long* number) {
    static const struct {
        const char* prefix;
        Action action;
    } kNumbered[] = {{"skip", Action::kSkip}, {"turn", Action::kTurn}};
    for (const auto& a : kNumbered) {
        const std::size_t length = std::strlen(a.prefix);
        if (text.rfind(a.prefix, 0) == 0 && text.size() > length) {
            *number = std::strtoul(text.c_str() + length, nullptr, 10);
            return a.action;
        }
    }
    static const struct {
        const char* name;
        Action action;
    } kActions[] = {{"fail", Action::kFail},           {"null", Action::kNull},
                    {"empty", Action::kEmpty},         {"garbage", Action::kGarbage},
                    {"segv", Action::kSegv},           {"hang", Action::kHang},
                    {"noblend", Action::kNoBlend},     {"nolighting", Action::kNoLighting},
                    {"always", Action::kAlways},       {"nospecular", Action::kNoSpecular},
                    {"swaprb", Action::kSwapRedBlue}, {"nolines", Action::kNoLines}};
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
            static const std::string kWindow = ":window";
            if (action.size() > kWindow.size() &&
                action.compare(action.size() - kWindow.size(), kWindow.size(), kWindow) == 0) {
                rule.windowOnly = true;
                action.resize(action.size() - kWindow.size());
            }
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
            rule.action = ParseAction(action, &rule.number);
            if (rule.action != Action::kNone) g_rules.push_back(rule);
        }
        start = end + 1;
    }
}

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* CurrentRenderer() {
    static auto getString = Real<const GLubyte* (*)(GLenum)>("glGetString");
    return reinterpret_cast<const char*>(getString(GL_RENDERER));
}

// Whether the current context's renderer starts with `prefix`.
bool CurrentRendererIs(const std::string& prefix) {
    const char* renderer = t_insidePrimitive ? t_rendererAtBegin.c_str() : CurrentRenderer();
    return renderer != nullptr && std::strncmp(renderer, prefix.c_str(), prefix.size()) == 0;
}

// Whether the current GLX drawable is a window (g_mutex held).
bool DrawingToWindow() {
    const GLXDrawable drawable = glXGetCurrentDrawable();
    return drawable != None && g_offscreenDrawables.count(drawable) == 0;
}

bool AnyAction(Action, unsigned long) {
    return true;
}

// The fault for this call of `function`, counting the call for every rule in whose context it
// is made: the first rule that is due and whose action `concerns` this call (a predicate over the
// action and the rule's number) applies.
template <typename Concerns = bool (*)(Action, unsigned long)>
Fault FaultFor(const char* function, Concerns concerns = AnyAction) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const char* value = std::getenv("ZC_GL_FAULT");
    const std::string text = value != nullptr ? value : "";
    if (text != g_parsed) {
        g_parsed = text;
        Parse(text);
    }
    Fault fault;
    for (Rule& rule : g_rules) {
        if (rule.function != function) continue;
        if (!rule.renderer.empty() && !CurrentRendererIs(rule.renderer)) continue;
        if (rule.windowOnly && !DrawingToWindow()) continue;
        ++rule.calls;
        if (fault.action == Action::kNone && rule.calls >= rule.from && concerns(rule.action, rule.number)) {
            fault = {rule.action, rule.number};
        }
    }
    return fault;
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
    const Action action = FaultFor("glGetString").action;
    CrashOrHang("glGetString", action);
    if (action == Action::kNull) return nullptr;
    if (action == Action::kGarbage) return GarbageString();
    static auto real = Real<const GLubyte* (*)(GLenum)>("glGetString");
    return real(name);
}

__attribute__((visibility("default"))) GLXContext glXCreateContext(Display* d, XVisualInfo* v, GLXContext s, Bool direct) {
    const Action action = FaultFor("glXCreateContext").action;
    CrashOrHang("glXCreateContext", action);
    if (action == Action::kFail) return nullptr;
    static auto real = Real<GLXContext (*)(Display*, XVisualInfo*, GLXContext, Bool)>("glXCreateContext");
    return real(d, v, s, direct);
}

__attribute__((visibility("default"))) GLXContext glXCreateNewContext(Display* d, GLXFBConfig c, int type, GLXContext s,
                                                                     Bool direct) {
    const Action action = FaultFor("glXCreateNewContext").action;
    CrashOrHang("glXCreateNewContext", action);
    if (action == Action::kFail) return nullptr;
    static auto real = Real<GLXContext (*)(Display*, GLXFBConfig, int, GLXContext, Bool)>("glXCreateNewContext");
    return real(d, c, type, s, direct);
}

__attribute__((visibility("default"))) GLXFBConfig* glXGetFBConfigs(Display* d, int screen, int* count) {
    const Action action = FaultFor("glXGetFBConfigs").action;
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
    const Action action = FaultFor("glXChooseFBConfig").action;
    CrashOrHang("glXChooseFBConfig", action);
    if (action == Action::kEmpty) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    static auto real = Real<GLXFBConfig* (*)(Display*, int, const int*, int*)>("glXChooseFBConfig");
    return real(d, screen, attributes, count);
}

__attribute__((visibility("default"))) Bool glXMakeCurrent(Display* d, GLXDrawable drawable, GLXContext context) {
    const Action action = FaultFor("glXMakeCurrent").action;
    CrashOrHang("glXMakeCurrent", action);
    if (action == Action::kFail) return False;
    static auto real = Real<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    return real(d, drawable, context);
}

__attribute__((visibility("default"))) Bool glXMakeContextCurrent(Display* d, GLXDrawable draw, GLXDrawable read,
                                                                 GLXContext context) {
    const Action action = FaultFor("glXMakeContextCurrent").action;
    CrashOrHang("glXMakeContextCurrent", action);
    if (action == Action::kFail) return False;
    static auto real = Real<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    return real(d, draw, read, context);
}

__attribute__((visibility("default"))) void glCallList(GLuint list) {
    const Action action =
        FaultFor("glCallList", [list](Action a, unsigned long skipped) { return a != Action::kSkip || skipped == list; })
            .action;
    CrashOrHang("glCallList", action);
    if (action == Action::kSkip) return;
    static auto real = Real<void (*)(GLuint)>("glCallList");
    real(list);
}

// Drawing state the picture depends on: each of these changes what the driver is asked for
// before passing the call on.
__attribute__((visibility("default"))) void glEnable(GLenum capability) {
    const Action action = FaultFor("glEnable", [capability](Action a, unsigned long) {
                              return a == Action::kNoBlend      ? capability == GL_BLEND
                                     : a == Action::kNoLighting ? capability == GL_LIGHTING
                                                                : true;
                          }).action;
    CrashOrHang("glEnable", action);
    if (action == Action::kNoBlend || action == Action::kNoLighting) return;
    static auto real = Real<void (*)(GLenum)>("glEnable");
    real(capability);
}

__attribute__((visibility("default"))) void glDepthFunc(GLenum function) {
    const Action action = FaultFor("glDepthFunc").action;
    CrashOrHang("glDepthFunc", action);
    static auto real = Real<void (*)(GLenum)>("glDepthFunc");
    real(action == Action::kAlways ? static_cast<GLenum>(GL_ALWAYS) : function);
}

namespace {

// Whether a colour action concerns a call that sets `name` (glMaterialfv's or glLightfv's pname).
bool ColourConcerned(Action action, GLenum name) {
    if (action == Action::kNoSpecular) return name == GL_SPECULAR;
    if (action == Action::kSwapRedBlue) return name == GL_AMBIENT || name == GL_DIFFUSE || name == GL_AMBIENT_AND_DIFFUSE;
    return true;
}

// The colour a colour action makes of `rgba`, in `changed`; `rgba` itself when the action has
// nothing to change.
const GLfloat* ChangedColour(Action action, const GLfloat* rgba, GLfloat changed[4]) {
    if (action == Action::kNoSpecular) {
        changed[0] = changed[1] = changed[2] = 0.0f;
        changed[3] = rgba[3];
        return changed;
    }
    if (action == Action::kSwapRedBlue) {
        changed[0] = rgba[2];
        changed[1] = rgba[1];
        changed[2] = rgba[0];
        changed[3] = rgba[3];
        return changed;
    }
    return rgba;
}

}  // namespace

__attribute__((visibility("default"))) void glMaterialfv(GLenum face, GLenum name, const GLfloat* values) {
    const Action action =
        FaultFor("glMaterialfv", [name](Action a, unsigned long) { return ColourConcerned(a, name); }).action;
    CrashOrHang("glMaterialfv", action);
    GLfloat changed[4];
    static auto real = Real<void (*)(GLenum, GLenum, const GLfloat*)>("glMaterialfv");
    real(face, name, ChangedColour(action, values, changed));
}

__attribute__((visibility("default"))) void glLightfv(GLenum light, GLenum name, const GLfloat* values) {
    const Action action =
        FaultFor("glLightfv", [name](Action a, unsigned long) { return ColourConcerned(a, name); }).action;
    CrashOrHang("glLightfv", action);
    GLfloat changed[4];
    static auto real = Real<void (*)(GLenum, GLenum, const GLfloat*)>("glLightfv");
    real(light, name, ChangedColour(action, values, changed));
}

__attribute__((visibility("default"))) void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    const Fault fault = FaultFor("glRotated");
    CrashOrHang("glRotated", fault.action);
    static auto real = Real<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("glRotated");
    real(fault.action == Action::kTurn ? angle + static_cast<GLdouble>(fault.number) : angle, x, y, z);
}

__attribute__((visibility("default"))) void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    const Fault fault = FaultFor("glRotatef");
    CrashOrHang("glRotatef", fault.action);
    static auto real = Real<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
    real(fault.action == Action::kTurn ? angle + static_cast<GLfloat>(fault.number) : angle, x, y, z);
}

namespace {

bool LineOrPointMode(GLenum mode) {
    return mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

}  // namespace

// Primitives: a dropped one (nolines) is never begun in the driver, and its vertices and glEnd are
// held back here.
__attribute__((visibility("default"))) void glBegin(GLenum mode) {
    const Action action = FaultFor("glBegin", [mode](Action a, unsigned long) {
                              return a != Action::kNoLines || LineOrPointMode(mode);
                          }).action;
    CrashOrHang("glBegin", action);
    if (action == Action::kNoLines) {
        t_skippingPrimitive = true;
        return;
    }
    const char* renderer = CurrentRenderer();
    t_rendererAtBegin = renderer != nullptr ? renderer : "";
    t_insidePrimitive = true;
    static auto real = Real<void (*)(GLenum)>("glBegin");
    real(mode);
}

__attribute__((visibility("default"))) void glEnd() {
    if (t_skippingPrimitive) {
        t_skippingPrimitive = false;
        return;
    }
    t_insidePrimitive = false;
    static auto real = Real<void (*)()>("glEnd");
    real();
}

// Lines and points drawn from arrays: dropped whole (nolines), also while a list is compiled.
__attribute__((visibility("default"))) void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    const Action action = FaultFor("glDrawArrays", [mode](Action a, unsigned long) {
                              return a != Action::kNoLines || LineOrPointMode(mode);
                          }).action;
    CrashOrHang("glDrawArrays", action);
    if (action == Action::kNoLines) {
        return;
    }
    static auto real = Real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    real(mode, first, count);
}

// Every form of glVertex, held back inside a dropped primitive.
#define ZC_VERTEX(name, parameters, arguments)                                      \
    __attribute__((visibility("default"))) void name parameters {                  \
        if (t_skippingPrimitive) return;                                           \
        static auto real = Real<void(*) parameters>(#name);                        \
        real arguments;                                                            \
    }
#define ZC_VERTICES(type, letter)                                                                           \
    ZC_VERTEX(glVertex2##letter, (type x, type y), (x, y))                                                  \
    ZC_VERTEX(glVertex3##letter, (type x, type y, type z), (x, y, z))                                       \
    ZC_VERTEX(glVertex4##letter, (type x, type y, type z, type w), (x, y, z, w))                            \
    ZC_VERTEX(glVertex2##letter##v, (const type* v), (v))                                                  \
    ZC_VERTEX(glVertex3##letter##v, (const type* v), (v))                                                  \
    ZC_VERTEX(glVertex4##letter##v, (const type* v), (v))
ZC_VERTICES(GLdouble, d)
ZC_VERTICES(GLfloat, f)
ZC_VERTICES(GLint, i)
ZC_VERTICES(GLshort, s)
#undef ZC_VERTICES
#undef ZC_VERTEX

// Which drawables are not windows: the pbuffers and pixmaps made through GLX.
namespace {

GLXDrawable Remember(GLXDrawable drawable) {
    if (drawable != None) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_offscreenDrawables.insert(drawable);
    }
    return drawable;
}

void Forget(GLXDrawable drawable) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_offscreenDrawables.erase(drawable);
}

}  // namespace

__attribute__((visibility("default"))) GLXPbuffer glXCreatePbuffer(Display* d, GLXFBConfig c, const int* attributes) {
    static auto real = Real<GLXPbuffer (*)(Display*, GLXFBConfig, const int*)>("glXCreatePbuffer");
    return Remember(real(d, c, attributes));
}

__attribute__((visibility("default"))) void glXDestroyPbuffer(Display* d, GLXPbuffer pbuffer) {
    Forget(pbuffer);
    static auto real = Real<void (*)(Display*, GLXPbuffer)>("glXDestroyPbuffer");
    real(d, pbuffer);
}

__attribute__((visibility("default"))) GLXPixmap glXCreatePixmap(Display* d, GLXFBConfig c, Pixmap pixmap,
                                                                const int* attributes) {
    static auto real = Real<GLXPixmap (*)(Display*, GLXFBConfig, Pixmap, const int*)>("glXCreatePixmap");
    return Remember(real(d, c, pixmap, attributes));
}

__attribute__((visibility("default"))) void glXDestroyPixmap(Display* d, GLXPixmap pixmap) {
    Forget(pixmap);
    static auto real = Real<void (*)(Display*, GLXPixmap)>("glXDestroyPixmap");
    real(d, pixmap);
}

__attribute__((visibility("default"))) GLXPixmap glXCreateGLXPixmap(Display* d, XVisualInfo* visual, Pixmap pixmap) {
    static auto real = Real<GLXPixmap (*)(Display*, XVisualInfo*, Pixmap)>("glXCreateGLXPixmap");
    return Remember(real(d, visual, pixmap));
}

__attribute__((visibility("default"))) void glXDestroyGLXPixmap(Display* d, GLXPixmap pixmap) {
    Forget(pixmap);
    static auto real = Real<void (*)(Display*, GLXPixmap)>("glXDestroyGLXPixmap");
    real(d, pixmap);
}

// EGL, as the report's probe uses it without an X display.
__attribute__((visibility("default"))) EGLBoolean eglInitialize(EGLDisplay display, EGLint* major, EGLint* minor) {
    const Action action = FaultFor("eglInitialize").action;
    CrashOrHang("eglInitialize", action);
    if (action == Action::kFail) return EGL_FALSE;
    static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>("eglInitialize");
    return real(display, major, minor);
}

__attribute__((visibility("default"))) EGLBoolean eglGetConfigs(EGLDisplay display, EGLConfig* configs, EGLint size,
                                                                EGLint* count) {
    const Action action = FaultFor("eglGetConfigs").action;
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
    const Action action = FaultFor("eglCreateContext").action;
    CrashOrHang("eglCreateContext", action);
    if (action == Action::kFail) return EGL_NO_CONTEXT;
    static auto real = Real<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>("eglCreateContext");
    return real(display, config, share, attributes);
}

__attribute__((visibility("default"))) EGLBoolean eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                                                                 EGLContext context) {
    const Action action = FaultFor("eglMakeCurrent").action;
    CrashOrHang("eglMakeCurrent", action);
    if (action == Action::kFail) return EGL_FALSE;
    static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent");
    return real(display, draw, read, context);
}

}  // extern "C"
