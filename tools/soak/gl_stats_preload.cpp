// GL figures of a running program, seen from inside it, for long (soak) runs.
//
// Loaded with LD_PRELOAD into the program under test. It stands in front of the GL library for a
// few entry points, passes every call on to the real one (found with dlsym(RTLD_NEXT, ...)) and
// keeps count of:
//   - display lists alive, per GLX context: names reserved by glGenLists or defined by glNewList,
//     until glDeleteLists removes them or their context is destroyed;
//   - GL errors: after each real glXSwapBuffers it drains glGetError of the current context, and it
//     also counts every error code the program's own glGetError calls receive.
// With them go the C library's heap figures (bytes in use, free bytes the allocator keeps), so that
// a growing resident size can be told apart from memory still allocated.
// The figures are written to the file named by ZC_GL_STATS_FILE (a few "key value" lines), at most
// once a second from the buffer swap and once more when the process exits; each write goes to a
// temporary file renamed over the old one, so a reader never sees half a file.
//
// Only the first process that loads it with ZC_GL_STATS_FILE set counts and writes (it notes its
// pid in ZC_GL_STATS_OWNER); programs it starts inherit the preload but only pass calls through.
#include <GL/gl.h>
#include <GL/glx.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>

namespace {

using GenListsFn = GLuint (*)(GLsizei);
using DeleteListsFn = void (*)(GLuint, GLsizei);
using NewListFn = void (*)(GLuint, GLenum);
using IsListFn = GLboolean (*)(GLuint);
using GetErrorFn = GLenum (*)();
using SwapBuffersFn = void (*)(Display*, GLXDrawable);
using DestroyContextFn = void (*)(Display*, GLXContext);
using GetCurrentContextFn = GLXContext (*)();

template <typename Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Error codes of GL 1.1 (plus the two later ones a driver may still report), and a slot for others.
constexpr GLenum kErrorCodes[] = {0x0500, 0x0501, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x0507};
constexpr const char* kErrorNames[] = {"GL_INVALID_ENUM",        "GL_INVALID_VALUE",
                                       "GL_INVALID_OPERATION",   "GL_STACK_OVERFLOW",
                                       "GL_STACK_UNDERFLOW",     "GL_OUT_OF_MEMORY",
                                       "GL_INVALID_FRAMEBUFFER_OPERATION", "GL_CONTEXT_LOST"};
constexpr int kErrorSlots = sizeof kErrorCodes / sizeof kErrorCodes[0];

// A drained glGetError stops after this many codes: without a current context some libraries
// answer GL_INVALID_OPERATION for ever.
constexpr int kMaxErrorsPerDrain = 64;

struct Stats {
    bool active = false;
    pid_t owner = 0;
    std::string path;

    // Lists per context (names alive).
    std::map<GLXContext, std::set<GLuint>> lists;
    std::map<GLXContext, long> confirmed;  // of the tracked names, those the driver called lists
    long generated = 0;                    // names handed out by glGenLists
    long definedWithoutGen = 0;            // glNewList on a name that was not alive
    long deleted = 0;                      // alive names removed by glDeleteLists
    long deletedUnknown = 0;               // names glDeleteLists removed that the driver knew and we did not
    long droppedWithContext = 0;           // names alive when their context was destroyed
    long maxAlive = 0;

    long swaps = 0;
    long errorsAfterSwap = 0;
    long errorsSeenByProgram = 0;
    long errorsByCode[kErrorSlots + 1] = {};
    unsigned firstErrorCode = 0;
    long firstErrorSwap = -1;

    double lastWrite = -1.0;
};

// Made on first use and never destroyed: the library's constructor may run before this file's
// static objects are built, and its destructor after they are gone.
Stats& State() {
    static Stats* stats = new Stats;
    return *stats;
}

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

struct Lock {
    Lock() { pthread_mutex_lock(&g_lock); }
    ~Lock() { pthread_mutex_unlock(&g_lock); }
};

bool Counting() {
    return State().active && getpid() == State().owner;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

GLXContext CurrentContext() {
    static const auto current = Real<GetCurrentContextFn>("glXGetCurrentContext");
    return current != nullptr ? current() : nullptr;
}

long Alive() {
    long alive = 0;
    for (const auto& entry : State().lists) {
        alive += static_cast<long>(entry.second.size());
    }
    return alive;
}

void NoteError(GLenum code, bool afterSwap) {
    int slot = kErrorSlots;
    for (int i = 0; i < kErrorSlots; ++i) {
        if (kErrorCodes[i] == code) {
            slot = i;
        }
    }
    ++State().errorsByCode[slot];
    if (afterSwap) {
        ++State().errorsAfterSwap;
    } else {
        ++State().errorsSeenByProgram;
    }
    if (State().firstErrorSwap < 0) {
        State().firstErrorCode = code;
        State().firstErrorSwap = State().swaps;
    }
}

// Asks the driver which tracked names of the current context are lists.
void ConfirmCurrentContext() {
    static const auto isList = Real<IsListFn>("glIsList");
    const GLXContext context = CurrentContext();
    const auto found = State().lists.find(context);
    if (isList == nullptr || context == nullptr || found == State().lists.end()) {
        return;
    }
    long count = 0;
    for (const GLuint name : found->second) {
        if (isList(name) == GL_TRUE) {
            ++count;
        }
    }
    State().confirmed[context] = count;
}

void WriteFigures(bool exiting) {
    const long alive = Alive();
    long confirmed = 0;
    for (const auto& entry : State().confirmed) {
        if (State().lists.count(entry.first) != 0) {
            confirmed += entry.second;
        }
    }
    std::string text;
    char line[160];
    const auto add = [&text, &line](const char* key, long value) {
        std::snprintf(line, sizeof line, "%s %ld\n", key, value);
        text += line;
    };
    add("pid", static_cast<long>(State().owner));
    add("exited", exiting ? 1 : 0);
    add("swaps", State().swaps);
    add("gl_errors", State().errorsAfterSwap + State().errorsSeenByProgram);
    add("gl_errors_after_swap", State().errorsAfterSwap);
    add("gl_errors_seen_by_program", State().errorsSeenByProgram);
    for (int i = 0; i <= kErrorSlots; ++i) {
        if (State().errorsByCode[i] != 0) {
            std::snprintf(line, sizeof line, "gl_error %s %ld\n", i < kErrorSlots ? kErrorNames[i] : "other",
                          State().errorsByCode[i]);
            text += line;
        }
    }
    if (State().firstErrorSwap >= 0) {
        std::snprintf(line, sizeof line, "first_gl_error 0x%04x after_swap %ld\n", State().firstErrorCode,
                      State().firstErrorSwap);
        text += line;
    }
    add("lists_alive", alive);
    add("lists_alive_confirmed", confirmed);
    add("lists_alive_max", State().maxAlive);
    add("contexts_with_lists", static_cast<long>(State().lists.size()));
    add("lists_generated", State().generated);
    add("lists_defined_without_gen", State().definedWithoutGen);
    add("lists_deleted", State().deleted);
    add("lists_deleted_untracked", State().deletedUnknown);
    add("lists_dropped_with_context", State().droppedWithContext);
    // The C library's heap, to tell memory still allocated from memory the allocator keeps.
    const struct mallinfo2 heap = mallinfo2();
    add("heap_in_use_kib", static_cast<long>((heap.uordblks + heap.hblkhd) / 1024));
    add("heap_free_kib", static_cast<long>(heap.fordblks / 1024));

    const std::string temporary = State().path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (written) {
        rename(temporary.c_str(), State().path.c_str());
    } else {
        unlink(temporary.c_str());
    }
}

__attribute__((constructor)) void Start() {
    const char* path = std::getenv("ZC_GL_STATS_FILE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const char* owner = std::getenv("ZC_GL_STATS_OWNER");
    if (owner != nullptr && std::atol(owner) != static_cast<long>(getpid())) {
        return;  // a program started by the one being counted
    }
    State().active = true;
    State().owner = getpid();
    State().path = path;
    setenv("ZC_GL_STATS_OWNER", std::to_string(static_cast<long>(State().owner)).c_str(), 1);
    WriteFigures(false);
}

__attribute__((destructor)) void Finish() {
    Lock lock;
    if (Counting()) {
        WriteFigures(true);
    }
}

}  // namespace

extern "C" {

GLuint glGenLists(GLsizei range) {
    static const auto real = Real<GenListsFn>("glGenLists");
    const GLuint base = real(range);
    Lock lock;
    if (Counting() && base != 0 && range > 0) {
        std::set<GLuint>& names = State().lists[CurrentContext()];
        for (GLsizei i = 0; i < range; ++i) {
            names.insert(base + static_cast<GLuint>(i));
        }
        State().generated += range;
        if (Alive() > State().maxAlive) {
            State().maxAlive = Alive();
        }
    }
    return base;
}

void glNewList(GLuint list, GLenum mode) {
    static const auto real = Real<NewListFn>("glNewList");
    real(list, mode);
    Lock lock;
    if (Counting() && list != 0) {
        if (State().lists[CurrentContext()].insert(list).second) {
            ++State().definedWithoutGen;
        }
        if (Alive() > State().maxAlive) {
            State().maxAlive = Alive();
        }
    }
}

void glDeleteLists(GLuint list, GLsizei range) {
    static const auto real = Real<DeleteListsFn>("glDeleteLists");
    static const auto isList = Real<IsListFn>("glIsList");
    {
        Lock lock;
        if (Counting() && range > 0) {
            std::set<GLuint>& names = State().lists[CurrentContext()];
            // Walk whichever is shorter: the range or the names alive.
            if (static_cast<std::size_t>(range) <= names.size() + 16) {
                for (GLsizei i = 0; i < range; ++i) {
                    const GLuint name = list + static_cast<GLuint>(i);
                    if (names.erase(name) != 0) {
                        ++State().deleted;
                    } else if (isList != nullptr && isList(name) == GL_TRUE) {
                        ++State().deletedUnknown;
                    }
                }
            } else {
                const GLuint last = list + static_cast<GLuint>(range - 1);
                for (auto it = names.lower_bound(list); it != names.end() && *it <= last;) {
                    it = names.erase(it);
                    ++State().deleted;
                }
            }
        }
    }
    real(list, range);
}

GLenum glGetError() {
    static const auto real = Real<GetErrorFn>("glGetError");
    const GLenum code = real();
    if (code != GL_NO_ERROR) {
        Lock lock;
        if (Counting()) {
            NoteError(code, false);
        }
    }
    return code;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real = Real<SwapBuffersFn>("glXSwapBuffers");
    static const auto getError = Real<GetErrorFn>("glGetError");
    real(display, drawable);
    Lock lock;
    if (!Counting()) {
        return;
    }
    ++State().swaps;
    if (getError != nullptr && CurrentContext() != nullptr) {
        for (int i = 0; i < kMaxErrorsPerDrain; ++i) {
            const GLenum code = getError();
            if (code == GL_NO_ERROR) {
                break;
            }
            NoteError(code, true);
        }
    }
    const double now = Now();
    if (State().lastWrite < 0.0 || now - State().lastWrite >= 1.0) {
        ConfirmCurrentContext();
        WriteFigures(false);
        State().lastWrite = now;
    }
}

void glXDestroyContext(Display* display, GLXContext context) {
    static const auto real = Real<DestroyContextFn>("glXDestroyContext");
    {
        Lock lock;
        if (Counting()) {
            const auto found = State().lists.find(context);
            if (found != State().lists.end()) {
                State().droppedWithContext += static_cast<long>(found->second.size());
                State().lists.erase(found);
            }
            State().confirmed.erase(context);
        }
    }
    real(display, context);
}

}  // extern "C"
