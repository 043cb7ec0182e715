#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The per-user profile store: $XDG_CONFIG_HOME/Norrik/ZentraChecker.conf (default
// ~/.config/Norrik/ZentraChecker.conf), an INI-style file read and written with wxFileConfig.
//
// Every read opens the file afresh, so a value changed in the file while the program runs is seen
// at the next read. Every write reads the file, changes the one value and writes the whole file to a
// temporary file in the same folder that is then renamed over the old one: a failed write never
// leaves a truncated file behind, and other values (and lines that are not ours) are kept. Writes of
// all instances of the program are serialised by an exclusive lock on ZentraChecker.conf.lock beside
// the file, so two instances writing at once do not lose each other's values; reads take no lock.
//
// Lines that are not valid UTF-8 text are dropped when reading; a file that cannot be read at all
// (permissions, a folder in its place, larger than any settings file) counts as empty, so the
// defaults apply. A write fails, leaving the file as it is, when the existing file cannot be read or
// may not be changed (a read-only file). A new file and a new folder are readable by the user alone.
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
