/*
 * Builds the report's name and detail line for a Linux system from os-release fields and the
 * kernel's identity. The name falls back step by step through the fields, while the detail and
 * version numbers come from the kernel alone and so do not depend on os-release.
 */
#include "check/LinuxOsNames.h"

#include <charconv>
#include <string_view>

namespace zentra::check {
namespace {

// A missing file, a missing key and an empty value all come back as an empty string, so callers
// need just one test.
std::string Field(const std::optional<platform::OsReleaseFields>& fields, const char* key) {
    if (!fields) {
        return {};
    }
    const auto it = fields->find(key);
    return it != fields->end() ? it->second : std::string();
}

// 64-bit machines name their word size ("x86_64", "aarch64", "ppc64le", "riscv64", "loongarch64",
// "mips64", "sparc64"), except IBM Z ("s390x").
std::string WordSize(const std::string& machine) {
    if (machine.empty()) {
        return {};
    }
    return machine.find("64") != std::string::npos || machine == "s390x" ? "64-bit" : "32-bit";
}

// Leading "major.minor" of a kernel release; a part that is not a number stays 0.
void ParseKernelVersion(std::string_view release, unsigned& major, unsigned& minor) {
    major = 0;
    minor = 0;
    const char* end = release.data() + release.size();
    // from_chars stops at the first character that is not a digit, so "6.1.0-18" gives 6 and
    // leaves r.ptr on the dot, from which 1 is read next. A number too large for unsigned counts
    // as an error and becomes 0.
    auto r = std::from_chars(release.data(), end, major);
    if (r.ec != std::errc()) {
        major = 0;
        return;
    }
    if (r.ptr != end && *r.ptr == '.') {
        if (std::from_chars(r.ptr + 1, end, minor).ec != std::errc()) {
            minor = 0;
        }
    }
}

}  // namespace

OsIdentity DescribeLinuxSystem(const std::optional<platform::OsReleaseFields>& osRelease,
                               const platform::KernelIdentity& kernel) {
    OsIdentity os;
    os.name = Field(osRelease, "PRETTY_NAME");
    if (os.name.empty()) {
        os.name = Field(osRelease, "NAME");
        if (os.name.empty()) {
            os.name = "Linux";
        }
        // VERSION also follows the default name: without NAME, a VERSION of "12" gives "Linux 12".
        const std::string version = Field(osRelease, "VERSION");
        if (!version.empty()) {
            os.name += " " + version;
        }
    }
    for (const std::string& part : {kernel.release, kernel.machine, WordSize(kernel.machine)}) {
        if (part.empty()) {
            continue;
        }
        if (!os.detail.empty()) {
            os.detail += ' ';
        }
        os.detail += part;
    }
    ParseKernelVersion(kernel.release, os.major, os.minor);
    return os;
}

}  // namespace zentra::check
