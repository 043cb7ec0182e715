// Preloaded into the program (LD_PRELOAD) to catch changes of the process environment made while
// more than one thread runs. glibc's setenv may move the environment while another thread's getenv
// reads it, and the graphics drivers' threads do call getenv, so the program must make its driver
// choices before the first thread starts.
//
// Every setenv, unsetenv, putenv and clearenv made after the first pthread_create is written as
// one line to the file ZC_ENV_WATCH_LOG names: "late setenv NAME from OBJECT", OBJECT being the
// shared object (or program) the call came from. Changes made before any thread are written as
// "early ..." so that a test can see the watch was in place at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> g_threadStarted{false};

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Appends one line to the log with plain system calls (no allocation, no stdio locks: this runs
// inside the calls it watches).
void Record(const char* call, const char* name, const void* caller) {
    const char* path = getenv("ZC_ENV_WATCH_LOG");
    if (path == nullptr || *path == '\0') {
        return;
    }
    Dl_info info{};
    const char* object = dladdr(caller, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "?";
    char line[1024];
    const int length = std::snprintf(line, sizeof line, "%s %s %.200s from %.600s\n",
                                     g_threadStarted.load() ? "late" : "early", call, name ? name : "", object);
    if (length <= 0) {
        return;
    }
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const ssize_t ignored = write(fd, line, static_cast<std::size_t>(length) < sizeof line ? length : sizeof line - 1);
    (void)ignored;
    close(fd);
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create next = Next<Create>("pthread_create");
    g_threadStarted.store(true);
    return next(thread, attributes, start, argument);
}

int setenv(const char* name, const char* value, int overwrite) {
    using Set = int (*)(const char*, const char*, int);
    static const Set next = Next<Set>("setenv");
    Record("setenv", name, __builtin_return_address(0));
    return next(name, value, overwrite);
}

int unsetenv(const char* name) {
    using Unset = int (*)(const char*);
    static const Unset next = Next<Unset>("unsetenv");
    Record("unsetenv", name, __builtin_return_address(0));
    return next(name);
}

int putenv(char* text) {
    using Put = int (*)(char*);
    static const Put next = Next<Put>("putenv");
    char name[200] = {};
    std::strncpy(name, text, sizeof name - 1);
    if (char* equals = std::strchr(name, '=')) {
        *equals = '\0';
    }
    Record("putenv", name, __builtin_return_address(0));
    return next(text);
}

int clearenv() {
    using Clear = int (*)();
    static const Clear next = Next<Clear>("clearenv");
    Record("clearenv", "", __builtin_return_address(0));
    return next();
}

}  // extern "C"
