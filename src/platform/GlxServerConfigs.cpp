/*
 * Asks the X server itself for its fbconfig list over XCB and turns the flat reply into a map. The
 * XCB connection is the one underneath the caller's Xlib display, so no second connection is
 * opened.
 */
#include "platform/GlxServerConfigs.h"

#include <X11/Xlib-xcb.h>
#include <xcb/glx.h>

#include <cstdlib>
#include <memory>

namespace zentra::platform {

std::optional<std::unordered_map<int, GlxConfigAttributes>> QueryServerFbconfigs(Display* display, int screen) {
    xcb_connection_t* connection = display != nullptr ? XGetXCBConnection(display) : nullptr;
    if (connection == nullptr || screen < 0) {
        return std::nullopt;
    }
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_glx_get_fb_configs_reply_t, decltype(&std::free)> reply(
        xcb_glx_get_fb_configs_reply(connection,
                                     xcb_glx_get_fb_configs(connection, static_cast<std::uint32_t>(screen)), &error),
        &std::free);
    // XCB allocates the error with malloc and leaves it null on success, where free does nothing.
    std::free(error);
    if (!reply) {
        return std::nullopt;
    }
    const std::size_t configCount = reply->num_FB_configs;
    const std::size_t pairsPerConfig = reply->num_properties;
    const int length = xcb_glx_get_fb_configs_property_list_length(reply.get());
    // The list is 32-bit words, two per property (name, value). For example, 2 configs of 3
    // properties need 12 words, so 12 / 2 >= 2 * 3 passes, while 11 words would send the loop past
    // the end.
    if (length < 0 || static_cast<std::size_t>(length) / 2 < configCount * pairsPerConfig) {
        return std::nullopt;
    }
    const std::uint32_t* properties = xcb_glx_get_fb_configs_property_list(reply.get());
    std::unordered_map<int, GlxConfigAttributes> configs;
    configs.reserve(configCount);
    for (std::size_t i = 0; i < configCount; ++i) {
        const GlxConfigAttributes attributes =
            ParseGlxConfigProperties(properties + 2 * pairsPerConfig * i, pairsPerConfig);
        configs.emplace(attributes.fbconfigId, attributes);
    }
    return configs;
}

}  // namespace zentra::platform
