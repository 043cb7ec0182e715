#pragma once

#include <string>
#include <vector>

// The framework's own per-user settings: the recent-file list ("Recent File List", "File1" to
// "FileN") and the print-preview page count ("Settings"/"PreviewPages"). Loaded at start-up and
// saved at exit; nothing is written when nothing changed.
namespace zentra::app {

class StandardProfileSettings {
public:
    // Reads the list with room for `maxRecentFiles` entries, and the page count.
    void Load(int maxRecentFiles);
    // Writes what changed since Load; false when the store could not be written.
    bool Save() const;

    // Puts a file at the top of the list (once; the oldest drops out when the list is full).
    void AddRecentFile(const std::string& path);
    const std::vector<std::string>& RecentFiles() const { return m_files; }
    int PreviewPages() const { return m_previewPages; }
    void SetPreviewPages(int pages) { m_previewPages = pages; }

private:
    int m_maxRecentFiles = 0;
    std::vector<std::string> m_files;
    std::vector<std::string> m_loadedFiles;
    int m_previewPages = 0;
    int m_loadedPreviewPages = 0;
};

}  // namespace zentra::app
