#pragma once

#include "framework/FrameWnd.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

class wxInputStream;
class wxOutputStream;
class wxWindow;

// The single-document framework of the drawing-test window: a document with its serialisation and
// its save command, and the template that creates document, frame and view from one resource id and
// runs the new-document and open-document sequences.
//
// The sequences are those of a classic single-document program: the first new (or opened)
// document creates the frame with its view, then the document's OnNewDocument (OnOpenDocument)
// runs, then the view's initial update; later new-document commands reuse the same document, frame
// and view and make the same two calls.
namespace zentra::app {

class CFrameWnd;
class CSingleDocTemplate;

// The stream a document serialises to (storing) or from (loading).
class CArchive {
public:
    explicit CArchive(wxInputStream* input) : m_input(input) {}
    explicit CArchive(wxOutputStream* output) : m_output(output) {}

    bool IsLoading() const { return m_input != nullptr; }
    bool IsStoring() const { return m_output != nullptr; }
    wxInputStream* Input() const { return m_input; }
    wxOutputStream* Output() const { return m_output; }

private:
    wxInputStream* m_input = nullptr;
    wxOutputStream* m_output = nullptr;
};

// A document: an event handler of its own in the command route (after the view, before the
// frame), with the save command 57603 of the framework.
class CDocument : public wxEvtHandler {
public:
    CDocument();
    ~CDocument() override;

    // Starts an empty document: contents deleted, no file, not modified. False stops the sequence.
    virtual bool OnNewDocument();
    // Reads a document from a file through Serialize. False (after telling the user) when the file
    // cannot be opened for reading.
    virtual bool OnOpenDocument(const wxString& path);
    // Writes the document to a file through Serialize; the file is replaced only once the whole
    // document has been written. False (after telling the user) when it cannot be written.
    virtual bool OnSaveDocument(const wxString& path);
    virtual void Serialize(CArchive& archive) = 0;
    virtual void DeleteContents() {}

    // The view shown with the document is attached once, right after the frame created it, and
    // detached before it goes.
    virtual void OnAttachView(wxWindow* view) { (void)view; }
    virtual void OnDetachView(wxWindow* view) { (void)view; }

    // Save (57603): to the document's file, or, when it has none, to a file the user names in the
    // save dialog (which asks before replacing an existing file).
    bool DoFileSave();
    // Saves under `path`, or asks for a name first when `path` is empty. False when cancelled or
    // when the file could not be written.
    bool DoSave(const wxString& path);

    const wxString& GetPathName() const { return m_strPathName; }
    // Sets the document's file and its title (the file's name); the file goes to the recent list.
    void SetPathName(const wxString& path);
    const wxString& GetTitle() const { return m_strTitle; }
    void SetTitle(const wxString& title) { m_strTitle = title; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

protected:
    // The frame showing the document, and its view (null while there is none).
    CFrameWnd* GetFrame() const;
    wxWindow* GetView() const;

private:
    friend class CSingleDocTemplate;

    void OnFileSave(wxCommandEvent& event);

    CSingleDocTemplate* m_pDocTemplate = nullptr;
    wxString m_strPathName;
    wxString m_strTitle;
    bool m_bModified = false;

    wxDECLARE_EVENT_TABLE();
};

// How the template creates its three classes.
struct DocTemplateClasses {
    std::function<std::unique_ptr<CDocument>()> createDocument;
    std::function<CFrameWnd*()> createFrame;
    // Creates the view window as the frame's client; null when it cannot be created.
    std::function<wxWindow*(CFrameWnd* frame)> createView;
    // The view's initial update (after each new or opened document).
    std::function<void(wxWindow* view)> initialUpdate;
};

// The single-document template: one document, one frame, one view, all made from resource set
// `resourceId`. Owned by the application; it owns the document, and the frame while it exists.
class CSingleDocTemplate {
public:
    static constexpr int kViewPaneId = 59648;  // the view's window id (first pane)

    CSingleDocTemplate(int resourceId, DocTemplateClasses classes);
    ~CSingleDocTemplate();
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    // An empty path starts a new document, otherwise the file is opened. The first call creates the
    // frame and its view; when that or the document's own step fails, whatever it created is gone
    // again and the result is null.
    CDocument* OpenDocumentFile(const wxString& path);

    int GetResourceId() const { return m_nResourceId; }
    // Field `index` of the set's document string (empty when the set has none).
    std::string GetDocString(int index) const;

    CDocument* GetDocument() const { return m_pDocument.get(); }
    CFrameWnd* GetFrame() const { return m_pFrame; }
    // The frame once it has become the application's main window (after its first document step).
    CFrameWnd* GetMainFrame() const { return m_bFrameIsMain ? m_pFrame : nullptr; }

    // Called with every file a document was opened from or saved to (the recent-file list).
    void SetRecentFileHandler(std::function<void(const wxString&)> handler) { m_recentFile = std::move(handler); }
    void AddToRecentFileList(const wxString& path) const;

    // Creates the view as the client of a frame being created (from the frame's OnCreate); the view
    // is attached to the document. Null when it cannot be created.
    wxWindow* CreateView(CFrameWnd* frame);

    // The frame tells the template that it is going; the view is detached from the document.
    void OnFrameDestroyed(CFrameWnd* frame);

private:
    bool CreateFrame();
    void DestroyNewFrame();
    void SetDefaultTitle();

    int m_nResourceId;
    DocTemplateClasses m_classes;
    std::unique_ptr<CDocument> m_pDocument;
    CFrameWnd* m_pFrame = nullptr;
    bool m_bFrameIsMain = false;
    std::function<void(const wxString&)> m_recentFile;
};

// The classes of a template, created as the template needs them.
template <class Document, class Frame, class View>
DocTemplateClasses RuntimeClasses() {
    DocTemplateClasses classes;
    classes.createDocument = [] { return std::unique_ptr<CDocument>(new Document()); };
    classes.createFrame = [] { return static_cast<CFrameWnd*>(new Frame()); };
    classes.createView = [](CFrameWnd* frame) -> wxWindow* {
        auto* view = new View();
        if (!view->Create(frame, ToolkitId(CSingleDocTemplate::kViewPaneId))) {
            delete view;
            return nullptr;
        }
        return view;
    };
    classes.initialUpdate = [](wxWindow* view) { static_cast<View*>(view)->OnInitialUpdate(); };
    return classes;
}

}  // namespace zentra::app
