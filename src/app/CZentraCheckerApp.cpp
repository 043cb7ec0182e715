#include "app/CZentraCheckerApp.h"

#include "app/C3DModelDoc.h"
#include "app/CMainFrame.h"
#include "app/CommandLine.h"
#include "check/CAboutDlg.h"
#include "check/CZentraCheckerDlg.h"
#include "framework/CZentraChekerUtility.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBoxLines.h"
#include "framework/ResourceIds.h"
#include "framework/Resources.h"
#include "framework/SettingsStore.h"
#include "framework/WindowIdentity.h"
#include "platform/SystemFiles.h"
#include "view/C3DModelView.h"

#include <wx/cmdline.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

namespace {

constexpr int kRecentFileCount = 4;

constexpr char kGreeting[] =
    "Zentra の動作チェックを行います。\n"
    "インフォメーション確認後、描画テストが正常に描画されていることを確認して下さい。\n\n"
    "Zentra 動作チェックツールは、Zentraを実行するパソコンのハード的なスペックを検証するもので"
    "す。\n"
    "他社のソフトウェアや、ドライバー等の影響により、動作が正常にできない場合があるなど、"
    "１００％の動作保障を確認するものではありません。";

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CZentraCheckerApp);

wxBEGIN_EVENT_TABLE(CZentraCheckerApp, wxApp)
    EVT_MENU(zentra::res::ID_APP_ABOUT, CZentraCheckerApp::OnAboutCommand)
    EVT_MENU(zentra::res::ID_FILE_NEW, CZentraCheckerApp::OnFileNew)
wxEND_EVENT_TABLE()

CZentraCheckerApp::CZentraCheckerApp() {
    SetAppName(zentra::res::kAppName);
}

CZentraCheckerApp::~CZentraCheckerApp() = default;

void CZentraCheckerApp::OnInitCmdLine(wxCmdLineParser& parser) {
    zentra::app::DescribeCommandLine(parser);
}

bool CZentraCheckerApp::OnInit() {
    // The framework's standard command-line parsing (options declared in OnInitCmdLine).
    if (!wxApp::OnInit()) {
        m_startupExitStatus = 2;
        return false;
    }
    return InitInstance();
}

bool CZentraCheckerApp::InitInstance() {
    wxInitAllImageHandlers();

    // The per-user settings live under the vendor's folder, in the application's file
    // (SettingsStore: $XDG_CONFIG_HOME/Norrik/ZentraChecker.conf).
    SetVendorName("Norrik");

    // The framework's standard settings, with a recent-file list of four entries.
    m_profile.Load(kRecentFileCount);

    // The debug (advanced) mode, read once; fixed for the rest of the run.
    m_nDebugMode = CZentraChekerUtility::ReadDebugModeSetting();
    CZentraChekerUtility::SetDebugMode(m_nDebugMode);

    // Every window, the toolkit's native message boxes included, with the program's class and icon.
    zentra::app::ApplyWindowIdentity(zentra::res::AppIcons());
    // Message boxes as wide as their lines, broken only between phrases where they must be.
    zentra::app::KeepMessageBoxPhrasesWhole();

    // The greeting, in normal mode only: no owner, OK only, no icon.
    if (m_nDebugMode == 0) {
        wxMessageDialog greeting(nullptr, wxString::FromUTF8(kGreeting),
                                 wxString::FromUTF8(zentra::res::kAppCaption),
                                 wxOK | wxICON_NONE | wxCENTRE);
        greeting.ShowModal();
    }

    // The information dialog, full form. Cancel (the quit button, Esc, the close box) ends the
    // program; OK and any other result, a failure to run it included, go on to the drawing test.
    {
        CZentraCheckerDlg dialog;
        const int result = dialog.DoModal();
        if (result == zentra::res::kResultCancel) {
            m_startupExitStatus = 0;
            return false;
        }
        if (!CreateDocumentTemplateAndFrame(m_nDebugMode != 0 ? zentra::res::IDR_MAINFRAME_DEBUG
                                                              : zentra::res::IDR_MAINFRAME)) {
            return false;
        }
    }
    return true;
}

// The drawing test's document template (resource set 128, or 135 in debug mode), the new document
// or the file of the command line that creates the frame with its view, the caption
// "Zentra 動作チェックツール", and showing the frame.
bool CZentraCheckerApp::CreateDocumentTemplateAndFrame(int resourceId) {
    using zentra::app::CSingleDocTemplate;
    m_pDocTemplate = std::make_unique<CSingleDocTemplate>(
        resourceId, zentra::app::RuntimeClasses<C3DModelDoc, CMainFrame, C3DModelView>());
    // Files opened or saved go to the recent-file list (saved at exit).
    m_pDocTemplate->SetRecentFileHandler([this](const wxString& path) { m_profile.AddRecentFile(path.utf8_string()); });

    // The standard shell command: a new empty document, or the file named on the command line.
    // Either one creates the frame with its view; a failure ends the program.
    // A name that is not UTF-8 has no form the toolkit can open; it is shown with U+FFFD in place
    // of what is not, and the framework says that it cannot be opened.
    const wxString file = wxString::FromUTF8(zentra::platform::ToValidUtf8(m_commandLineFile));
    if (m_pDocTemplate->OpenDocumentFile(file) == nullptr) {
        m_startupExitStatus = 1;
        return false;
    }
    zentra::app::CFrameWnd* frame = m_pDocTemplate->GetMainFrame();
    if (frame == nullptr) {
        m_startupExitStatus = 1;
        return false;
    }
    frame->SetTitle(wxString::FromUTF8(zentra::res::kAppCaption));
    frame->Show();
    frame->Update();
    return true;
}

void CZentraCheckerApp::OnFileNew(wxCommandEvent&) {
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->OpenDocumentFile(wxString());
    }
}

int CZentraCheckerApp::OnExit() {
    SaveStdProfileSettings();
    return wxApp::OnExit();
}

void CZentraCheckerApp::SaveStdProfileSettings() {
    (void)m_profile.Save();  // a store that cannot be written costs only the list
}

void CZentraCheckerApp::OnAppAbout() {
    zentra::check::RunAboutDialog(GetTopWindow());
}

void CZentraCheckerApp::OnAboutCommand(wxCommandEvent&) {
    OnAppAbout();
}
