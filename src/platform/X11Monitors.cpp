/*
 * Builds the list of monitors with position, size and refresh rate from RandR. ReadX11Monitors
 * checks the server's version and picks one of two readers. Both get the rate through
 * CrtcRefreshHz, which looks up the CRTC's mode in the screen resources and hands its timings to
 * ModeRefreshHz. ReadX11Monitors fetches the resources once, lends them to the reader and frees
 * them. One error trap spans these requests, so an X error discards the whole list.
 */
#include "platform/X11Monitors.h"

#include "platform/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace zentra::platform {

std::optional<double> ModeRefreshHz(unsigned long dotClock, unsigned hTotal, unsigned vTotal, bool interlaced,
                                    bool doubleScan) {
    // Any zero here means the timings are unknown; a zero total would also make the divisor zero.
    if (dotClock == 0 || hTotal == 0 || vTotal == 0) {
        return std::nullopt;
    }
    // For example, a clock of 148500000 with totals of 2200 and 1125 gives 60 Hz. Interlaced, the
    // lines halve to 562.5 and the rate is 120 Hz; double-scanned, they double to 2250 and it is
    // 30 Hz.
    double lines = static_cast<double>(vTotal);
    if (interlaced) lines /= 2.0;
    if (doubleScan) lines *= 2.0;
    return static_cast<double>(dotClock) / (static_cast<double>(hTotal) * lines);
}

namespace {

// The refresh rate of the mode a CRTC shows.
std::optional<double> CrtcRefreshHz(Display* display, XRRScreenResources* resources, RRCrtc crtc) {
    if (crtc == None) {
        return std::nullopt;
    }
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, crtc);
    if (info == nullptr) {
        return std::nullopt;
    }
    // Stays empty when no mode in the resources has the CRTC's mode id.
    std::optional<double> hz;
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo& mode = resources->modes[i];
        if (mode.id == info->mode) {
            hz = ModeRefreshHz(mode.dotClock, mode.hTotal, mode.vTotal, (mode.modeFlags & RR_Interlace) != 0,
                               (mode.modeFlags & RR_DoubleScan) != 0);
            break;
        }
    }
    XRRFreeCrtcInfo(info);
    return hz;
}

// RRCrtc of an output, None when it has none.
RRCrtc OutputCrtc(Display* display, XRRScreenResources* resources, RROutput output) {
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
    if (info == nullptr) {
        return None;
    }
    // Copied out first, since the info is gone after the free.
    const RRCrtc crtc = info->crtc;
    XRRFreeOutputInfo(info);
    return crtc;
}

std::string AtomName(Display* display, Atom atom) {
    std::string name;
    // Asking the server for the name of None would raise an X error, and the caller's trap would
    // then throw away the whole list.
    if (atom == None) {
        return name;
    }
    if (char* text = XGetAtomName(display, atom)) {
        name = text;
        XFree(text);
    }
    return name;
}

// RandR 1.5: the server's monitors (which a user may also have defined over parts of outputs).
std::vector<MonitorInfo> ReadMonitors(Display* display, Window root, XRRScreenResources* resources) {
    std::vector<MonitorInfo> monitors;
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; list != nullptr && i < count; ++i) {
        MonitorInfo m;
        m.name = AtomName(display, list[i].name);
        m.x = list[i].x;
        m.y = list[i].y;
        m.width = list[i].width;
        m.height = list[i].height;
        m.primary = list[i].primary != 0;
        // The first output speaks for a monitor that spans several. A monitor without outputs is
        // still listed, only without a rate looked up for it.
        if (resources != nullptr && list[i].noutput > 0) {
            m.refreshHz = CrtcRefreshHz(display, resources, OutputCrtc(display, resources, list[i].outputs[0]));
        }
        monitors.push_back(m);
    }
    if (list != nullptr) {
        XRRFreeMonitors(list);
    }
    return monitors;
}

// Before RandR 1.5: each output that a CRTC drives is a monitor.
std::vector<MonitorInfo> ReadOutputs(Display* display, Window root, XRRScreenResources* resources) {
    std::vector<MonitorInfo> monitors;
    if (resources == nullptr) {
        return monitors;
    }
    const RROutput primary = XRRGetOutputPrimary(display, root);
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output == nullptr) {
            continue;
        }
        // An output without a CRTC shows nothing, so it is left out even if a monitor is plugged
        // in.
        if (output->crtc != None) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                MonitorInfo m;
                m.name.assign(output->name != nullptr ? output->name : "", output->nameLen > 0 ? output->nameLen : 0);
                m.x = crtc->x;
                m.y = crtc->y;
                m.width = static_cast<int>(crtc->width);
                m.height = static_cast<int>(crtc->height);
                m.primary = resources->outputs[i] == primary;
                XRRFreeCrtcInfo(crtc);
                // CrtcRefreshHz asks for the CRTC itself, so the info fetched above can already be
                // freed here.
                m.refreshHz = CrtcRefreshHz(display, resources, output->crtc);
                monitors.push_back(m);
            }
        }
        XRRFreeOutputInfo(output);
    }
    return monitors;
}

}  // namespace

std::vector<MonitorInfo> ReadX11Monitors(Display* display) {
    std::vector<MonitorInfo> monitors;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // The order matters: the version is asked only once the extension is known to exist.
    if (display == nullptr || !XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor)) {
        return monitors;
    }
    // Set before the first resource request and alive until the return, so that errors of the
    // requests below are caught here.
    X11ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    // Version 1.4 takes the output path, 1.5 the monitor path; from major version 2 on the minor
    // number no longer counts.
    const bool hasMonitors = major > 1 || (major == 1 && minor >= 5);
    monitors = hasMonitors ? ReadMonitors(display, root, resources) : ReadOutputs(display, root, resources);
    if (resources != nullptr) {
        XRRFreeScreenResources(resources);
    }
    if (trap.ErrorSeen()) {
        // A server that fails a RandR request part-way gives no list to trust.
        monitors.clear();
    }
    return monitors;
}

}  // namespace zentra::platform
