#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The per-user profile store: $XDG_CONFIG_HOME/Norrik/ZentraChecker.conf (default
// ~/.config/Norrik/ZentraChecker.conf), an INI-style file read and written with wxFileConfig.
//
// Every read reads the file afresh, so a value changed in the file while the program runs is seen
// at the next read (the file is parsed again only when its bytes changed). Every write reads the
// file, changes the one value and writes the whole file to a temporary file in the same folder that
// is then renamed over the old one: a failed write never leaves a truncated file behind, and other
// values (and lines that are not ours) are kept. A settings file that is a symbolic link is written
// through it: the file it leads to is replaced that way, and the link stays. Writes of all
// instances of the program are serialised by an exclusive lock on ZentraChecker.conf.lock beside
// the file, so two instances writing at once do not lose each other's values; reads take no lock.
//
// Lines that are not valid UTF-8 text cannot be read as values but are written back as the bytes
// they were (lines with NUL bytes, a crash's zero fill, are dropped); a file that cannot be read at
// all (permissions, a folder in its place, larger than 1 MiB) counts as empty, so the defaults
// apply. A write fails, leaving the file as it is, when the existing file cannot be read or its
// mode does not let this process write it (a read-only file, for root too). A new file and a new
// folder are readable by the user alone.
namespace zentra::app {

// The file the store reads and writes, built from the environment at each call.
std::string SettingsFilePath();

// The value of `name` in `section` as text, or nothing when the file, section or value is absent.
std::optional<std::string> ReadProfileString(const std::string& section, const std::string& name);

// The value as a 32-bit signed integer (decimal, optional sign, surrounding blanks allowed);
// `defaultValue` when it is absent or is not such a number.
int GetProfileInt(const std::string& section, const std::string& name, int defaultValue);
std::string GetProfileString(const std::string& section, const std::string& name,
                             const std::string& defaultValue);

// Write one value, creating section and value (and the file and its folder) as needed.
// False when the store could not be written; the file then stays as it was.
bool WriteProfileInt(const std::string& section, const std::string& name, int value);
bool WriteProfileString(const std::string& section, const std::string& name,
                        const std::string& value);

// Replace a whole section by these name/value pairs in one write (empty list: remove the section).
bool WriteProfileSection(const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& values);

// Parses a stored integer the way GetProfileInt does; nothing when the text is not one.
std::optional<int> ParseProfileInt(const std::string& text);

}  // namespace zentra::app
