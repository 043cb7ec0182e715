/*
 * Turns a filled BenchResult into the text report or one line of JSON, and writes pictures and
 * texts into a folder. The two Take functions copy the PCI devices and the picture check into the
 * result; the formatters only read it, so the filling has to come first. Both formatters draw on
 * BenchWarning and PictureText, which keeps the wording of the two reports the same. Saving goes
 * through one path: a temporary file in the target folder, its permissions, then a rename to the
 * final name.
 */
#include "benchmark/BenchReport.h"

#include "benchmark/PictureCheck.h"
#include "check/GlProbeRecords.h"
#include "check/GraphicsDevices.h"
#include "platform/PciDisplayDevices.h"
#include "platform/SystemFiles.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

namespace zentra::benchmark {

std::string Fixed(double value, int decimals) {
    char buffer[64];
    // to_chars writes a point whatever the locale, as JSON requires, and rounds to the asked
    // decimals: 61.04 with 1 gives "61.0". It adds no terminating null, so the returned end
    // pointer sets the length.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
        // for control characters below; unsigned, they stay at 0x80 and above.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            // Other bytes go through unchanged, so the output is valid UTF-8 only when the input
            // is.
            out += ch;
        }
    }
    return out + "\"";
}

namespace {

// The objects that do not match well enough, worst first: "translucent cube matches on 61.0 % of
// its pixels, outline cube 40.0 %; the whole frame ", or nothing when none fails.
std::string FailingObjectsText(const BenchResult& r) {
    // The pointers refer to elements of r.pictureObjects, so the sort moves pointers and leaves
    // the result's own order alone.
    std::vector<const BenchResult::PictureObject*> failing;
    for (const BenchResult::PictureObject& object : r.pictureObjects) {
        if (!object.ok) {
            failing.push_back(&object);
        }
    }
    // Stable, so that objects with equal percentages keep the fixed order of the result.
    std::stable_sort(failing.begin(), failing.end(), [](const auto* a, const auto* b) {
        return a->matchPercent < b->matchPercent;
    });
    std::string text;
    for (const BenchResult::PictureObject* object : failing) {
        text += text.empty() ? object->name + " matches on " + Fixed(object->matchPercent, 1) + " % of its pixels"
                             : ", " + object->name + " " + Fixed(object->matchPercent, 1) + " %";
    }
    // The ending leaves the sentence open for PictureText, which goes on with "matches on ...".
    return text.empty() ? text : text + "; the whole frame ";
}

// What the picture check found, as the text report says it after "picture: ".
std::string PictureText(const BenchResult& r) {
    switch (r.picture) {
        case BenchResult::Picture::kNotRun:
            return std::string();
        case BenchResult::Picture::kCompared:
            if (r.pictureOk) {
                return "matches the software rasterizer on " + Fixed(r.pictureMatchPercent, 1) + " % of pixels";
            }
            // A full example: "differs from the software rasterizer in the overlap view: outline
            // cube matches on 40.0 % of its pixels; the whole frame matches on 97.2 % of pixels;
            // differing: scene 4.1 %". With no failing object the colon is followed directly by
            // "matches on".
            return "differs from the software rasterizer" +
                   (r.pictureFrame.empty() ? std::string() : " in the " + r.pictureFrame) + ": " + FailingObjectsText(r) + "matches on " +
                   Fixed(r.pictureMatchPercent, 1) + " % of pixels" +
                   (r.pictureDifferences.empty() ? std::string() : "; differing: " + r.pictureDifferences);
        case BenchResult::Picture::kSameRasterizer:
            return "not compared: the driver under test is itself Mesa's software rasterizer (" +
                   platform::ToDisplayText(r.pictureReference) +
                   ") and no second one is available";
        case BenchResult::Picture::kNotDrawn:
            return "not compared: " + r.pictureNote;
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return std::string();
}

}  // namespace

std::string DriverText(const char* text) {
    if (text == nullptr) {
        return "???";
    }
    // strnlen stops at the limit, so a longer string is not read beyond it. The cut comes before
    // the UTF-8 conversion because it can fall in the middle of a multi-byte character.
    return platform::ToValidUtf8(std::string_view(text, strnlen(text, check::kMaxGlStringBytes)));
}

std::string BenchWarning(const BenchResult& result) {
    // Needs both softwareRasterizer and pciDisplayDevices to be filled in. The count stays 0 when
    // the devices could not be read.
    if (!check::DisplayDeviceUnused(result.softwareRasterizer, static_cast<std::size_t>(result.pciDisplayDevices))) {
        return std::string();
    }
    std::string text = "warning: OpenGL is drawn by a software rasterizer (" + platform::ToDisplayText(result.renderer) +
                       ") although a PCI display device is present";
    // A device without a known name is still warned about, just without the parentheses.
    if (!result.pciDisplayName.empty()) {
        text += " (" + platform::ToDisplayText(result.pciDisplayName) + ")";
    }
    return text + "; its driver is not in use";
}

std::string FormatBenchText(const BenchResult& r) {
    std::string text;
    if (r.model) {
        text += "model: " + platform::ToDisplayText(r.model->file) + ", " + std::to_string(r.model->triangles) +
                " triangles, " + std::to_string(r.model->lines) + " edge lines, lists compiled in " +
                std::to_string(r.model->compileMs) + " ms\n";
    }
    // A first frame of 0 ms counts as none, like -1; FormatBenchJson uses the same test, so the
    // two reports agree.
    if (r.firstFrameMs > 0) {
        text += "first frame: " + std::to_string(r.firstFrameMs) + " ms\n";
        text += "drawing test result: " + Fixed(view::ResultSecondsPerFrame(r.firstFrameMs), 3) + " spf, " +
                std::to_string(view::ResultFramesPerSecond(r.firstFrameMs)) + " fps\n";
    } else {
        text += "first frame: none drawn\n";
    }
    // The seconds are the length asked for, not a measured time, and the frame count leaves out
    // the first frame.
    text += "steady state: " + std::to_string(r.steady.frames) + " frames in " + std::to_string(r.seconds) +
            " s at " + std::to_string(r.width) + "x" + std::to_string(r.height) + "\n";
    text += "frame time (ms): mean " + Fixed(r.steady.meanMs, 3) + ", median " + Fixed(r.steady.medianMs, 3) +
            ", p95 " + Fixed(r.steady.p95Ms, 3) + ", p99 " + Fixed(r.steady.p99Ms, 3) + "\n";
    text += "fps (from mean): " + Fixed(r.steady.fpsFromMean, 1) + "\n";
    // The driver's and the system's strings on rows of their own, without control characters.
    text += "renderer: " + platform::ToDisplayText(r.renderer) + "\n";
    text += std::string("software rasterizer: ") + (r.softwareRasterizer ? "yes" : "no") + "\n";
    const std::string warning = BenchWarning(r);
    if (!warning.empty()) {
        text += warning + "\n";
    }
    if (r.picture != BenchResult::Picture::kNotRun) {
        text += "picture: " + PictureText(r) + "\n";
    }
    // The other outcomes have no comparison to time, so they get only the "picture" row above.
    if (r.picture == BenchResult::Picture::kCompared) {
        text += "picture reference: " + platform::ToDisplayText(r.pictureReference) + ", drawn and compared in " +
                std::to_string(r.pictureMs) + " ms\n";
    }
    if (!r.Presented()) {
        text += "presented: no (no display: drawn off screen through EGL on " + platform::ToDisplayText(r.eglDevice) +
                "; each frame ends with glFinish instead of a swap)\n";
    }
    return text;
}

// Writes the same keys on every run and puts null where a value does not exist, so a reader need
// not test whether a key is there.
std::string FormatBenchJson(const BenchResult& r) {
    const bool drawn = r.firstFrameMs > 0;
    const std::string warning = BenchWarning(r);
    std::string json = "{";
    json += "\"first_frame_ms\":" + (drawn ? std::to_string(r.firstFrameMs) : std::string("null"));
    json += ",\"spf\":" + (drawn ? Fixed(view::ResultSecondsPerFrame(r.firstFrameMs), 3) : std::string("null"));
    json += ",\"fps\":" + (drawn ? std::to_string(view::ResultFramesPerSecond(r.firstFrameMs)) : std::string("null"));
    json += ",\"seconds\":" + std::to_string(r.seconds);
    json += ",\"width\":" + std::to_string(r.width);
    json += ",\"height\":" + std::to_string(r.height);
    json += ",\"frames\":" + std::to_string(r.steady.frames);
    json += ",\"mean_ms\":" + Fixed(r.steady.meanMs, 3);
    json += ",\"median_ms\":" + Fixed(r.steady.medianMs, 3);
    json += ",\"p95_ms\":" + Fixed(r.steady.p95Ms, 3);
    json += ",\"p99_ms\":" + Fixed(r.steady.p99Ms, 3);
    json += ",\"fps_from_mean\":" + Fixed(r.steady.fpsFromMean, 1);
    // JsonString does not repair encoding; the renderer is expected to have gone through
    // DriverText already.
    json += ",\"renderer\":" + JsonString(r.renderer);
    json += std::string(",\"software_rasterizer\":") + (r.softwareRasterizer ? "true" : "false");
    json += ",\"pci_display_devices\":" + std::to_string(r.pciDisplayDevices);
    json += ",\"warning\":" + (warning.empty() ? std::string("null") : JsonString(warning));
    const bool compared = r.picture == BenchResult::Picture::kCompared;
    json += ",\"picture_match_percent\":" + (compared ? Fixed(r.pictureMatchPercent, 1) : std::string("null"));
    // Null when nothing was compared, so that false stands only for a comparison that failed.
    json += std::string(",\"picture_ok\":") + (compared ? (r.pictureOk ? "true" : "false") : "null");
    json += ",\"picture_differences\":" + (compared ? JsonString(r.pictureDifferences) : std::string("null"));
    // The first element brings the opening bracket and later ones a comma, so two objects give
    // "[{...},{...}" and the closing bracket is added below. With no objects the string stays
    // empty and the key becomes null, not an empty list.
    std::string objects;
    for (const BenchResult::PictureObject& object : r.pictureObjects) {
        objects += std::string(objects.empty() ? "[" : ",") + "{\"name\":" + JsonString(object.name) +
                   ",\"pixels\":" + std::to_string(object.pixels) +
                   ",\"match_percent\":" + Fixed(object.matchPercent, 1) + ",\"ok\":" + (object.ok ? "true" : "false") +
                   "}";
    }
    json += ",\"picture_objects\":" + (compared && !objects.empty() ? objects + "]" : std::string("null"));
    std::string frames;
    for (const BenchResult::PictureFrame& frame : r.pictureFrames) {
        frames += std::string(frames.empty() ? "[" : ",") + "{\"frame\":" + JsonString(frame.name) +
                  ",\"width\":" + std::to_string(frame.width) + ",\"height\":" + std::to_string(frame.height) +
                  ",\"match_percent\":" + Fixed(frame.matchPercent, 1) + ",\"ok\":" + (frame.ok ? "true" : "false") +
                  "}";
    }
    json += ",\"picture_frames\":" + (compared && !frames.empty() ? frames + "]" : std::string("null"));
    json += ",\"picture_frame\":" + (compared ? JsonString(r.pictureFrame) : std::string("null"));
    // Depends on the name alone, not on the outcome: a reference that was identified but not
    // compared is still named.
    json += ",\"picture_reference\":" + (r.pictureReference.empty() ? std::string("null") : JsonString(r.pictureReference));
    // Only these two outcomes have a reason to tell; PictureText supplies it, worded as in the
    // text report.
    const bool noted = r.picture == BenchResult::Picture::kSameRasterizer || r.picture == BenchResult::Picture::kNotDrawn;
    json += ",\"picture_note\":" + (noted ? JsonString(PictureText(r)) : std::string("null"));
    json += ",\"picture_reference_fault\":" +
            (r.pictureReferenceFault.empty() ? std::string("null") : JsonString(r.pictureReferenceFault));
    json += ",\"picture_check_ms\":" + (r.picture == BenchResult::Picture::kNotRun ? std::string("null") : std::to_string(r.pictureMs));
    json += std::string(",\"presented\":") + (r.Presented() ? "true" : "false");
    json += ",\"egl_device\":" + (r.Presented() ? std::string("null") : JsonString(r.eglDevice));
    // The file name comes from the command line and may hold any bytes, so it is made valid UTF-8
    // first. Control characters are left to JsonString, which escapes them.
    json += ",\"model\":" + (r.model ? "{\"file\":" + JsonString(platform::ToValidUtf8(r.model->file)) +
                                          ",\"triangles\":" + std::to_string(r.model->triangles) +
                                          ",\"lines\":" + std::to_string(r.model->lines) +
                                          ",\"compile_ms\":" + std::to_string(r.model->compileMs) + "}"
                                    : std::string("null"));
    return json + "}\n";
}

void TakePciDisplayDevices(BenchResult* result) {
    // When the devices cannot be read, the result keeps its count of 0 and its empty name, and the
    // report goes on without them.
    if (const auto devices = platform::ReadPciDisplayDevices("")) {
        result->pciDisplayDevices = static_cast<int>(devices->size());
        if (!devices->empty()) {
            result->pciDisplayName = platform::LookupPciDeviceName(devices->front().vendorId, devices->front().deviceId);
        }
    }
}

// Appends to the object and frame lists, so it is meant to be called once on a result whose lists
// are empty.
void TakePictureCheck(const PictureCheckResult& check, BenchResult* result) {
    result->pictureMs = check.milliseconds;
    // Taken for every outcome, together with the time. An empty name is kept empty so that the
    // JSON report writes null for it.
    result->pictureReference = check.referenceRenderer.empty() ? std::string() : DriverText(check.referenceRenderer.c_str());
    switch (check.outcome) {
        case PictureCheckResult::Outcome::kCompared:
            result->picture = BenchResult::Picture::kCompared;
            result->pictureMatchPercent = check.comparison.MatchPercent();
            result->pictureOk = check.Ok();
            result->pictureDifferences = DescribeDifferences(check.comparison);
            for (const ObjectMatch& object : check.objects) {
                result->pictureObjects.push_back({object.name, object.pixels, object.MatchPercent(), object.Ok()});
            }
            for (const FrameCheck& frame : check.frames) {
                result->pictureFrames.push_back({frame.name, frame.tested.GetWidth(), frame.tested.GetHeight(),
                                                 frame.comparison.MatchPercent(), frame.Ok()});
            }
            result->pictureFrame = check.frameName;
            break;
        case PictureCheckResult::Outcome::kSameRasterizer:
            result->picture = BenchResult::Picture::kSameRasterizer;
            break;
        case PictureCheckResult::Outcome::kNotDrawn:
            result->picture = BenchResult::Picture::kNotDrawn;
            result->pictureNote = check.reason;
            // Copied for this outcome only; after the other two the field stays empty.
            result->pictureReferenceFault = check.referenceFault;
            break;
    }
}

namespace {

// A new file in `folder` that nothing else names (mkstemp: created exclusively, never through a
// link), open for writing; its path in `path`. -1 with errno set when none can be made.
int NewFileIn(const std::string& folder, std::string* path) {
    // The temporary file lies in the target folder itself, because rename cannot move a file from
    // one file system to another.
    std::string name = folder + "/.zentra-checker-XXXXXX";
    // mkstemp overwrites the six X characters in place, so `name` then holds the real path.
    const int fd = mkstemp(name.data());
    // On failure `path` is left untouched; WriteReplacing takes an empty path to mean there is
    // nothing to delete.
    if (fd >= 0) {
        *path = name;
    }
    return fd;
}

// The permissions a file made by fopen would have had: 0666 less the process's file-mode mask, as
// the kernel's status file gives it (022 where it does not).
bool GiveUsualPermissions(const std::string& path) {
    // mkstemp creates files that only the owner can read and write, hence the change. The mask is
    // read from the status file because umask() can report it only by setting a new one for the
    // whole process.
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            // Skips the six characters of "Umask:" and reads octal; strtoul passes over the blank
            // in between. A mask of 0027 gives 0666 & ~0027 = 0640.
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
            break;
        }
    }
    return chmod(path.c_str(), 0666 & ~mask) == 0;
}

}  // namespace

bool PrepareSaveFolder(const std::string& folder) {
    // Names are taken by their bytes: a folder name need not be UTF-8.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        // EEXIST is let through even if the name belongs to a plain file; creating the trial file
        // below then fails and reports it.
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    std::string trial;
    const int fd = NewFileIn(folder, &trial);
    if (fd < 0) {
        std::fprintf(stderr, "cannot write into %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    close(fd);
    // The trial file has served its purpose once it could be created, so nothing of it stays in
    // the folder.
    unlink(trial.c_str());
    return true;
}

namespace {

// Writes a new file of `folder` through `write` and renames it to `name`: a link planted under
// that name is replaced, never written through. False, after a line on standard error, when
// the file cannot be written.
bool WriteReplacing(const std::string& folder, const char* name, const std::function<bool(FILE*)>& write) {
    const std::string path = folder + "/" + name;
    std::string temporary;
    const int fd = NewFileIn(folder, &temporary);
    // On success the stream takes over the descriptor. If fdopen fails, the descriptor still
    // belongs to this function and is closed below.
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    // `write` has to close the file on success and on failure alike, and count a failed close as a
    // failed write: buffered data may reach the disk only then, and the rename must not publish an
    // incomplete file.
    bool written = file != nullptr && write(file);  // `write` closes the file
    if (file == nullptr && fd >= 0) {
        close(fd);
    }
    // rename replaces whatever has the name, a link included, instead of writing through it.
    written = written && GiveUsualPermissions(temporary) && rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        // Saved first because unlink may overwrite errno before the message is printed.
        const int error = errno;
        // A failed write leaves no temporary file behind, and a file already saved under the final
        // name is untouched.
        if (!temporary.empty()) {
            unlink(temporary.c_str());
        }
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace

bool SavePictures(const std::string& folder, const std::vector<NamedPicture>& pictures) {
    // Registered only once, since handlers are kept globally; wxImage takes ownership of the new
    // handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler());
    }
    for (const NamedPicture& p : pictures) {
        // Callers may list pictures that were never drawn, such as an empty wxImage for a missing
        // difference; they are skipped without counting as failures.
        if (p.image == nullptr || !p.image->IsOk()) {
            continue;
        }
        const bool written = WriteReplacing(folder, p.name, [&](FILE* file) {
            wxLogNull quiet;  // the toolkit's own message box about a failed write
            wxFFileOutputStream out(file);  // closes the file
            // Closing explicitly lets a failure to flush the last bytes count; the destructor
            // could not report it.
            return p.image->SaveFile(out, wxBITMAP_TYPE_PNG) && out.Close();
        });
        if (!written) {
            // Stops at the first failure; pictures renamed before it stay in the folder.
            return false;
        }
    }
    return true;
}

bool SaveTextFile(const std::string& folder, const char* name, const std::string& text) {
    return WriteReplacing(folder, name, [&](FILE* file) {
        const bool wrote = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // fclose stands first in the condition so that it runs even after a short write. An empty
        // text writes 0 of 0 bytes and succeeds with an empty file.
        return std::fclose(file) == 0 && wrote;
    });
}

}  // namespace zentra::benchmark
