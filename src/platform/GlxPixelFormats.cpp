#include "platform/GlxPixelFormats.h"

#include "platform/DriverConnections.h"
#include "platform/ExtensionList.h"
#include "platform/GlxConfigDescription.h"
#include "platform/GlxServerConfigs.h"
#include "platform/X11ErrorTrap.h"

#include <GL/glxext.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zentra::platform {

namespace {

// The facts of the X server's visuals that a description takes, by visual id: what
// glXGetVisualFromFBConfig would return for a config with that GLX_VISUAL_ID, read once from the
// connection's own copy of the server's visual list (no request).
class VisualTable {
public:
    explicit VisualTable(Display* display) {
        XVisualInfo wanted{};
        int count = 0;
        XVisualInfo* visuals = XGetVisualInfo(display, VisualNoMask, &wanted, &count);
        for (int i = 0; i < count; ++i) {
            m_visuals.emplace(visuals[i].visualid, visuals[i]);  // the first of an id, as a lookup by id gives
        }
        if (visuals != nullptr) {
            XFree(visuals);
        }
    }
    void Describe(GlxConfigAttributes& attributes) const {
        const auto found = m_visuals.find(static_cast<VisualID>(static_cast<std::uint32_t>(attributes.visualId)));
        if (attributes.visualId == 0 || found == m_visuals.end()) {
            return;
        }
        attributes.hasVisual = true;
        attributes.visualClass = found->second.c_class;
        attributes.redMask = found->second.red_mask;
        attributes.greenMask = found->second.green_mask;
        attributes.blueMask = found->second.blue_mask;
    }

private:
    std::unordered_map<VisualID, XVisualInfo> m_visuals;
};

// One attribute of one config as the GLX client library reports it; `fallback` when it does not.
int ClientAttribute(Display* display, GLXFBConfig config, int attribute, int fallback) {
    int value = 0;
    return glXGetFBConfigAttrib(display, config, attribute, &value) == Success ? value : fallback;
}

// A config's attributes asked of the client library one by one (each call a round through the
// GLX dispatch): the way for a config that the server's list does not account for.
GlxConfigAttributes ClientAttributes(Display* display, GLXFBConfig config) {
    GlxConfigAttributes attributes;
    for (std::size_t i = 0; i < kGlxAttributeFieldCount; ++i) {
        attributes.*(kGlxAttributeFields[i].field) =
            ClientAttribute(display, config, kGlxAttributeFields[i].attribute, 0);
    }
    return attributes;
}

}  // namespace

bool GlxRendererAccelerated(Display* display, int screen) {
    if (!ExtensionListHas(glXQueryExtensionsString(display, screen), "GLX_MESA_query_renderer")) {
        return true;
    }
    using QueryInteger = Bool (*)(Display*, int, int, int, unsigned int*);
    auto query = reinterpret_cast<QueryInteger>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
    if (query == nullptr) {
        return true;
    }
    unsigned int value[1] = {1};
    if (!query(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, value)) {
        return true;
    }
    return value[0] != 0;
}

std::unique_ptr<GlxPixelFormats> GlxPixelFormats::Open(const char* displayName, SoftwareFormats software, GlxDriver softwareDriver) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<GlxPixelFormats> formats(new GlxPixelFormats());
    if (!formats->Init(display, true, DefaultScreen(display), software, softwareDriver)) {
        return nullptr;
    }
    return formats;
}

std::unique_ptr<GlxPixelFormats> GlxPixelFormats::Attach(Display* display, int screen, SoftwareFormats software,
                                                         GlxDriver softwareDriver) {
    if (display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<GlxPixelFormats> formats(new GlxPixelFormats());
    if (!formats->Init(display, false, screen, software, softwareDriver)) {
        return nullptr;
    }
    return formats;
}

GlxPixelFormats::~GlxPixelFormats() {
    Release(m_software);
    Release(m_main);
}

void GlxPixelFormats::Release(Connection& connection) {
    if (connection.configs != nullptr) {
        XFree(connection.configs);
        connection.configs = nullptr;
    }
    if (connection.owned && connection.display != nullptr) {
        XCloseDisplay(connection.display);
    }
    connection.display = nullptr;
}

bool GlxPixelFormats::Init(Display* display, bool owned, int screen, SoftwareFormats software,
                           GlxDriver softwareDriver) {
    m_main.display = display;
    m_main.owned = owned;
    m_screen = screen;
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) {
        return false;  // the destructor closes an owned connection
    }
    m_main.configs = glXGetFBConfigs(display, screen, &m_main.configCount);
    m_mainAccelerated = GlxRendererAccelerated(display, screen);
    AddFormats(0, !m_mainAccelerated);

    const bool wantSoftware = software == SoftwareFormats::kAlways ||
                              (software == SoftwareFormats::kWhenAccelerated && m_mainAccelerated);
    if (wantSoftware) {
        // Mesa's software rasterizer on a connection of its own, kept for the process: its driver
        // was chosen when it was opened, before other threads ran (DriverConnections.h).
        Display* other = DriverConnection(DisplayString(display), softwareDriver);
        if (other != nullptr) {
            m_software.display = other;
            m_software.owned = false;
            if (GlxRendererAccelerated(other, screen)) {
                Release(m_software);  // not a software rasterizer after all: list nothing from it
            } else {
                m_software.configs = glXGetFBConfigs(other, screen, &m_software.configCount);
                AddFormats(1, true);
            }
        }
    }
    return true;
}

void GlxPixelFormats::AddFormats(int connectionIndex, bool servedBySoftware) {
    const Connection& connection = connectionIndex == 0 ? m_main : m_software;
    if (connection.configs == nullptr) {
        return;
    }
    struct Item {
        GlxConfigAttributes attributes;
        int configIndex;
    };
    // The attributes of all configs come from the server in one request; the client library is
    // asked only which config a handle is (its id) and, where the server offers auxiliary buffers,
    // how many the client's driver really gives. Numbers and descriptions are those the client's
    // own per-config answers give.
    const auto server = QueryServerFbconfigs(connection.display, m_screen);
    const VisualTable visuals(connection.display);
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(connection.configCount));
    for (int i = 0; i < connection.configCount; ++i) {
        const GLXFBConfig config = connection.configs[i];
        const GlxConfigAttributes* fromServer = nullptr;
        if (server) {
            const auto known = server->find(ClientAttribute(connection.display, config, GLX_FBCONFIG_ID, 0));
            fromServer = known != server->end() ? &known->second : nullptr;
        }
        GlxConfigAttributes attributes = fromServer ? *fromServer : ClientAttributes(connection.display, config);
        if (fromServer && attributes.auxBuffers != 0) {
            attributes.auxBuffers = ClientAttribute(connection.display, config, GLX_AUX_BUFFERS, 0);
        }
        visuals.Describe(attributes);
        items.push_back({attributes, i});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.attributes.fbconfigId < b.attributes.fbconfigId;
    });
    for (const Item& item : items) {
        GlxFormat format;
        format.descriptor = DescribeGlxConfig(item.attributes, servedBySoftware);
        format.fbconfigId = item.attributes.fbconfigId;
        format.visualId = item.attributes.hasVisual ? static_cast<unsigned long>(item.attributes.visualId) : 0;
        format.fromSoftwareConnection = connectionIndex == 1;
        m_formats.push_back(format);
        m_entries.push_back({connectionIndex, item.configIndex});
    }
}

std::vector<PixelFormatDescriptor> GlxPixelFormats::Descriptors() const {
    std::vector<PixelFormatDescriptor> descriptors;
    descriptors.reserve(m_formats.size());
    for (const GlxFormat& format : m_formats) {
        descriptors.push_back(format.descriptor);
    }
    return descriptors;
}

const GlxFormat* GlxPixelFormats::Format(int number) const {
    if (number < 1 || number > Count()) {
        return nullptr;
    }
    return &m_formats[static_cast<std::size_t>(number - 1)];
}

Display* GlxPixelFormats::ConnectionOf(int number) const {
    if (Format(number) == nullptr) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(number - 1)].connection == 0 ? m_main.display : m_software.display;
}

GLXFBConfig GlxPixelFormats::ConfigOf(int number) const {
    if (Format(number) == nullptr) {
        return nullptr;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(number - 1)];
    const Connection& connection = entry.connection == 0 ? m_main : m_software;
    return connection.configs[entry.configIndex];
}

}  // namespace zentra::platform
