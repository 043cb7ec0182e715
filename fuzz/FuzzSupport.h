#pragma once

// Shared pieces of the fuzz harnesses: a check that ends the run as a crash, an independent UTF-8
// validator to check the parsers' output against, the splitting of one input into several files,
// and a private scratch folder for harnesses that must give a reader real files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// A broken promise of the code under test: report it and abort, which libFuzzer records as a crash
// together with the input that caused it.
#define ZC_FUZZ_CHECK(condition)                                                              \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

namespace zentra::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// True when the text is well-formed UTF-8: decodes each sequence to its code point and rejects
// overlong forms, surrogates and values above U+10FFFF by value (not by the byte table the
// project's ToValidUtf8 uses, so that one checks the other).
inline bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The input cut at every occurrence of `separator` (a byte that real files of the kind never hold).
inline std::vector<std::string> SplitOn(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A folder of this process alone under $TMPDIR (or /tmp), made on first use and removed when the
// process exits normally.
const std::string& ScratchFolder();

// Makes every missing folder of `path`; false when that fails.
bool MakeFolders(const std::string& path);

// Writes `content` to `path`, replacing the file; false when that fails.
bool WriteFile(const std::string& path, std::string_view content);

// Removes `path` and everything below it (nothing when it does not exist).
void RemoveTree(const std::string& path);

}  // namespace zentra::fuzz
