#pragma once

#include "platform/MonitorInfo.h"

#include <optional>
#include <vector>

struct _XDisplay;

namespace zentra::platform {

// The monitors of the display's default screen, in the server's order: RandR 1.5's active monitors
// where the server has them, else the outputs that have a CRTC (the ones lit). Empty when the server
// has no RandR or lists no monitor. Names are as the server gives them (raw bytes).
std::vector<MonitorInfo> ReadX11Monitors(_XDisplay* display);

// The refresh rate of a mode from its timings: the pixel clock over the pixels of one frame, twice
// for interlaced modes, half for double-scanned ones. Unknown when the timings are missing.
std::optional<double> ModeRefreshHz(unsigned long dotClock, unsigned hTotal, unsigned vTotal, bool interlaced,
                                    bool doubleScan);

}  // namespace zentra::platform
