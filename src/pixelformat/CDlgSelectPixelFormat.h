#pragma once

#include "framework/ModalDialog.h"
#include "platform/PixelFormatDescriptor.h"

#include <functional>
#include <memory>
#include <string>

class wxListCtrl;
class wxWindow;

namespace zentra::platform {
class GlxPixelFormats;
class GlxWindowTarget;
}  // namespace zentra::platform

// The pixel-format list (dialog 4008, "OpenGLフォーマット"): every RGBA format of the display that
// draws to a window with OpenGL, the one the tool's selection rule picks now in red, and the user's
// choice stored as the pixel-format index on OK (a format number, or 0 for automatic).
//
// The formats listed are those of the dialog's own drawable: while the dialog initialises, an
// unmapped X window on the dialog's display gets the format the selection rule chooses for the
// stored index, with a GL context made current on it (that is where the renderer's name comes
// from). Window, context and display connection are released before the dialog is shown, leaving no
// context current. (A GTK dialog's own window cannot be given a GL visual after the toolkit made
// it, so this hidden window stands in for it.)
class CDlgSelectPixelFormat : public zentra::app::ModalDialog {
public:
    // Where the display's numbered formats come from. The default opens the toolkit's X display.
    using FormatSource = std::function<std::unique_ptr<zentra::platform::GlxPixelFormats>()>;

    // `owner` places the dialog over that window (null: over the active one); `storedIndex` is the
    // stored pixel-format choice, which the rule applies to the list's drawable.
    CDlgSelectPixelFormat(wxWindow* owner, int storedIndex, FormatSource source = {});
    ~CDlgSelectPixelFormat() override;

    // Read access for the program's own checks of the dialog's state.
    int GetCurrentFormat() const { return m_nCurrentFormat; }
    int GetItemCount() const { return m_nItemCount; }
    int GetAutoSelect() const { return m_bAutoSelect; }
    const std::string& GetRendererText() const { return m_strRenderer; }
    wxListCtrl* GetFormatList() const { return m_listFormats; }

protected:
    bool CreateDialogWindow() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillFormatList();
    void FitColumnsToTexts();
    void MarkCurrentFormatRow();
    // Enables or disables the format list and greys its texts while it is disabled.
    void EnableFormatList(bool enable);
    void OnAutoSelect(wxCommandEvent& event);

    wxWindow* m_owner;
    int m_storedIndex;
    FormatSource m_source;

    // Members, in the order the dialog has always had them.
    std::string m_strRenderer;             // edit 4246: renderer and current format number
    wxListCtrl* m_listFormats = nullptr;   // list 4245
    int m_bAutoSelect = 0;                 // check box 4247 "自動判断"
    int m_nCurrentFormat = -1;             // format of the dialog's drawable after the rule ran
    const zentra::platform::GlxPixelFormats* m_hDC = nullptr;  // the formats being listed
    zentra::PixelFormatDescriptor m_pfd;   // working descriptor of the list fill
    int m_nItemCount = 0;                  // rows in the list

    // Held only while the dialog initialises.
    std::unique_ptr<zentra::platform::GlxPixelFormats> m_formats;
    std::unique_ptr<zentra::platform::GlxWindowTarget> m_target;

    wxDECLARE_EVENT_TABLE();
};

namespace zentra::pixelformat {

// Numbers of the dialog and its controls.
constexpr int IDD_SELECT_PIXELFORMAT = 4008;
constexpr int IDC_FORMAT_LIST = 4245;
constexpr int IDC_RENDERER = 4246;
constexpr int IDC_AUTO_SELECT = 4247;

// Runs the pixel-format list modally over `owner` (may be null); returns the modal result: 1 (OK,
// the choice is stored), 2 (Cancel, nothing stored) or -1 (the dialog could not be created).
int RunSelectPixelFormatDialog(wxWindow* owner, int storedIndex);

}  // namespace zentra::pixelformat
