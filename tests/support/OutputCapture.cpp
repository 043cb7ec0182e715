/*
 * Swaps descriptors 1 and 2 for files and later puts them back, working below stdio so that output
 * written straight to a descriptor is caught too.
 */
#include "support/OutputCapture.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace zentra::test {
namespace {

// Points `fd` at a new file; answers the saved original, or -1.
int Redirect(int fd, const std::string& path) {
    if (path.empty()) {
        return -1;
    }
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        return -1;
    }
    const int saved = dup(fd);
    dup2(file, fd);
    close(file);
    return saved;
}

void Restore(int fd, int saved) {
    if (saved >= 0) {
        dup2(saved, fd);
        close(saved);
    }
}

}  // namespace

OutputCapture::OutputCapture(const std::string& outPath, const std::string& errPath) {
    // Text still buffered from before the capture would otherwise end up in the capture file.
    std::fflush(nullptr);
    m_savedOut = Redirect(1, outPath);
    m_savedErr = Redirect(2, errPath);
}

OutputCapture::~OutputCapture() {
    // Has to precede the restoring, or text still buffered would go to the original stream instead
    // of the file.
    std::fflush(nullptr);
    Restore(1, m_savedOut);
    Restore(2, m_savedErr);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zentra::test
