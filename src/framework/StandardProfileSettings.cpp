/*
 * Holds the recent-file list and preview page count in memory between reading the profile store
 * and writing it back. Load keeps a second copy of both, which Save compares against to choose
 * what to write. Until Load sets the capacity, AddRecentFile does nothing.
 */
#include "framework/StandardProfileSettings.h"

#include "framework/SettingsStore.h"

#include <algorithm>

namespace zentra::app {
namespace {

constexpr char kRecentSection[] = "Recent File List";
constexpr char kSettingsSection[] = "Settings";
constexpr char kPreviewPages[] = "PreviewPages";

std::string EntryName(int number) {
    return "File" + std::to_string(number);
}

}  // namespace

void StandardProfileSettings::Load(int maxRecentFiles) {
    m_maxRecentFiles = std::max(0, maxRecentFiles);
    m_files.clear();
    // Absent or empty entries are skipped, so File1 and File3 without File2 load as two adjacent
    // files.
    for (int i = 1; i <= m_maxRecentFiles; ++i) {
        const std::string path = GetProfileString(kRecentSection, EntryName(i), "");
        if (!path.empty()) {
            m_files.push_back(path);
        }
    }
    m_loadedFiles = m_files;
    m_previewPages = GetProfileInt(kSettingsSection, kPreviewPages, 0);
    m_loadedPreviewPages = m_previewPages;
}

bool StandardProfileSettings::Save() const {
    bool ok = true;
    if (m_files != m_loadedFiles) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            entries.emplace_back(EntryName(static_cast<int>(i) + 1), m_files[i]);
        }
        ok = WriteProfileSection(kRecentSection, entries) && ok;
    }
    if (m_previewPages != 0 && m_previewPages != m_loadedPreviewPages) {
        // The call stands before `&& ok` so that it still runs when the list write failed.
        ok = WriteProfileInt(kSettingsSection, kPreviewPages, m_previewPages) && ok;
    }
    return ok;
}

void StandardProfileSettings::AddRecentFile(const std::string& path) {
    if (path.empty() || m_maxRecentFiles == 0) {
        return;
    }
    // Removing the path first keeps it unique: with room for 3, adding B to A, B, C gives B, A, C
    // and drops nothing.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > static_cast<std::size_t>(m_maxRecentFiles)) {
        m_files.resize(static_cast<std::size_t>(m_maxRecentFiles));
    }
}

}  // namespace zentra::app
