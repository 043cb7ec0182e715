#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentra::platform {

// Helpers for the small text files of /proc, /sys and /etc that the system-fact readers use.
// Every reader takes a root directory and finds its files below it, so that a fixture tree can
// stand in for the real file system ("/" on a live system).

// Largest amount read from one file. Kernel attribute files are far smaller; the limit only keeps a
// damaged or hostile file from growing the report without bound.
constexpr std::size_t kMaxSystemFileBytes = 256 * 1024;

// Joins a root directory and an absolute path inside it ("/" + "/proc/meminfo" = "/proc/meminfo").
std::string UnderRoot(const std::string& root, std::string_view absolutePath);

// The whole content of a file (at most kMaxSystemFileBytes), or nothing when it cannot be opened or
// read (missing, no permission, an attribute whose read fails with an I/O error).
std::optional<std::string> ReadSystemFile(const std::string& path);

// One value from a one-value file such as a sysfs attribute: the content up to the first NUL byte,
// trailing line ends removed, invalid UTF-8 replaced. Nothing when the file cannot be read.
std::optional<std::string> ReadValueFile(const std::string& path);

// Names of the entries of a directory, sorted by byte value; nothing when it cannot be listed.
std::optional<std::vector<std::string>> ListDirectory(const std::string& path);

// The target of a symbolic link, or nothing when the path is not a readable link.
std::optional<std::string> ReadLinkTarget(const std::string& path);

// The lines of a text as views into it, without their line feeds; a last line without a line feed
// counts, a line feed at the very end starts no further line. Carriage returns stay in the lines.
std::vector<std::string_view> SplitLines(std::string_view text);

// Removes trailing line feeds and carriage returns.
std::string StripTrailingNewlines(std::string text);

// The text with every byte sequence that is not valid UTF-8 (stray continuation bytes, overlong
// forms, surrogates, values above U+10FFFF, cut-off sequences) replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

// A string from outside (driver, firmware, sysfs, procfs, pci.ids, file names) as it may stand in
// text output and dialogs: valid UTF-8 as above, and every control character (C0, DEL and C1, tab
// and line breaks included) replaced by U+FFFD, so that no such string can start a row of its own,
// move a terminal's cursor or set its title. JSON output takes ToValidUtf8 and escapes on its own.
std::string ToDisplayText(std::string_view text);

}  // namespace zentra::platform
