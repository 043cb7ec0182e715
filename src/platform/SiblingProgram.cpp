/*
 * Finds a companion program by trying a fixed order of paths and returning the first that is an
 * executable file. FindSiblingProgram supplies the running program's own folder to
 * FindSiblingProgramFrom, which builds the candidates and tests each with IsExecutableFile. An
 * empty string means failure throughout.
 */
#include "platform/SiblingProgram.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace zentra::platform {

std::string OwnExecutableDirectory() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return {};
    }
    const std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    // The regular-file test is needed because X_OK on a directory means permission to search it.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string FindSiblingProgramFrom(const std::string& ownDirectory, const std::string& name,
                                   const std::vector<std::string>& moreCandidates) {
    std::vector<std::string> candidates;
    if (!ownDirectory.empty()) {
        candidates.push_back(ownDirectory + "/" + name);
        candidates.push_back(ownDirectory + "/../libexec/zentra-checker/" + name);
    }
    candidates.insert(candidates.end(), moreCandidates.begin(), moreCandidates.end());
    for (const std::string& candidate : candidates) {
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

std::string FindSiblingProgram(const std::string& name, const std::vector<std::string>& moreCandidates) {
    return FindSiblingProgramFrom(OwnExecutableDirectory(), name, moreCandidates);
}

}  // namespace zentra::platform
