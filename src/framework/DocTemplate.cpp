/*
 * Runs the new, open and save sequences of one document shown in one frame. OpenDocumentFile makes
 * the document first and the frame second, because the frame's creation comes back through
 * CreateView, which attaches the view to the document; then the document resets or loads itself
 * and the view is updated. Saving runs from DoFileSave through DoSave to OnSaveDocument, and
 * SetPathName then records the file. The template's frame pointer is a plain one, so each path on
 * which the frame goes has to detach the view and clear the pointer.
 */
#include "framework/DocTemplate.h"

#include "framework/ResourceIds.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/wfstream.h>

namespace zentra::app {
namespace {

// Title of a document that has no file yet.
constexpr char kUntitled[] = "無題";
constexpr char kSaveAsCaption[] = "名前を付けて保存";
constexpr char kAllFilesFilter[] = "All Files (*.*)|*";

// The format must hold exactly one %s, for the path. The box has no parent, so it can also be
// shown while there is no frame.
void ReportFileError(const char* format, const wxString& path) {
    wxMessageDialog box(nullptr, wxString::Format(wxString::FromUTF8(format), path),
                        wxString::FromUTF8(res::kAppName), wxOK | wxICON_EXCLAMATION);
    box.ShowModal();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Document

wxBEGIN_EVENT_TABLE(CDocument, wxEvtHandler)
    EVT_MENU(res::ID_FILE_SAVE, CDocument::OnFileSave)
wxEND_EVENT_TABLE()

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const wxString& path) {
    // Only a regular file that can be read is a document file (a folder opens, but cannot be read).
    if (!wxFileName::FileExists(path) || !wxFileName::IsFileReadable(path)) {
        ReportFileError("ファイル %s を開けませんでした。", path);
        return false;
    }
    wxFileInputStream input(path);
    if (!input.IsOk()) {
        ReportFileError("ファイル %s を開けませんでした。", path);
        return false;
    }
    // The old contents are dropped only once the stream is open; the returns above leave them in
    // place.
    DeleteContents();
    SetModifiedFlag(true);  // while loading: contents are in between
    CArchive archive(&input);
    Serialize(archive);
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const wxString& path) {
    // Written beside the target and renamed over it at the end: an existing file is replaced only
    // by a complete document.
    wxTempFileOutputStream output(path);
    if (!output.IsOk()) {
        ReportFileError("ファイル %s に保存できませんでした。", path);
        return false;
    }
    CArchive archive(&output);
    Serialize(archive);
    // The first test catches a write that failed during Serialize, the second a failed replacement
    // of the target. In both cases the modified flag keeps its value, so the document still counts
    // as unsaved if it did before.
    if (!output.IsOk() || !output.Commit()) {
        output.Discard();
        ReportFileError("ファイル %s に保存できませんでした。", path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnFileSave(wxCommandEvent&) {
    DoFileSave();
}

bool CDocument::DoFileSave() {
    // A document whose file is missing or read-only is treated like one without a file: the user
    // picks a name in the dialog.
    if (m_strPathName.empty() || !wxFileName::IsFileWritable(m_strPathName)) {
        return DoSave(wxString());
    }
    return DoSave(m_strPathName);
}

bool CDocument::DoSave(const wxString& path) {
    wxString name = path;
    if (name.empty()) {
        wxString wildcard = wxString::FromUTF8(kAllFilesFilter);
        wxString defaultName = m_strTitle;
        if (m_pDocTemplate != nullptr) {
            const std::string filterName = m_pDocTemplate->GetDocString(3);
            const std::string extension = m_pDocTemplate->GetDocString(4);
            if (!filterName.empty() && !extension.empty()) {
                // The extension field has to include its dot. With the fields "Text" and ".txt"
                // the wildcard becomes "Text|*.txt|All Files (*.*)|*", and a title "a" is offered
                // as "a.txt".
                wildcard = wxString::FromUTF8(filterName) + "|*" + wxString::FromUTF8(extension) + "|" + wildcard;
                if (wxFileName(defaultName).GetExt().empty()) {
                    defaultName += wxString::FromUTF8(extension);
                }
            }
        }
        wxFileDialog dialog(GetFrame(), wxString::FromUTF8(kSaveAsCaption), wxString(), defaultName, wildcard,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) {
            return false;
        }
        name = dialog.GetPath();
        if (name.empty()) {
            return false;
        }
    }
    if (!OnSaveDocument(name)) {
        return false;
    }
    // Reached only after a successful write, so a cancelled or failed save leaves path, title and
    // recent list as they were.
    SetPathName(name);
    return true;
}

void CDocument::SetPathName(const wxString& path) {
    wxFileName file(path);
    // A relative path is resolved now, so a later change of the working directory cannot redirect
    // the next save.
    file.MakeAbsolute();
    m_strPathName = file.GetFullPath();
    m_strTitle = file.GetFullName();
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->AddToRecentFileList(m_strPathName);
    }
    if (CFrameWnd* frame = GetFrame()) {
        frame->OnUpdateFrameTitle();
    }
}

CFrameWnd* CDocument::GetFrame() const {
    return m_pDocTemplate != nullptr ? m_pDocTemplate->GetFrame() : nullptr;
}

wxWindow* CDocument::GetView() const {
    CFrameWnd* frame = GetFrame();
    return frame != nullptr ? frame->GetActiveView() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Template

CSingleDocTemplate::CSingleDocTemplate(int resourceId, DocTemplateClasses classes)
    : m_nResourceId(resourceId), m_classes(std::move(classes)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pFrame != nullptr) {
        // The document is still alive here, as members are destroyed after this body, so the view
        // can be detached from it. The frame is only released from the template, not deleted.
        if (m_pDocument != nullptr && m_pFrame->GetActiveView() != nullptr) {
            m_pDocument->OnDetachView(m_pFrame->GetActiveView());
        }
        m_pFrame->DetachTemplate();
        m_pFrame = nullptr;
    }
}

std::string CSingleDocTemplate::GetDocString(int index) const {
    return DocumentStringField(DocumentString(m_nResourceId), index);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const wxString& path) {
    bool created = false;
    if (m_pDocument == nullptr) {
        m_pDocument = m_classes.createDocument();
        if (m_pDocument == nullptr) {
            return nullptr;
        }
        // The document reaches its frame, view and document strings through this pointer, so it
        // has to be set before the steps below.
        m_pDocument->m_pDocTemplate = this;
    }
    if (m_pFrame == nullptr) {
        if (!CreateFrame()) {
            m_pDocument.reset();
            return nullptr;
        }
        // Marks a frame made by this call. A failing document step takes back only such a frame;
        // one from an earlier call stays.
        created = true;
    }

    if (path.empty()) {
        // Set before OnNewDocument, which clears the path but not the title.
        SetDefaultTitle();
        if (!m_pDocument->OnNewDocument()) {
            if (created) {
                DestroyNewFrame();
                m_pDocument.reset();
            }
            return nullptr;
        }
    } else {
        if (!m_pDocument->OnOpenDocument(path)) {
            if (created) {
                DestroyNewFrame();
                m_pDocument.reset();
            } else if (m_pDocument->IsModified()) {
                // The document was emptied by the failed load: start a new one instead.
                SetDefaultTitle();
                m_pDocument->OnNewDocument();
            }
            return nullptr;
        }
        m_pDocument->SetPathName(path);
    }

    // The first frame becomes the application's main window.
    if (created) {
        // Until this point GetMainFrame returns null, even though GetFrame already returns the new
        // frame.
        m_bFrameIsMain = true;
        wxTheApp->SetTopWindow(m_pFrame);
    }
    if (wxWindow* view = m_pFrame->GetActiveView()) {
        m_classes.initialUpdate(view);
    }
    m_pFrame->OnUpdateFrameTitle();
    return m_pDocument.get();
}

bool CSingleDocTemplate::CreateFrame() {
    // Stored before LoadFrame, so a document that asks for its frame while the view is being
    // attached already finds it.
    m_pFrame = m_classes.createFrame();
    if (m_pFrame == nullptr) {
        return false;
    }
    if (!m_pFrame->LoadFrame(m_nResourceId, this)) {
        DestroyNewFrame();
        return false;
    }
    return true;
}

wxWindow* CSingleDocTemplate::CreateView(CFrameWnd* frame) {
    wxWindow* view = m_classes.createView(frame);
    if (view != nullptr && m_pDocument != nullptr) {
        m_pDocument->OnAttachView(view);
    }
    return view;
}

void CSingleDocTemplate::DestroyNewFrame() {
    CFrameWnd* frame = m_pFrame;
    // Cleared first: should the frame call OnFrameDestroyed on its way out, the pointers no longer
    // match and the document is left for the caller to reset.
    m_pFrame = nullptr;
    m_bFrameIsMain = false;
    if (frame == nullptr) {
        return;
    }
    if (m_pDocument != nullptr && frame->GetActiveView() != nullptr) {
        m_pDocument->OnDetachView(frame->GetActiveView());
    }
    frame->DetachTemplate();
    // A frame with a native window goes through Destroy, the toolkit's way to delete a window; one
    // that never got a window is deleted directly.
    if (frame->GetHandle() != nullptr) {
        frame->Destroy();
    } else {
        delete frame;
    }
}

void CSingleDocTemplate::SetDefaultTitle() {
    std::string title = GetDocString(1);
    // Field 1 is empty for IDR_MAINFRAME, and for a set without a document string, so both start
    // as kUntitled.
    if (title.empty()) {
        title = kUntitled;
    }
    m_pDocument->SetTitle(wxString::FromUTF8(title));
}

void CSingleDocTemplate::AddToRecentFileList(const wxString& path) const {
    if (m_recentFile) {
        m_recentFile(path);
    }
}

void CSingleDocTemplate::OnFrameDestroyed(CFrameWnd* frame) {
    // Ignores a frame the template has already given up, which must not take the current document
    // with it.
    if (frame != m_pFrame) {
        return;
    }
    if (m_pDocument != nullptr && frame->GetActiveView() != nullptr) {
        m_pDocument->OnDetachView(frame->GetActiveView());
    }
    m_pFrame = nullptr;
    m_bFrameIsMain = false;
    // The document goes with the frame that showed it.
    m_pDocument.reset();
}

}  // namespace zentra::app
