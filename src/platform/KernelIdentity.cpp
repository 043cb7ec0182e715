/*
 * Fills the kernel's release and machine name from two files under /proc, then uses uname for
 * whatever is still empty.
 */
#include "platform/KernelIdentity.h"

#include "platform/SystemFiles.h"

#include <sys/utsname.h>

namespace zentra::platform {

KernelIdentity ReadKernelIdentity(const std::string& root) {
    KernelIdentity kernel;
    if (std::optional<std::string> release = ReadValueFile(UnderRoot(root, "/proc/sys/kernel/osrelease"))) {
        kernel.release = *release;
    }
    if (std::optional<std::string> machine = ReadValueFile(UnderRoot(root, "/proc/sys/kernel/arch"))) {
        kernel.machine = *machine;
    }
    // uname describes the kernel this process runs on, so it may fill gaps only when the root
    // resolves to "/". With another root, mixing in its values would describe two systems at once.
    if ((kernel.release.empty() || kernel.machine.empty()) && UnderRoot(root, "/") == "/") {
        struct utsname names {};
        if (::uname(&names) == 0) {
            if (kernel.release.empty()) {
                kernel.release = ToValidUtf8(names.release);
            }
            if (kernel.machine.empty()) {
                kernel.machine = ToValidUtf8(names.machine);
            }
        }
    }
    return kernel;
}

}  // namespace zentra::platform
