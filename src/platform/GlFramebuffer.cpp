/*
 * Gives the current OpenGL context a drawing target that needs no window. Create checks the size
 * and the context, loads the entry points under one suffix, then builds and attaches the two
 * renderbuffers, and hands the object out only when the driver reports it complete. Bind,
 * ReadPixels and the destructor work on whatever context is current at the time and do not check
 * that it is the one used by Create. The GL names double as a record of progress: zero means not
 * made, which lets the destructor clean up after a failure at any step.
 */
#include "platform/GlFramebuffer.h"

#include "platform/DriverCallGuard.h"
#include "platform/ExtensionList.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <type_traits>

namespace zentra::platform {

struct GlFramebuffer::Functions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // The entry points under one suffix ("" for OpenGL 3.0, "EXT"); false when one is missing.
    bool Load(const std::string& suffix) {
        // Takes the pointer type from the member it fills, so one lambda serves nine signatures.
        // With the suffix "EXT", "glGenFramebuffers" is looked up as "glGenFramebuffersEXT".
        const auto get = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                eglGetProcAddress((std::string(name) + suffix).c_str()));
            return function != nullptr;
        };
        // The chain stops at the first missing name and leaves the later pointers null, so a table
        // that failed to load may be partly filled.
        return get(genFramebuffers, "glGenFramebuffers") && get(deleteFramebuffers, "glDeleteFramebuffers") &&
               get(bindFramebuffer, "glBindFramebuffer") && get(genRenderbuffers, "glGenRenderbuffers") &&
               get(deleteRenderbuffers, "glDeleteRenderbuffers") && get(bindRenderbuffer, "glBindRenderbuffer") &&
               get(renderbufferStorage, "glRenderbufferStorage") &&
               get(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               get(checkFramebufferStatus, "glCheckFramebufferStatus");
    }
};

namespace {

// Whether the current context offers framebuffer objects: OpenGL 3.0 or the extension. eglGetProcAddress
// answers for any name, so the context itself is asked.
bool HasFramebufferObjects(bool* core) {
    // The text is null when no context is current. "3.3.0" counts as core, while "2.1" goes on to
    // the extension test.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    *core = version != nullptr && version[0] >= '3' && version[0] <= '9' && version[1] == '.';
    if (*core) {
        return true;
    }
    // Reached only when the version test fails; a core profile of 3.1 or later no longer answers
    // this query with one string, but it has returned above.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && ExtensionListHas(extensions, "GL_EXT_framebuffer_object");
}

}  // namespace

std::unique_ptr<GlFramebuffer> GlFramebuffer::Create(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    bool core = false;
    if (!HasFramebufferObjects(&core)) {
        return nullptr;
    }
    // Starting from zero means that a query that writes nothing makes every size too large, so
    // Create refuses.
    GLint limit = 0;
    glGetIntegerv(core ? GL_MAX_RENDERBUFFER_SIZE : GL_MAX_RENDERBUFFER_SIZE_EXT, &limit);
    if (width > limit || height > limit) {
        return nullptr;
    }
    // Owned from here on, so each early return below runs the destructor on whatever exists by
    // then.
    std::unique_ptr<GlFramebuffer> framebuffer(new GlFramebuffer());
    framebuffer->m_functions = std::make_unique<Functions>();
    Functions& f = *framebuffer->m_functions;
    if (!f.Load(core ? "" : "EXT")) {
        return nullptr;
    }
    framebuffer->m_width = width;
    framebuffer->m_height = height;
    f.genFramebuffers(1, &framebuffer->m_framebuffer);
    // Attaching and allocating act on the bound object, so each bind has to come before the calls
    // that follow it. The renderbuffer binding moves from colour to depth once colour is attached.
    f.bindFramebuffer(GL_FRAMEBUFFER, framebuffer->m_framebuffer);
    f.genRenderbuffers(1, &framebuffer->m_colour);
    f.bindRenderbuffer(GL_RENDERBUFFER, framebuffer->m_colour);
    f.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, framebuffer->m_colour);
    f.genRenderbuffers(1, &framebuffer->m_depth);
    f.bindRenderbuffer(GL_RENDERBUFFER, framebuffer->m_depth);
    f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, framebuffer->m_depth);
    if (f.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return nullptr;  // the destructor deletes what was made
    }
    // A context without a surface has no default draw buffer: the attachment is named.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The new framebuffer is still bound here, so the caller can draw without calling Bind first.
    return framebuffer;
}

GlFramebuffer::~GlFramebuffer() {
    if (!m_functions || DriverFaulted()) {
        return;  // a driver that faulted is not called again
    }
    Functions& f = *m_functions;
    // Binds 0 whichever framebuffer was bound, so a caller using another one must bind it again
    // afterwards.
    if (f.bindFramebuffer != nullptr && m_framebuffer != 0) {
        f.bindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (f.deleteRenderbuffers != nullptr) {
        if (m_colour != 0) f.deleteRenderbuffers(1, &m_colour);
        if (m_depth != 0) f.deleteRenderbuffers(1, &m_depth);
    }
    if (f.deleteFramebuffers != nullptr && m_framebuffer != 0) {
        f.deleteFramebuffers(1, &m_framebuffer);
    }
}

void GlFramebuffer::Bind() {
    // The table is used without a null test because Create returns only objects whose Load
    // succeeded.
    m_functions->bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void GlFramebuffer::ReadPixels(unsigned char* bottomUp) const {
    // Rows are packed without padding: 5 pixels take 15 bytes, where the default alignment of 4
    // would write 16 and overrun a tight buffer. The setting stays in the context.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp);
}

}  // namespace zentra::platform
