#include "app/C3DModelDoc.h"

#include "framework/ResourceIds.h"
#include "view/C3DModelView.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace app = zentra::app;
namespace res = zentra::res;

wxBEGIN_EVENT_TABLE(C3DModelDoc, app::CDocument)
    EVT_MENU(res::ID_FILE_OPEN, C3DModelDoc::OnFileOpen)
wxEND_EVENT_TABLE()

C3DModelDoc::C3DModelDoc() = default;

C3DModelDoc::~C3DModelDoc() = default;

C3DModelView* C3DModelDoc::GetModelView() const {
    return dynamic_cast<C3DModelView*>(GetView());
}

void C3DModelDoc::OnAttachView(wxWindow* view) {
    if (auto* modelView = dynamic_cast<C3DModelView*>(view)) {
        modelView->SetDocumentModel(&m_model);
    }
}

void C3DModelDoc::OnDetachView(wxWindow* view) {
    if (auto* modelView = dynamic_cast<C3DModelView*>(view)) {
        modelView->SetDocumentModel(nullptr);
    }
}

bool C3DModelDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) {
        return false;
    }
    m_model.Clear();
    // The first call comes while the frame is being built at start-up: nothing to reset yet.
    if (GetDocTemplate() == nullptr || GetDocTemplate()->GetMainFrame() == nullptr) {
        return true;
    }
    if (C3DModelView* view = GetModelView()) {
        view->SetTestSceneMode(1);
        view->SetRebuildLists(1);
        // Keeps both directions and stops using the stored ones.
        view->SetInitialDirections(nullptr, nullptr, 0);
        view->OnUpdate();
    }
    return true;
}

void C3DModelDoc::Serialize(app::CArchive& archive) {
    // The document has nothing to store and reads nothing back.
    (void)archive;
}

void C3DModelDoc::OnFileOpen(wxCommandEvent&) {
    C3DModelView* view = GetModelView();
    if (view != nullptr) {
        view->StopAnimationTimer();
    }
    // No owner, no default extension, no initial name; the file must exist. The first filter is
    // selected.
    wxFileDialog dialog(nullptr, wxString::FromUTF8(app::kFileOpenCaption), wxString(), wxString(),
                        wxString::FromUTF8(app::kFileOpenWildcard), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() == wxID_OK) {
        if (OpenDataFile(dialog.GetPath()) == -1) {
            wxMessageDialog box(nullptr, wxString::FromUTF8(app::kUnsupportedDataFile),
                                wxString::FromUTF8(res::kAppName), wxOK | wxICON_EXCLAMATION);
            box.ShowModal();
        }
        view = GetModelView();
        if (view != nullptr) {
            view->SetTestSceneMode(0);
        }
    }
    view = GetModelView();
    if (view != nullptr) {
        view->StartAnimationTimer();
    }
}

int C3DModelDoc::OpenDataFile(const wxString& path) {
    // No data-file type is supported: the file is not read.
    (void)path;
    return -1;
}
