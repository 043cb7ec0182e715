#pragma once

#include "app/ModalDialog.h"

class wxSlider;
class wxWindow;

namespace zentra::view {
// The display-settings dialog and its controls.
inline constexpr int IDD_DISPLAY_SETTINGS = 134;
inline constexpr int IDC_SPEED_SLIDER = 1220;
inline constexpr int IDC_SPEED_LABEL = 1227;
inline constexpr int IDC_SPEED_FAST = 1228;
inline constexpr int IDC_SPEED_SLOW = 1229;
}  // namespace zentra::view

// Display settings (dialog 134): the animation period on a trackbar from 10 ms ("速い", left) to
// 500 ms ("遅い", right) with a tick every 5. OK stores the position in the caller's variable.
class CDlgDispSet : public zentra::app::ModalDialog {
public:
    CDlgDispSet(int* speed, wxWindow* owner);

    wxSlider* m_sliderSpeed = nullptr;
    int m_nSpeed;
    int* m_pSpeed;

protected:
    bool CreateDialogWindow() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    wxWindow* m_owner;
};
