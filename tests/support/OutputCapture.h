#pragma once

// Standard output and standard error of this process sent into files for a while: a test runs the
// program's entry point in a child and reads back exactly what it printed on each.
#include <string>

namespace zentra::test {

class OutputCapture {
public:
    // Either path may be empty: that stream is left as it is.
    OutputCapture(const std::string& outPath, const std::string& errPath);
    ~OutputCapture();  // flushes and puts the streams back
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

private:
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace zentra::test
