#pragma once

#include "check/GlProbe.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentra::check {

// PCI vendor ids the rules below know by name.
constexpr unsigned kPciVendorNvidia = 0x10de;
constexpr unsigned kPciVendorAmd = 0x1002;
constexpr unsigned kPciVendorIntel = 0x8086;

// One PCI display controller with the facts the report shows of it, each its own: its memory is
// never another device's.
struct GraphicsDevice {
    std::string name;  // vendor and device from the PCI id database
    unsigned vendorId = 0;
    unsigned deviceId = 0;
    std::optional<std::string> driver;        // kernel driver and, where known, its module version
    std::optional<std::uint64_t> memoryBytes;  // the device's own memory, where a source names it
    bool renders = false;                      // the OpenGL of the report draws on this device
};

// The three GL strings are all present.
bool GlStringsValid(const GlProbeFacts& gl);

// True for Mesa's software rasterizers, which play the part of the operating system's generic
// OpenGL: a renderer string containing "llvmpipe" or "softpipe" (Gallium, also when layered, as in
// "zink (llvmpipe ...)"), "swrast", or starting with "Software Rasterizer" (Mesa's classic swrast).
bool IsMesaSoftwareRenderer(std::string_view renderer);

// The GL strings name a software rasterizer: Mesa's, or the operating system's generic OpenGL
// ("Microsoft Corporation" / "GDI Generic").
bool IsSoftwareRenderer(const GlProbeFacts& gl);

// Line C's ATI row: a vendor starting with "ATI", or one of the names Mesa and AMD's own driver
// give the same boards on Linux: "AMD", "Advanced Micro Devices, Inc.", and "X.Org" with a
// renderer naming AMD or Radeon.
bool IsAtiVendor(std::string_view vendor, std::string_view renderer);

// The PCI vendor a GL driver's strings belong to, for drivers that do not give the PCI ids of
// their device: NVIDIA, AMD (the ATI row), Intel; 0 when the strings say nothing of a vendor.
unsigned GlVendorPciId(const GlProbeFacts& gl);

// The device `renderer` names: the model in the last brackets of the device's PCI name
// ("NVIDIA Corporation AD102 [GeForce RTX 4090]") appears in the renderer string.
bool RendererNamesDevice(std::string_view renderer, std::string_view deviceName);

// Which of `devices` the OpenGL of `gl` draws on: the device with the PCI ids the driver gives
// (GLX_MESA_query_renderer); for a driver without them, the only device of the GL vendor, or the
// one of that vendor the renderer names, else that vendor's first. Nothing for a software
// rasterizer, without GL strings, or when no device matches.
std::optional<std::size_t> ChooseRenderingDevice(const std::vector<GraphicsDevice>& devices, const GlProbeFacts& gl);

// Gives a device without memory of its own the GL driver's figure, when the figure belongs to it:
// by the PCI ids that came with it, or - for a figure without ids (GL_NVX_gpu_memory_info of
// NVIDIA's driver) - when it is the only NVIDIA device or the one the renderer names.
void AttributeGlMemory(std::vector<GraphicsDevice>& devices, const GlProbeFacts& gl);

// Marks the rendering device (ChooseRenderingDevice) and returns the index of the device the
// video-controller section describes: the rendering one, else the first (the boot display of most
// machines); nothing without devices.
std::optional<std::size_t> MarkRenderingDevice(std::vector<GraphicsDevice>& devices, const GlProbeFacts& gl);

// A PCI display device is present while a software rasterizer draws: the device's driver is not in
// use (no driver, a wrong DRI_PRIME, a remote session). The same rule for the report and --bench.
bool DisplayDeviceUnused(bool softwareRasterizerDraws, std::size_t pciDisplayDevices);

}  // namespace zentra::check
