#include "app/SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/string.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentra::app {
namespace {

constexpr char kVendorFolder[] = "Norrik";
constexpr char kFileName[] = "ZentraChecker.conf";

std::string ConfigHome() {
    // XDG base directories: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config";
    }
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return std::string(pw->pw_dir) + "/.config";
    }
    return {};
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The file's bytes; empty when it is missing, is not a regular file or cannot be read.
std::string ReadFileBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[4096];
        while (true) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                bytes.clear();
                break;
            }
            if (n == 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return bytes;
}

// Keeps the lines that are UTF-8 text; a damaged line (binary bytes, NUL) is dropped so that the
// rest of the file still counts.
wxString DecodeText(const std::string& bytes) {
    wxString text;
    // A byte-order mark that some editors put at the start is not part of the first line.
    std::size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.find('\0') != std::string::npos) {
            continue;
        }
        const wxString decoded = wxString::FromUTF8(line.data(), line.size());
        if (decoded.empty() && !line.empty()) {
            continue;  // not valid UTF-8
        }
        text += decoded;
        text += '\n';
    }
    return text;
}

// The whole store, parsed. Syntax errors of single lines are skipped quietly by the parser; the
// log stays silent because a damaged settings file is not the user's business at start-up.
std::unique_ptr<wxFileConfig> LoadConfig(const std::string& path) {
    wxLogNull quiet;
    wxStringInputStream stream(DecodeText(ReadFileBytes(path)));
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

wxString Key(const std::string& section, const std::string& name) {
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(name);
}

// Creates each missing folder of `folder` (mode 0700); false when one cannot be made or a part of
// the path is not a folder.
bool MakeFolders(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    std::size_t pos = 1;
    while (true) {
        const std::size_t slash = folder.find('/', pos);
        const std::string part = folder.substr(0, slash);
        struct stat st {};
        if (stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                return false;
            }
        } else if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        pos = slash + 1;
    }
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the file through a temporary file in the same folder and an atomic rename.
bool ReplaceFile(const std::string& path, const std::string& data) {
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) {
        return false;
    }
    std::string tempName = path + ".XXXXXX";
    const int fd = mkstemp(tempName.data());  // created with mode 0600
    if (fd < 0) {
        return false;
    }
    struct stat old {};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        (void)fchmod(fd, old.st_mode & 07777);  // an existing file keeps its permissions
    }
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(tempName.c_str(), path.c_str()) == 0) {
        return true;
    }
    unlink(tempName.c_str());
    return false;
}

template <typename Edit>
bool EditStore(Edit&& edit) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return false;
    }
    std::unique_ptr<wxFileConfig> config = LoadConfig(path);
    edit(*config);
    wxStringOutputStream out(nullptr, wxConvUTF8);
    {
        wxLogNull quiet;
        if (!config->Save(out, wxConvUTF8)) {
            return false;
        }
    }
    const wxString& text = out.GetString();
    return ReplaceFile(path, text.utf8_string());
}

}  // namespace

std::string SettingsFilePath() {
    const std::string home = ConfigHome();
    if (home.empty()) {
        return {};
    }
    return home + "/" + kVendorFolder + "/" + kFileName;
}

std::optional<std::string> ReadProfileString(const std::string& section, const std::string& name) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return std::nullopt;
    }
    std::unique_ptr<wxFileConfig> config = LoadConfig(path);
    wxString value;
    if (!config->Read(Key(section, name), &value)) {
        return std::nullopt;
    }
    return value.utf8_string();
}

std::optional<int> ParseProfileInt(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const auto last = text.find_last_not_of(" \t\r");
    const std::string trimmed = text.substr(first, last - first + 1);
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || end == trimmed.c_str() || *end != '\0' || value < INT_MIN ||
        value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int GetProfileInt(const std::string& section, const std::string& name, int defaultValue) {
    const std::optional<std::string> text = ReadProfileString(section, name);
    if (!text) {
        return defaultValue;
    }
    return ParseProfileInt(*text).value_or(defaultValue);
}

std::string GetProfileString(const std::string& section, const std::string& name,
                             const std::string& defaultValue) {
    return ReadProfileString(section, name).value_or(defaultValue);
}

bool WriteProfileInt(const std::string& section, const std::string& name, int value) {
    return WriteProfileString(section, name, std::to_string(value));
}

bool WriteProfileString(const std::string& section, const std::string& name,
                        const std::string& value) {
    return EditStore([&](wxFileConfig& config) {
        config.Write(Key(section, name), wxString::FromUTF8(value));
    });
}

bool WriteProfileSection(const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    return EditStore([&](wxFileConfig& config) {
        config.DeleteGroup("/" + wxString::FromUTF8(section));
        for (const auto& [name, value] : values) {
            config.Write(Key(section, name), wxString::FromUTF8(value));
        }
    });
}

}  // namespace zentra::app
