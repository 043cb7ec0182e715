/*
 * Measures how large a generated model the machine can turn smoothly, by compiling and drawing
 * assemblies step by step until one is too slow or too big. RunModelLadder drives each step: a
 * memory estimate, compilation in chunks, timed frames, then one row added to a LadderResult. That
 * result is the shared state from which the text report, the JSON object and the SVG picture are
 * built, with verdicts and stop reason worked out by the same helpers so that they agree. Calls
 * into OpenGL go through the surface, and a driver fault at any of them ends the run with a
 * message and status 1 instead of a report.
 */
#include "benchmark/ModelLadder.h"

#include "benchmark/BenchLoop.h"
#include "geometry/MachinedParts.h"
#include "platform/DriverCallGuard.h"
#include "platform/ExtensionList.h"
#include "platform/MemoryInfo.h"
#include "platform/SystemFiles.h"
#include "render/MeshScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zentra::benchmark {
namespace {

// Triangles a chunk of a step is built and compiled with at most (unless one part has more): the
// generator's memory stays small, and each compilation is a short guarded driver call.
constexpr std::uint64_t kChunkTriangles = 262144;

// GL_NVX_gpu_memory_info's dedicated video memory, in KiB.
constexpr GLenum kGpuMemoryInfoDedicatedVidmemNvx = 0x9047;

std::string Count(std::uint64_t value) {
    return std::to_string(value);
}

// Text longer than the column comes back whole, so a very large figure pushes its row out of line
// but loses no digits.
std::string PadLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Works byte by byte and changes only the five ASCII markup characters, so multi-byte UTF-8
// sequences pass through unaltered.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// The memory a step's lists live in: physical memory for a software rasterizer; the dedicated
// video memory NVIDIA's driver gives; 0 (unknown) for other drivers, whose own GL_OUT_OF_MEMORY
// then ends the ladder.
bool ListMemory(BenchSurface& surface, bool software, std::uint64_t* bytes) {
    *bytes = 0;
    // This branch needs no driver call and so cannot report a fault; a total that cannot be read
    // becomes 0, which counts as unknown.
    if (software) {
        *bytes = platform::ReadMemoryInfo("").totalPhysical.value_or(0);
        return true;
    }
    return surface.RunInContext([&] {
        if (platform::ExtensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                                       "GL_NVX_gpu_memory_info")) {
            // Starts at 0 so that a query that sets an error and writes nothing also ends as
            // unknown memory.
            GLint kib = 0;
            glGetIntegerv(kGpuMemoryInfoDedicatedVidmemNvx, &kib);
            *bytes = kib > 0 ? static_cast<std::uint64_t>(kib) * 1024u : 0;
        }
        // Empties the error flags, since an error left by the query would otherwise stay pending
        // and show up at a later glGetError that has nothing to do with it.
        while (glGetError() != GL_NO_ERROR) {
        }
    });
}

// Returns the exit status, so that callers can leave with it directly; the message goes to stderr
// and stdout stays free of a partial report.
int NoFigures() {
    std::fprintf(stderr, "%s during the model ladder; no figures\n", platform::DriverFaultDescription());
    return 1;
}

}  // namespace

std::optional<std::uint64_t> LadderUpTo(const std::vector<LadderRow>& rows, double fps) {
    std::optional<std::uint64_t> largest;
    for (const LadderRow& row : rows) {
        // A rate becomes a time limit: 30 fps allows 1000 / 30 = 33.3 ms. A median of 0 means
        // nothing was measured and does not count. Every row is looked at, so a larger step that
        // meets the limit wins even if a smaller one missed it.
        if (row.medianMs > 0.0 && row.medianMs <= 1000.0 / fps && (!largest || row.triangles > *largest)) {
            largest = row.triangles;
        }
    }
    return largest;
}

std::uint64_t LadderListBytes(std::uint64_t triangles, std::uint64_t lines) {
    // A vertex with its normal is 6 floats, 24 bytes; a line end is 3 floats, 12 bytes. 1000
    // triangles and 500 lines give 72000 + 12000 = 84000 bytes.
    return triangles * 3 * 24 + lines * 2 * 12;
}

bool LadderFitsMemory(std::uint64_t bytes, std::uint64_t memoryBytes) {
    // Halving the memory instead of doubling the need keeps the comparison free of overflow. Lists
    // of exactly half still fit.
    return memoryBytes == 0 || bytes <= memoryBytes / 2;
}

std::string TriangleCountText(std::uint64_t triangles) {
    if (triangles >= 1000000) {
        return Fixed(static_cast<double>(triangles) / 1e6, 1) + " M";
    }
    // Adding 500 rounds to the nearest thousand: 811499 gives 811 k and 811500 gives 812 k. Counts
    // from 999500 up to the million read 1000 k.
    return std::to_string((triangles + 500) / 1000) + " k";
}

// Meant for kSmoothFps or kUsableFps: the wording is picked by comparing with kSmoothFps, while
// the rows are judged by the value of fps itself.
std::string LadderVerdictLine(const std::vector<LadderRow>& rows, double fps) {
    const std::string head = fps >= kSmoothFps ? "smooth (30 fps or more) " : "usable (10 fps or more) ";
    const std::optional<std::uint64_t> upTo = LadderUpTo(rows, fps);
    return head + (upTo ? "up to " + TriangleCountText(*upTo) + " triangles" : std::string("below the first step"));
}

// These codes are part of the JSON output, so programs reading it depend on their spelling. The
// switch has no default, which lets a compiler warn when a new LadderStop is not handled.
const char* LadderStopCode(LadderStop stop) {
    switch (stop) {
        case LadderStop::kLastStep:
            return "last_step";
        case LadderStop::kTooSlow:
            return "median_over_250_ms";
        case LadderStop::kOutOfMemory:
            return "out_of_memory";
        case LadderStop::kMemoryLimit:
            return "memory_limit";
    }
    return "last_step";
}

std::string LadderStopText(const LadderResult& ladder) {
    const std::string step = TriangleCountText(ladder.stopTriangles) + " triangles";
    switch (ladder.stop) {
        case LadderStop::kLastStep:
            return "every step drawn, the last with " + step;
        case LadderStop::kTooSlow:
            // Relies on the slow step being the last row, which holds because RunModelLadder adds
            // the row before it tests the median. The check for empty rows only guards a result
            // built in another way.
            return "the median frame of " + step + " took " +
                   Fixed(ladder.rows.empty() ? 0.0 : ladder.rows.back().medianMs, 1) + " ms, more than 250 ms";
        case LadderStop::kOutOfMemory:
            return "the driver reported GL_OUT_OF_MEMORY while compiling the lists of " + step;
        case LadderStop::kMemoryLimit:
            // The shift by 20 divides by 1048576 and drops the remainder, so both figures are
            // whole mebibytes rounded down.
            return "the lists of " + step + " would need " + Count(ladder.stopListBytes >> 20) + " MB, more than half of the " +
                   (ladder.softwareRasterizer ? "physical" : "graphics") + " memory (" +
                   Count(ladder.memoryBytes >> 20) + " MB)";
    }
    return std::string();
}

std::string FormatLadderText(const BenchResult& run, const LadderResult& ladder) {
    std::string text = "model ladder: generated CAD assemblies at " + std::to_string(run.width) + "x" +
                       std::to_string(run.height) + ", each turning for about 1 s\n";
    // The column widths here, 9, 11, 12, 11, 11 and 10, must match the PadLeft widths in the loop
    // below, or headings and figures drift apart.
    text += "triangles      lines  compile ms  median ms     p95 ms       fps\n";
    for (const LadderRow& row : ladder.rows) {
        text += PadLeft(Count(row.triangles), 9) + PadLeft(Count(row.lines), 11) + PadLeft(std::to_string(row.compileMs), 12) +
                PadLeft(Fixed(row.medianMs, 3), 11) + PadLeft(Fixed(row.p95Ms, 3), 11) + PadLeft(Fixed(row.fps, 1), 10) + "\n";
    }
    text += LadderVerdictLine(ladder.rows, kSmoothFps) + "\n";
    text += LadderVerdictLine(ladder.rows, kUsableFps) + "\n";
    text += "ladder stopped: " + LadderStopText(ladder) + "\n";
    text += "renderer: " + platform::ToDisplayText(run.renderer) + "\n";
    text += std::string("software rasterizer: ") + (run.softwareRasterizer ? "yes" : "no") + "\n";
    const std::string warning = BenchWarning(run);
    if (!warning.empty()) {
        text += warning + "\n";
    }
    if (!run.Presented()) {
        text += "presented: no (no display: drawn off screen through EGL on " + platform::ToDisplayText(run.eglDevice) +
                "; each frame ends with glFinish instead of a swap)\n";
    }
    return text;
}

std::string FormatLadderJson(const BenchResult& run, const LadderResult& ladder) {
    // A target that no step meets becomes a bare null, so the key is present in either case.
    const auto upTo = [&](double fps) {
        const std::optional<std::uint64_t> value = LadderUpTo(ladder.rows, fps);
        return value ? Count(*value) : std::string("null");
    };
    std::string rows;
    for (const LadderRow& row : ladder.rows) {
        // The comma goes in front of each row but the first, which is the one that finds the
        // string still empty.
        rows += std::string(rows.empty() ? "" : ",") + "{\"triangles\":" + Count(row.triangles) +
                ",\"lines\":" + Count(row.lines) + ",\"compile_ms\":" + std::to_string(row.compileMs) +
                ",\"median_ms\":" + Fixed(row.medianMs, 3) + ",\"p95_ms\":" + Fixed(row.p95Ms, 3) +
                ",\"fps\":" + Fixed(row.fps, 1) + "}";
    }
    const std::string warning = BenchWarning(run);
    std::string json = "{\"width\":" + std::to_string(run.width) + ",\"height\":" + std::to_string(run.height);
    json += ",\"ladder\":[" + rows + "]";
    json += ",\"smooth_up_to_triangles\":" + upTo(kSmoothFps);
    json += ",\"usable_up_to_triangles\":" + upTo(kUsableFps);
    // The code is a fixed word without special characters and is quoted by hand; free text such as
    // the renderer's name goes through JsonString instead.
    json += std::string(",\"ladder_stopped\":\"") + LadderStopCode(ladder.stop) + "\"";
    json += ",\"ladder_stopped_text\":" + JsonString(LadderStopText(ladder));
    json += ",\"renderer\":" + JsonString(run.renderer);
    json += std::string(",\"software_rasterizer\":") + (run.softwareRasterizer ? "true" : "false");
    json += ",\"pci_display_devices\":" + std::to_string(run.pciDisplayDevices);
    json += ",\"warning\":" + (warning.empty() ? std::string("null") : JsonString(warning));
    json += std::string(",\"presented\":") + (run.Presented() ? "true" : "false");
    json += ",\"egl_device\":" + (run.Presented() ? std::string("null") : JsonString(run.eglDevice));
    return json + "}\n";
}

std::string LadderSvg(const BenchResult& run, const LadderResult& ladder) {
    constexpr double kWidth = 720.0;
    constexpr double kHeight = 440.0;
    constexpr double kLeft = 70.0;
    constexpr double kRight = 20.0;
    constexpr double kTop = 40.0;
    constexpr double kBottom = 50.0;
    // Decades of triangles and of milliseconds that hold every row and the 250 ms limit.
    double lowMs = 1000.0 / kSmoothFps;
    double highMs = kLadderStopMedianMs;
    for (const LadderRow& row : ladder.rows) {
        // The floor of 0.01 ms keeps the logarithm finite for a median of 0 and limits the axis to
        // two decades below 1 ms.
        lowMs = std::min(lowMs, std::max(row.medianMs, 0.01));
        highMs = std::max(highMs, row.p95Ms);
    }
    // The triangle axis is fixed from 10^4 to 10^8 and does not follow the rows; a step outside
    // that range would be drawn outside the plot area.
    const int x0 = 4;
    const int x1 = 8;
    const int y0 = static_cast<int>(std::floor(std::log10(lowMs)));
    // The extra 1 % moves a time of exactly 1000 ms into the next decade, off the top edge. With
    // the starting limits of 33.3 and 250 ms, y0 is at most 1 and y1 at least 3, so the scale
    // below never divides by 0.
    const int y1 = static_cast<int>(std::ceil(std::log10(highMs * 1.01)));
    // Maps the decades evenly onto the 630 units between the margins: for a million triangles, (6
    // - 4) / 4 * 630 + 70 = 385.
    const auto x = [&](double triangles) {
        return kLeft + (std::log10(std::max(triangles, 1.0)) - x0) / (x1 - x0) * (kWidth - kLeft - kRight);
    };
    // SVG's y grows downward, so the position is taken away from the lower edge at 390. With
    // decades 1 to 3, 100 ms lies at 390 - 0.5 * 350 = 215.
    const auto y = [&](double ms) {
        return kHeight - kBottom - (std::log10(std::max(ms, 1e-3)) - y0) / (y1 - y0) * (kHeight - kTop - kBottom);
    };
    const auto number = [](double value) { return Fixed(value, 1); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The size stands here as literal text and must change together with kWidth and kHeight.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"440\" viewBox=\"0 0 720 440\" "
           "font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"720\" height=\"440\" fill=\"white\"/>\n";
    svg += "<text x=\"" + number(kLeft) + "\" y=\"24\" font-size=\"14\">" +
           XmlEscape("Model ladder: frame time against triangles (" + platform::ToDisplayText(run.renderer) + ", " +
                     std::to_string(run.width) + "x" + std::to_string(run.height) + ")") +
           "</text>\n";
    // The decades, labelled.
    for (int d = x0; d <= x1; ++d) {
        const double at = x(std::pow(10.0, d));
        svg += "<line x1=\"" + number(at) + "\" y1=\"" + number(kTop) + "\" x2=\"" + number(at) + "\" y2=\"" +
               number(kHeight - kBottom) + "\" stroke=\"#ddd\"/>\n";
        svg += "<text x=\"" + number(at) + "\" y=\"" + number(kHeight - kBottom + 16) + "\" text-anchor=\"middle\">" +
               TriangleCountText(static_cast<std::uint64_t>(std::pow(10.0, d))) + "</text>\n";
    }
    for (int d = y0; d <= y1; ++d) {
        const double value = std::pow(10.0, d);
        const double at = y(value);
        svg += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(at) + "\" x2=\"" + number(kWidth - kRight) + "\" y2=\"" +
               number(at) + "\" stroke=\"#ddd\"/>\n";
        // A decade below 1 ms gets as many decimals as it needs to show its digit: d = -2 is
        // written with two, as 0.01 ms.
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(at + 4) + "\" text-anchor=\"end\">" +
               (d < 0 ? Fixed(value, -d) : Fixed(value, 0)) + " ms</text>\n";
    }
    svg += "<text x=\"" + number((kLeft + kWidth - kRight) / 2) + "\" y=\"" + number(kHeight - 12) +
           "\" text-anchor=\"middle\">triangles</text>\n";
    // The 30 and 10 fps lines.
    const struct {
        double fps;
        const char* colour;
        const char* label;
    } marks[] = {{kSmoothFps, "#2a9d3a", "30 fps (smooth)"}, {kUsableFps, "#d08a00", "10 fps (usable)"}};
    for (const auto& mark : marks) {
        // The marks lie at 33.3 and 100 ms, which the axis always covers because its limits start
        // from 33.3 and 250 ms.
        const double at = y(1000.0 / mark.fps);
        svg += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(at) + "\" x2=\"" + number(kWidth - kRight) + "\" y2=\"" +
               number(at) + "\" stroke=\"" + mark.colour + "\" stroke-dasharray=\"6 4\"/>\n";
        svg += "<text x=\"" + number(kWidth - kRight - 4) + "\" y=\"" + number(at - 4) + "\" text-anchor=\"end\" fill=\"" +
               mark.colour + "\">" + mark.label + "</text>\n";
    }
    // The medians as a line with dots, the p95 times as small bars above them.
    std::string points;
    for (const LadderRow& row : ladder.rows) {
        points += (points.empty() ? "" : " ") + number(x(static_cast<double>(row.triangles))) + "," + number(y(row.medianMs));
    }
    // A ladder that stopped before its first step was drawn has no rows, and the picture then
    // shows only the axes, marks and verdicts.
    if (!points.empty()) {
        svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\"/>\n";
    }
    for (const LadderRow& row : ladder.rows) {
        const double cx = x(static_cast<double>(row.triangles));
        svg += "<line x1=\"" + number(cx) + "\" y1=\"" + number(y(row.medianMs)) + "\" x2=\"" + number(cx) + "\" y2=\"" +
               number(y(row.p95Ms)) + "\" stroke=\"#1f5fbf\"/>\n";
        svg += "<circle cx=\"" + number(cx) + "\" cy=\"" + number(y(row.medianMs)) + "\" r=\"4\" fill=\"#1f5fbf\">" +
               "<title>" + Count(row.triangles) + " triangles: median " + Fixed(row.medianMs, 3) + " ms, p95 " +
               Fixed(row.p95Ms, 3) + " ms</title></circle>\n";
    }
    svg += "<text x=\"" + number(kLeft + 8) + "\" y=\"" + number(kTop + 14) + "\">" +
           XmlEscape(LadderVerdictLine(ladder.rows, kSmoothFps)) + "</text>\n";
    svg += "<text x=\"" + number(kLeft + 8) + "\" y=\"" + number(kTop + 30) + "\">" +
           XmlEscape(LadderVerdictLine(ladder.rows, kUsableFps)) + "</text>\n";
    return svg + "</svg>\n";
}

LadderRow MakeLadderRow(const geometry::LadderStep& step, std::chrono::steady_clock::duration compiling,
                        std::vector<double> times) {
    const view::FrameTimeSummary summary = view::SummarizeFrameTimes(std::move(times));
    LadderRow row;
    row.triangles = step.triangles;
    row.lines = step.lines;
    // Rounds up to whole milliseconds and never below 1: 12.2 ms becomes 13, and a compilation too
    // short to measure becomes 1.
    row.compileMs = std::max(1, static_cast<int>(std::ceil(std::chrono::duration<double, std::milli>(compiling).count())));
    row.medianMs = summary.medianMs;
    row.p95Ms = summary.p95Ms;
    // The rate comes from the median and not from the mean, so a few slow frames hardly move it:
    // 40 ms gives 25 fps. A median of 0 gives 0 instead of a division by zero.
    row.fps = summary.medianMs > 0.0 ? 1000.0 / summary.medianMs : 0.0;
    return row;
}

StepCompile CompileLadderStep(const geometry::LadderStep& step, const InContext& inContext, render::MeshScene* scene,
                              std::chrono::steady_clock::duration* compiling) {
    using Clock = std::chrono::steady_clock;
    scene->SetBox(step.minimum, step.maximum);
    // Whole parts per chunk: with 1000 triangles a part, 262144 / 1000 gives 262. A part larger
    // than the chunk limit gives 0, which is raised to 1, since the loop below would otherwise not
    // advance.
    const int perChunk =
        static_cast<int>(std::max<std::uint64_t>(1, kChunkTriangles / geometry::PartTriangles(step.segments)));
    geometry::TriangleMesh mesh;
    bool compiled = true;
    for (int first = 0; first < step.parts && compiled; first += perChunk) {
        mesh.Clear();
        geometry::AppendLadderParts(step, first, perChunk, &mesh);
        // The clock starts after the parts are generated, so the step's compile time leaves out
        // the generator's work.
        const Clock::time_point t0 = Clock::now();
        // Two separate outcomes: inContext returns false when the driver faulted, while AddChunk's
        // own answer in `compiled` ends the loop as out of memory.
        if (!inContext([&] { compiled = scene->AddChunk(mesh); })) {
            return StepCompile::kDriverFault;
        }
        *compiling += Clock::now() - t0;
    }
    // Drops the last chunk's geometry now, as the lists no longer need it, instead of holding it
    // through the glFinish.
    mesh = geometry::TriangleMesh();
    const Clock::time_point t0 = Clock::now();
    // OpenGL may queue work and return early; glFinish waits until it is done, so the delayed part
    // counts as compile time and does not slow the first frames. It also runs after an
    // out-of-memory stop.
    if (!inContext([] { glFinish(); })) {
        return StepCompile::kDriverFault;
    }
    *compiling += Clock::now() - t0;
    return compiled ? StepCompile::kCompiled : StepCompile::kOutOfMemory;
}

int RunModelLadder(BenchSurface& surface, const BenchOptions& options, BenchResult run) {
    using Clock = std::chrono::steady_clock;
    // The stop reason starts as kLastStep, so a loop that runs to its end without a break needs no
    // further assignment.
    LadderResult ladder;
    ladder.softwareRasterizer = run.softwareRasterizer;
    if (!ListMemory(surface, run.softwareRasterizer, &ladder.memoryBytes)) {
        return NoFigures();
    }
    for (int index = 0; index < geometry::kLadderSteps; ++index) {
        const geometry::LadderStep step = geometry::LadderStepAt(index);
        // Set before anything can break out of the loop, so that the stop text names the right
        // step whichever reason applies.
        ladder.stopTriangles = step.triangles;
        const std::uint64_t bytes = LadderListBytes(step.triangles, step.lines);
        // Tested before any geometry is generated, so a step that is too big costs no time and
        // does not push the machine into swapping.
        if (!LadderFitsMemory(bytes, ladder.memoryBytes)) {
            ladder.stop = LadderStop::kMemoryLimit;
            ladder.stopListBytes = bytes;
            break;
        }

        render::MeshScene scene;
        Clock::duration compiling{};
        const StepCompile compiled = CompileLadderStep(
            step, [&](const std::function<void()>& work) { return surface.RunInContext(work); }, &scene, &compiling);
        if (compiled == StepCompile::kDriverFault) {
            return NoFigures();
        }
        if (compiled == StepCompile::kOutOfMemory) {
            // The chunks compiled before the error still hold lists, which can only be deleted
            // with the context current. This stop is a normal result: the rows of the smaller
            // steps are still reported.
            surface.RunInContext([&] { scene.DeleteLists(); });
            ladder.stop = LadderStop::kOutOfMemory;
            break;
        }

        std::vector<double> times;
        // The order matters: the scene is shown and timed, then taken off the surface, and only
        // then are its lists deleted, so the surface does not keep a scene whose lists are gone.
        // The first call that fails skips the rest.
        if (!surface.ShowScene(&scene) || !TimeFrames(surface, kLadderStepMs, kLadderStepFrames, &times) ||
            !surface.ShowScene(nullptr) || !surface.RunInContext([&] { scene.DeleteLists(); })) {
            return NoFigures();
        }
        const LadderRow row = MakeLadderRow(step, compiling, std::move(times));
        // The row that proves too slow is kept too, so the report shows the measurement that ended
        // the ladder. A median of exactly 250 ms lets it go on.
        ladder.rows.push_back(row);
        if (row.medianMs > kLadderStopMedianMs) {
            ladder.stop = LadderStop::kTooSlow;
            break;
        }
    }
    if (!surface.FinishFrames(nullptr)) {
        return NoFigures();
    }
    // Without a folder there is no picture to save and this counts as success. A failed save does
    // not hold back the report; it only turns the exit status into 1.
    const bool saved = options.saveFramesDir.empty() ||
                       SaveTextFile(options.saveFramesDir, "ladder.svg", LadderSvg(run, ladder));
    const std::string report = options.json ? FormatLadderJson(run, ladder) : FormatLadderText(run, ladder);
    std::fwrite(report.data(), 1, report.size(), stdout);
    // The report may still sit in stdio's buffer after fwrite, so flushing here lets a failed
    // write, such as on a full disk, reach the exit status.
    return std::fflush(stdout) == 0 && saved ? 0 : 1;
}

}  // namespace zentra::benchmark
