#pragma once

#include "framework/DocTemplate.h"
#include "render/CModel.h"

class C3DModelView;

// The drawing test's document: it owns the model the view draws outside the test scene. A new
// document brings the test scene back into the view; the file-open command (57601) accepts no file
// type, so the model always stays empty. Serialisation reads and writes nothing.
class C3DModelDoc : public zentra::app::CDocument {
public:
    C3DModelDoc();
    ~C3DModelDoc() override;

    bool OnNewDocument() override;
    void Serialize(zentra::app::CArchive& archive) override;

    // Open (57601): the file-open dialog with the STL, OBJ and all-files filters; a chosen file is
    // handed to OpenDataFile, and the view leaves test-scene mode whatever the result. The view's
    // animation timer is paused for the dialog.
    void OnFileOpen(wxCommandEvent& event);
    // Loads a data file into the model: 0 loaded, -1 unsupported file type. No file type is
    // supported: -1 for every path, without reading the file.
    int OpenDataFile(const wxString& path);

    void OnAttachView(wxWindow* view) override;
    void OnDetachView(wxWindow* view) override;

    CModel m_model;

private:
    C3DModelView* GetModelView() const;

    wxDECLARE_EVENT_TABLE();
};

// The texts of the file-open command.
namespace zentra::app {
inline constexpr char kFileOpenWildcard[] =
    "STL ファイル (*.stl)|*.stl|OBJ ファイル (*.obj)|*.obj|All Files (*.*)|*";
inline constexpr char kFileOpenCaption[] = "開く";
inline constexpr char kUnsupportedDataFile[] = "未対応の拡張子のデータファイルです。";
}  // namespace zentra::app
