/*
 * Gives harnesses real files on disk: one scratch folder per process, with helpers that return
 * false on failure, except removal, which ignores errors.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zentra::fuzz {

const std::string& ScratchFolder() {
    // Kept for the life of the process (never destroyed), so the exit handler can still use it.
    static const std::string* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        // An unset, empty or relative TMPDIR falls back to /tmp; mkdtemp then replaces the X's in
        // place.
        auto* path = new std::string(std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                                     "/zc-fuzz-XXXXXX");
        if (mkdtemp(path->data()) == nullptr) {
            std::perror("zc-fuzz: cannot make a scratch folder");
            std::abort();
        }
        // Runs on exit but not on abort, so a failed ZC_FUZZ_CHECK leaves the folder behind.
        std::atexit([] { RemoveTree(ScratchFolder()); });
        return path;
    }();
    return *folder;
}

bool MakeFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories also returns false when the folders already exist, so only ec tells
    // failure.
    return !ec;
}

bool WriteFile(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace zentra::fuzz
