#pragma once

#include <string>

namespace zentra::platform {

// The running kernel: release ("6.1.0-18-amd64") and machine ("x86_64"), as uname(2) gives them.
struct KernelIdentity {
    std::string release;
    std::string machine;
};

// Reads <root>/proc/sys/kernel/osrelease and <root>/proc/sys/kernel/arch. On the live system (root
// "/") a value whose file is missing (kernels without the arch file) comes from uname(2). A value
// that cannot be learned stays empty.
KernelIdentity ReadKernelIdentity(const std::string& root);

}  // namespace zentra::platform
