#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zentra::platform {

// The assignments of an os-release file, key to unquoted value.
using OsReleaseFields = std::map<std::string, std::string>;

// Parses os-release text as os-release(5) defines it: one KEY=VALUE per line, '#' comments and
// blank lines ignored, values unquoted or in single or double quotes with the shell's backslash
// escapes ("\\\"", "\\\\", "\\`", "\\$" inside double quotes, any character outside quotes). A
// later assignment of a key replaces an earlier one; lines that are no assignment are skipped.
// Values are returned as valid UTF-8.
OsReleaseFields ParseOsRelease(std::string_view text);

// Reads <root>/etc/os-release, or <root>/usr/lib/os-release when the former cannot be read.
// Nothing when neither can.
std::optional<OsReleaseFields> ReadOsRelease(const std::string& root);

}  // namespace zentra::platform
