/*
 * Turns os-release text into a map from key to value. ParseOsRelease cuts the text into lines,
 * checks the shape of each assignment and hands what follows the '=' to UnquoteValue, a small
 * state machine over quotes and escapes; the result goes through ToValidUtf8 before it is stored.
 * ReadOsRelease feeds the parser from the first candidate path that can be read. No state outlives
 * a call.
 */
#include "platform/OsRelease.h"

#include "platform/SystemFiles.h"

namespace zentra::platform {
namespace {

bool IsKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The value part of one line, with quotes removed and escapes resolved.
std::string UnquoteValue(std::string_view raw) {
    enum class State { Plain, Single, Double };
    State state = State::Plain;
    std::string value;
    std::size_t plainEnd = 0;  // length of value up to its last character that was not trailing blank
    std::size_t first = 0;
    while (first < raw.size() && IsBlank(raw[first])) {
        ++first;
    }
    for (std::size_t i = first; i < raw.size(); ++i) {
        const char c = raw[i];
        switch (state) {
        case State::Plain:
            if (c == '\'') {
                state = State::Single;
            } else if (c == '"') {
                state = State::Double;
            } else if (c == '\\') {
                // The escaped character is taken literally and plainEnd moves past it, so an
                // escaped blank at the end survives the final cut.
                if (i + 1 < raw.size()) {
                    value += raw[++i];
                }
            } else {
                value += c;
                // The continue goes to the for loop and so skips the plainEnd update: for "foo bar
                // " plainEnd ends at 7, which keeps the inner blank and cuts the two at the end.
                if (IsBlank(c)) {
                    continue;  // trailing blanks outside quotes are dropped below
                }
            }
            plainEnd = value.size();
            break;
        case State::Single:
            if (c == '\'') {
                state = State::Plain;
            } else {
                value += c;
            }
            plainEnd = value.size();
            break;
        case State::Double:
            if (c == '"') {
                state = State::Plain;
            } else if (c == '\\' && i + 1 < raw.size()) {
                const char next = raw[i + 1];
                if (next == '"' || next == '\\' || next == '`' || next == '$') {
                    value += next;
                    ++i;
                } else {
                    // Before other characters the backslash stays, and the next round handles the
                    // character after it.
                    value += c;
                }
            } else {
                value += c;
            }
            plainEnd = value.size();
            break;
        }
    }
    value.resize(plainEnd);
    return value;
}

}  // namespace

OsReleaseFields ParseOsRelease(std::string_view text) {
    OsReleaseFields fields;
    for (const std::string_view line : SplitLines(text)) {
        std::size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        if (pos == line.size() || line[pos] == '#') {
            continue;
        }
        const std::size_t keyStart = pos;
        while (pos < line.size() && IsKeyCharacter(line[pos])) {
            ++pos;
        }
        const std::string_view key = line.substr(keyStart, pos - keyStart);
        // No blank may stand between key and '=': "ID =x" stops at the blank and is skipped.
        if (key.empty() || pos == line.size() || line[pos] != '=') {
            continue;
        }
        fields[std::string(key)] = ToValidUtf8(UnquoteValue(line.substr(pos + 1)));
    }
    return fields;
}

std::optional<OsReleaseFields> ReadOsRelease(const std::string& root) {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        // A file that can be read ends the search, even if it yields no fields.
        if (std::optional<std::string> text = ReadSystemFile(UnderRoot(root, path))) {
            return ParseOsRelease(*text);
        }
    }
    return std::nullopt;
}

}  // namespace zentra::platform
