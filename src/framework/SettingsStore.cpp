#include "framework/SettingsStore.h"

#include "platform/DebugOutput.h"
#include "platform/SystemFiles.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zentra::app {
namespace {

constexpr char kVendorFolder[] = "Norrik";
constexpr char kFileName[] = "ZentraChecker.conf";
// Lock file beside the settings file; see StoreLock.
constexpr char kLockSuffix[] = ".lock";
// A settings file is a few hundred bytes (four recent paths of at most a few KB). A file beyond this
// size is not ours (or is damaged): it is neither read (no unbounded memory or time at start-up)
// nor replaced, and the defaults apply.
constexpr std::size_t kMaxFileBytes = 1024u * 1024;
// Links followed at most to the file a write replaces (as the kernel's own limit on a path).
constexpr int kMaxLinks = 40;
// A line that is not UTF-8 text stands in the parsed file as a comment of this form with its
// number; a write puts the line's own bytes back in its place.
constexpr char kRawLineMark[] = ";\xEE\x80\x80 raw line ";  // U+E000, a private-use character
// How long a write waits for another instance that is writing the store.
constexpr std::chrono::seconds kLockWait{10};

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

// The settings file as found on disk. `Absent` only when there is no file (ENOENT): anything else
// that keeps it from being read (permissions, a folder or a pipe in its place, an I/O error, an
// oversized file) is `Unreadable`, so that a write never replaces a file it could not read.
struct StoredFile {
    enum Status { Absent, Read, Unreadable } status = Absent;
    std::string bytes;
};

StoredFile ReadStoredFile(const std::string& path) {
    // O_NONBLOCK: opening a named pipe put in place of the file must not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {errno == ENOENT ? StoredFile::Absent : StoredFile::Unreadable, {}};
    }
    StoredFile file{StoredFile::Unreadable, {}};
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    static std::atomic<bool> toldTooLarge{false};
    if (regular && static_cast<std::size_t>(st.st_size) > kMaxFileBytes && !toldTooLarge.exchange(true)) {
        platform::DebugOutput("Settings file " + path + " is larger than " + std::to_string(kMaxFileBytes) +
                              " bytes: not read and left as it is; the defaults apply.\n");
    }
    if (regular && static_cast<std::size_t>(st.st_size) <= kMaxFileBytes) {
        std::string bytes;
        char buffer[65536];
        while (true) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                if (n == 0) {
                    file = {StoredFile::Read, std::move(bytes)};
                }
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > kMaxFileBytes) {
                break;  // grew while being read
            }
        }
    }
    close(fd);
    return file;
}

// The file as text for the parser. A line with a NUL (a crash's zero fill) is dropped; a line that
// is not UTF-8 (a comment in a legacy encoding, a path in Latin-1) cannot be read as a value, but
// stands in as a comment marked with its number, its bytes kept in `rawLines` for the next write.
wxString DecodeText(const std::string& bytes, std::vector<std::string>* rawLines = nullptr) {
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
        // Not valid UTF-8. The toolkit's own decoder is lenient: it would accept overlong forms and
        // codes beyond U+10FFFF, and then fail an assertion when the text is encoded again.
        if (platform::ToValidUtf8(line) != line) {
            if (rawLines != nullptr) {
                text += wxString::FromUTF8(kRawLineMark + std::to_string(rawLines->size()));
                text += '\n';
                rawLines->push_back(line);
            }
            continue;
        }
        text += wxString::FromUTF8(line.data(), line.size());
        text += '\n';
    }
    return text;
}

// wxFileConfig checks its own bookkeeping with assertions that some damaged files trip (a value
// without a name such as "=1", the same section header twice). In release builds of wxWidgets these
// checks are compiled out and the parser carries on; Debian's build keeps them, and an assertion in
// a GUI program opens a modal report that stops start-up. While the store parses a file, the
// parser's assertions on this thread are passed over and the file is read as the release build
// reads it (a value without a name is kept as a line but can never be asked for; the sections of a
// repeated header are one section). Assertions elsewhere go to the handler that was there before.
std::mutex g_parseMutex;
std::atomic<wxAssertHandler_t> g_previousAssertHandler{nullptr};
std::atomic<std::thread::id> g_parsingThread{};

void PassOverParserAssertion(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg) {
    if (std::this_thread::get_id() == g_parsingThread.load()) {
        return;
    }
    if (const wxAssertHandler_t previous = g_previousAssertHandler.load()) {
        previous(file, line, func, cond, msg);
    }
}

// The whole store, parsed. Syntax errors of single lines are skipped quietly by the parser; the
// log stays silent because a damaged settings file is not the user's business at start-up.
std::unique_ptr<wxFileConfig> ParseConfig(const std::string& bytes, std::vector<std::string>* rawLines = nullptr);

// The last file the reads parsed, with its bytes: every read reads the file again (a value changed
// while the program runs is seen at the next read), but parses it only when its bytes changed, so
// the many reads of one start do not each parse it.
struct ParsedFile {
    std::mutex mutex;
    std::string bytes;
    std::unique_ptr<wxFileConfig> config;
};

ParsedFile& LastParsedFile() {
    static ParsedFile* const parsed = new ParsedFile;  // never destroyed: reads may come late in the exit
    return *parsed;
}

void ForgetParsedFile() {
    ParsedFile& parsed = LastParsedFile();
    const std::lock_guard<std::mutex> lock(parsed.mutex);
    parsed.config.reset();
    parsed.bytes.clear();
}

std::unique_ptr<wxFileConfig> ParseConfig(const std::string& bytes, std::vector<std::string>* rawLines) {
    wxLogNull quiet;
    wxStringInputStream stream(DecodeText(bytes, rawLines));
    std::unique_ptr<wxFileConfig> config;
    {
        const std::lock_guard<std::mutex> lock(g_parseMutex);
        g_previousAssertHandler = wxSetAssertHandler(PassOverParserAssertion);
        g_parsingThread = std::this_thread::get_id();
        config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
        g_parsingThread = std::thread::id();
        wxSetAssertHandler(g_previousAssertHandler.load());
    }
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

// Whether the existing file's mode lets this process write it: a file made read-only is left as
// it is, although the folder would allow replacing it. Decided by the mode bits that apply to this
// process (owner, group or others), not by whether an open for writing succeeds, which for root it
// always does.
bool MayChangeExistingFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return false;
    }
    if (st.st_uid == geteuid()) {
        return (st.st_mode & S_IWUSR) != 0;
    }
    bool inGroup = st.st_gid == getegid();
    gid_t groups[NGROUPS_MAX];
    const int count = getgroups(NGROUPS_MAX, groups);
    for (int i = 0; i < count && !inGroup; ++i) {
        inGroup = groups[i] == st.st_gid;
    }
    return (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

// The file a write replaces: `path` itself, or where its symbolic links lead (a dotfile manager's
// link to its repository), so that the link stays a link and its target gets the new contents.
// A link that leads nowhere gets its target created.
std::string LinkTarget(const std::string& path) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return {};
        }
        target.resize(static_cast<std::size_t>(length));
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return {};  // a loop of links
}

// The saved text with each marked line's own bytes back in its place.
std::string WithRawLines(const std::string& text, const std::vector<std::string>& rawLines) {
    if (rawLines.empty()) {
        return text;
    }
    const std::string mark = kRawLineMark;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        std::size_t index = rawLines.size();
        if (line.rfind(mark, 0) == 0) {
            const std::optional<int> number = ParseProfileInt(line.substr(mark.size()));
            if (number && *number >= 0) {
                index = static_cast<std::size_t>(*number);
            }
        }
        out += index < rawLines.size() ? rawLines[index] : line;
        if (end < text.size()) {
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

// Writes the file through a temporary file in the same folder and an atomic rename: a reader sees
// the old file or the new one, whole, and a write that fails half-way (disk full, file size limit)
// leaves the old file untouched.
bool ReplaceFile(const std::string& path, const std::string& data) {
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

// Exclusive lock that serialises the writes of all instances of the program (and all threads of
// one) on one store, so that each write reads the file, changes its value and renames the new file
// into place before the next write reads it; without it, two instances writing at the same time
// would each rename a file that lacks the other's value.
//
// The lock is taken on a separate file beside the settings file (ZentraChecker.conf.lock, mode
// 0600, left in place), not on the settings file itself: every write replaces the settings file by
// rename, so a lock held on it would be a lock on an inode that is no longer the file. flock()
// rather than fcntl() record locks: an fcntl lock belongs to the process, so it would not keep two
// threads of one process apart and would be dropped when any descriptor of the file is closed.
// Readers take no lock: the rename replaces the file atomically. The wait is bounded so that an
// instance stopped while holding the lock cannot freeze the program; the write then fails.
class StoreLock {
public:
    explicit StoreLock(const std::string& lockPath) {
        m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
        if (m_fd < 0) {
            // A lock file that is not writable (made by another user, say) can still be locked.
            m_fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        }
        if (m_fd < 0) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        auto pause = std::chrono::microseconds(100);
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline) {
                close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(5000));
        }
    }
    ~StoreLock() {
        if (m_fd >= 0) {
            close(m_fd);  // releases the lock
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// One write: under the lock, read the file as it is now, apply `edit`, write the whole file back.
// Fails (and changes nothing) when the file exists but cannot be read or may not be changed: writing
// then would replace values it never saw.
template <typename Edit>
bool EditStore(Edit&& edit) {
    const std::string path = SettingsFilePath();
    if (path.empty() || !MakeFolders(FolderOf(path))) {
        return false;
    }
    const StoreLock lock(path + kLockSuffix);
    if (!lock.Held()) {
        return false;
    }
    const std::string target = LinkTarget(path);
    if (target.empty()) {
        return false;
    }
    const StoredFile current = ReadStoredFile(target);
    if (current.status == StoredFile::Unreadable ||
        (current.status == StoredFile::Read && !MayChangeExistingFile(target))) {
        return false;
    }
    std::vector<std::string> rawLines;
    std::unique_ptr<wxFileConfig> config = ParseConfig(current.bytes, &rawLines);
    edit(*config);
    wxStringOutputStream out(nullptr, wxConvUTF8);
    {
        wxLogNull quiet;
        if (!config->Save(out, wxConvUTF8)) {
            return false;
        }
    }
    const wxString& text = out.GetString();
    if (!ReplaceFile(target, WithRawLines(text.utf8_string(), rawLines))) {
        return false;
    }
    ForgetParsedFile();
    return true;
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
    StoredFile file = ReadStoredFile(path);  // unreadable: as if empty, the defaults apply
    ParsedFile& parsed = LastParsedFile();
    const std::lock_guard<std::mutex> lock(parsed.mutex);
    if (!parsed.config || parsed.bytes != file.bytes) {
        parsed.config = ParseConfig(file.bytes);
        parsed.bytes = std::move(file.bytes);
    }
    wxString value;
    if (!parsed.config->Read(Key(section, name), &value)) {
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
