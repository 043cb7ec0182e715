#pragma once

#include "platform/KernelIdentity.h"
#include "platform/OsRelease.h"

#include <optional>
#include <string>

namespace zentra::check {

// How the report names a Linux system.
struct OsIdentity {
    std::string name;    // PRETTY_NAME of os-release
    std::string detail;  // kernel release, machine and word size: "6.1.0-18-amd64 x86_64 64-bit"
    unsigned major = 0;  // the kernel's version numbers ("6.1.0-18-amd64" -> 6, 1)
    unsigned minor = 0;
};

// Name: PRETTY_NAME; without one NAME and VERSION ("Linux" when NAME is missing, as os-release(5)
// defaults it); "Linux" without any os-release file. Detail: the kernel's release and machine and
// "64-bit"/"32-bit" from the machine name (left out when the machine is unknown).
OsIdentity DescribeLinuxSystem(const std::optional<platform::OsReleaseFields>& osRelease,
                               const platform::KernelIdentity& kernel);

}  // namespace zentra::check
