// A preload library that makes Mesa's software rasterizer present itself as another machine's
// driver, for the tests of the check report on machine classes this host cannot have.
//
// Loaded with LD_PRELOAD into the program (and, through the environment, its probe helper), it
// answers for the first X connection that uses GLX - the display's own driver - and leaves every
// other connection (the software rasterizer's, opened with LIBGL_ALWAYS_SOFTWARE) to Mesa:
//     ZC_PERSONA_VENDOR, ZC_PERSONA_RENDERER, ZC_PERSONA_VERSION
//                 the GL_VENDOR, GL_RENDERER and GL_VERSION strings of a context on that connection
//     ZC_PERSONA_QUERY_RENDERER=VVVV:DDDD:MB
//                 GLX_MESA_query_renderer with these PCI ids (hexadecimal) and video memory
//                 (megabytes), accelerated; unset: the extension is not offered at all (as with
//                 NVIDIA's and AMD's own drivers)
//     ZC_PERSONA_NVX_KIB=N
//                 GL_NVX_gpu_memory_info in GL_EXTENSIONS, with N KiB of dedicated video memory
// Drawing is Mesa's: only what the driver says of itself changes. Without ZC_PERSONA_VENDOR the
// library passes everything through.
#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool Active() { return Env("ZC_PERSONA_VENDOR") != nullptr; }

std::mutex g_mutex;
Display* g_persona = nullptr;  // the connection the persona answers for

// Whether `display` is the persona's connection; the first one asked about becomes it.
bool IsPersona(Display* display) {
    if (!Active() || display == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_persona == nullptr) {
        g_persona = display;
    }
    return g_persona == display;
}

bool CurrentIsPersona() {
    static auto current = Real<Display* (*)()>("glXGetCurrentDisplay");
    return IsPersona(current());
}

struct QueryRenderer {
    bool offered = false;
    unsigned vendor = 0, device = 0, megabytes = 0;
};

QueryRenderer PersonaQueryRenderer() {
    QueryRenderer q;
    const char* text = Env("ZC_PERSONA_QUERY_RENDERER");
    if (text != nullptr && std::sscanf(text, "%x:%x:%u", &q.vendor, &q.device, &q.megabytes) == 3) {
        q.offered = true;
    }
    return q;
}

// `list` without the entry `name`.
std::string WithoutEntry(const char* list, const char* name) {
    std::string out;
    std::string text = list != nullptr ? list : "";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        if (!entry.empty() && entry != name) {
            out += entry + " ";
        }
        start = end + 1;
    }
    return out;
}

Bool PersonaInteger(int attribute, unsigned int* value) {
    const QueryRenderer q = PersonaQueryRenderer();
    switch (attribute) {
        case GLX_RENDERER_VENDOR_ID_MESA: *value = q.vendor; return True;
        case GLX_RENDERER_DEVICE_ID_MESA: *value = q.device; return True;
        case GLX_RENDERER_VIDEO_MEMORY_MESA: *value = q.megabytes; return True;
        case GLX_RENDERER_ACCELERATED_MESA: *value = 1; return True;
        default: return False;
    }
}

Bool QueryCurrentRendererInteger(int attribute, unsigned int* value) {
    if (CurrentIsPersona()) {
        return PersonaInteger(attribute, value);
    }
    static auto real = reinterpret_cast<Bool (*)(int, unsigned int*)>(
        Real<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddressARB")(
            reinterpret_cast<const GLubyte*>("glXQueryCurrentRendererIntegerMESA")));
    return real != nullptr ? real(attribute, value) : False;
}

Bool QueryRendererInteger(Display* display, int screen, int renderer, int attribute, unsigned int* value) {
    if (IsPersona(display)) {
        return PersonaInteger(attribute, value);
    }
    static auto real = reinterpret_cast<Bool (*)(Display*, int, int, int, unsigned int*)>(
        Real<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddressARB")(
            reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    return real != nullptr ? real(display, screen, renderer, attribute, value) : False;
}

__GLXextFuncPtr Lookup(const GLubyte* name, __GLXextFuncPtr real) {
    if (!Active() || name == nullptr) {
        return real;
    }
    const char* text = reinterpret_cast<const char*>(name);
    if (std::strcmp(text, "glXQueryCurrentRendererIntegerMESA") == 0) {
        return reinterpret_cast<__GLXextFuncPtr>(&QueryCurrentRendererInteger);
    }
    if (std::strcmp(text, "glXQueryRendererIntegerMESA") == 0) {
        return reinterpret_cast<__GLXextFuncPtr>(&QueryRendererInteger);
    }
    return real;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* glXQueryExtensionsString(Display* display, int screen) {
    static auto real = Real<const char* (*)(Display*, int)>("glXQueryExtensionsString");
    const char* list = real(display, screen);
    if (!IsPersona(display) || list == nullptr) {
        return list;
    }
    static std::string text;
    text = WithoutEntry(list, "GLX_MESA_query_renderer");
    if (PersonaQueryRenderer().offered) {
        text += "GLX_MESA_query_renderer ";
    }
    return text.c_str();
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    static auto real = Real<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddressARB");
    return Lookup(name, real(name));
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
    static auto real = Real<__GLXextFuncPtr (*)(const GLubyte*)>("glXGetProcAddress");
    return Lookup(name, real(name));
}

__attribute__((visibility("default"))) const GLubyte* glGetString(GLenum name) {
    static auto real = Real<const GLubyte* (*)(GLenum)>("glGetString");
    if (!CurrentIsPersona()) {
        return real(name);
    }
    const char* text = nullptr;
    switch (name) {
        case GL_VENDOR: text = Env("ZC_PERSONA_VENDOR"); break;
        case GL_RENDERER: text = Env("ZC_PERSONA_RENDERER"); break;
        case GL_VERSION: text = Env("ZC_PERSONA_VERSION"); break;
        case GL_EXTENSIONS: {
            static std::string extensions;
            const GLubyte* list = real(name);
            extensions = WithoutEntry(reinterpret_cast<const char*>(list), "GL_NVX_gpu_memory_info");
            if (Env("ZC_PERSONA_NVX_KIB") != nullptr) {
                extensions += "GL_NVX_gpu_memory_info ";
            }
            return reinterpret_cast<const GLubyte*>(extensions.c_str());
        }
        default: break;
    }
    return text != nullptr ? reinterpret_cast<const GLubyte*>(text) : real(name);
}

__attribute__((visibility("default"))) void glGetIntegerv(GLenum name, GLint* data) {
    constexpr GLenum kDedicatedVideoMemoryNvx = 0x9047;
    const char* nvx = Env("ZC_PERSONA_NVX_KIB");
    if (name == kDedicatedVideoMemoryNvx && nvx != nullptr && CurrentIsPersona()) {
        *data = static_cast<GLint>(std::strtol(nvx, nullptr, 10));
        return;
    }
    static auto real = Real<void (*)(GLenum, GLint*)>("glGetIntegerv");
    real(name, data);
}

}  // extern "C"
