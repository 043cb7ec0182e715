/*
 * Holds the file and text helpers that the parsers of /proc, /sys and /etc build on. A path is
 * usually formed with UnderRoot, read by ReadSystemFile or, for single values, ReadValueFile, and
 * then cut up with SplitLines. Failure to open or read is reported as an absent value, which is
 * distinct from an empty file or directory. ToValidUtf8 repairs text of unknown encoding, and
 * ToDisplayText builds on it to take out control characters as well.
 */
#include "platform/SystemFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zentra::platform {

std::string UnderRoot(const std::string& root, std::string_view absolutePath) {
    std::string path = root;
    // Trailing slashes go first so that the join has just one: "/tmp/x/" and "/proc" give
    // "/tmp/x/proc", while a root of "/" becomes empty and leaves "/proc".
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (absolutePath.empty() || absolutePath.front() != '/') {
        path += '/';
    }
    path += absolutePath;
    return path;
}

std::optional<std::string> ReadSystemFile(const std::string& path) {
    // Plain POSIX reads: /proc and /sys files report a size of 0 or 4096, so the content is read
    // until end of file instead of trusting the size.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    bool failed = false;
    while (content.size() < kMaxSystemFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal arrived before any data was read; the read is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            failed = true;
            break;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // What was read before an error is discarded, so callers do not mistake a partial file for a
    // complete one.
    if (failed) {
        return std::nullopt;
    }
    // The last read may overshoot the limit by up to 4095 bytes. A file that is too long is cut to
    // its leading part, not treated as a failure.
    if (content.size() > kMaxSystemFileBytes) {
        content.resize(kMaxSystemFileBytes);
    }
    return content;
}

std::optional<std::string> ReadValueFile(const std::string& path) {
    std::optional<std::string> content = ReadSystemFile(path);
    if (!content) {
        return std::nullopt;
    }
    // The cut at the first NUL comes before the newlines are stripped, so that a newline standing
    // just before the NUL is removed too.
    const std::size_t nul = content->find('\0');
    if (nul != std::string::npos) {
        content->resize(nul);
    }
    return ToValidUtf8(StripTrailingNewlines(std::move(*content)));
}

std::optional<std::vector<std::string>> ListDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec);
    if (ec) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        names.push_back(it->path().filename().string());
    }
    // Directory iteration has no defined order; ReadPciDisplayDevices relies on this sort for its
    // bus order.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadLinkTarget(const std::string& path) {
    std::error_code ec;
    // The target is returned as stored in the link, possibly relative, and is not checked for
    // existence.
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) {
        return std::nullopt;
    }
    return target.string();
}

// The lines are views into text, which must outlive them. "a\n\nb\n" gives "a", "" and "b": inner
// empty lines are kept, but a final newline adds none. A '\r' stays on its line for the caller to
// trim.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string StripTrailingNewlines(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::string ToValidUtf8(std::string_view text) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (which rules out
        // overlong forms, surrogates and values above U+10FFFF), as in the Unicode standard's
        // table of well-formed byte sequences.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        }
        // Length is still 0 for bytes that cannot start a sequence: 0x80 to 0xC1 and 0xF5 to 0xFF.
        // Each becomes its own replacement character.
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Accept the longest valid prefix; a broken sequence becomes one replacement character and
        // scanning resumes at the first byte that did not fit.
        std::size_t used = 1;
        bool valid = true;
        while (used < length) {
            if (i + used >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + used]);
            // Only the second byte has a narrowed range; later ones may be anything from 0x80 to
            // 0xBF.
            const unsigned char min = used == 1 ? low : 0x80;
            const unsigned char max = used == 1 ? high : 0xBF;
            if (next < min || next > max) {
                valid = false;
                break;
            }
            ++used;
        }
        if (valid) {
            out.append(text.substr(i, length));
        } else {
            out += kReplacement;
        }
        // used is at least 1, so the loop moves on even after a bad sequence. For E2 82 41 it is
        // 2: one replacement character is written and 41 is read next as "A".
        i += used;
    }
    return out;
}

std::string ToDisplayText(std::string_view text) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    // Repairing first means that a C2 met below is a lead byte with its continuation byte behind
    // it.
    const std::string valid = ToValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        // Tab and newline fall in this range too, so the result is a single line.
        if (byte < 0x20 || byte == 0x7F) {
            out += kReplacement;
            continue;
        }
        // U+0080 to U+009F (C1 controls: CSI, OSC and the like) are C2 80 to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
            out += kReplacement;
            ++i;
            continue;
        }
        out += valid[i];
    }
    return out;
}

}  // namespace zentra::platform
