#pragma once

#include "framework/StandardProfileSettings.h"

#include <wx/app.h>

#include <memory>
#include <string>

class wxCmdLineParser;

namespace zentra::app {
class CSingleDocTemplate;
}

// The application object: prepares the settings, greets the user in normal mode and runs the
// information dialog; "描画テスト" goes on to the drawing-test frame, "アプリケーション終了" ends
// the program. Afterwards it answers the About command.
class CZentraCheckerApp : public wxApp {
public:
    CZentraCheckerApp();
    ~CZentraCheckerApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;

    // The document file named on the command line, as the bytes it was given (set before OnInit;
    // the toolkit's own decoding of the arguments drops a name that is not UTF-8).
    void SetCommandLineFile(const std::string& file) { m_commandLineFile = file; }

    // About (57664): runs the About dialog modally.
    void OnAppAbout();

    // Saves the recent-file list and the other standard settings (at exit, whichever way).
    void SaveStdProfileSettings();
    // The exit status when start-up ended the program (0 when the user chose to quit).
    int GetStartupExitStatus() const { return m_startupExitStatus; }

    int m_nDebugMode = 0;  // 0 normal mode, otherwise debug (advanced) mode; read once at start-up

protected:
    // The start-up sequence; false ends the program before the message loop.
    bool InitInstance();

private:
    bool CreateDocumentTemplateAndFrame(int resourceId);
    void OnAboutCommand(wxCommandEvent& event);
    // New (57600): the template's new-document sequence on the existing document and view.
    void OnFileNew(wxCommandEvent& event);

    zentra::app::StandardProfileSettings m_profile;
    std::string m_commandLineFile;
    // The drawing test's document template (owns the document; the frame while it exists).
    std::unique_ptr<zentra::app::CSingleDocTemplate> m_pDocTemplate;
    int m_startupExitStatus = 0;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(CZentraCheckerApp);
