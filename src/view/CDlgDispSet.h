#pragma once

#include "framework/ModalDialog.h"

class wxSlider;
class wxStaticText;
class wxWindow;

namespace zentra::view {
// The display-settings dialog and its controls.
inline constexpr int IDD_DISPLAY_SETTINGS = 134;
inline constexpr int IDC_SPEED_SLIDER = 1220;
inline constexpr int IDC_SPEED_LABEL = 1227;
inline constexpr int IDC_SPEED_FAST = 1228;
inline constexpr int IDC_SPEED_SLOW = 1229;
// Beside the label: the chosen period and the turn it gives, following the slider.
inline constexpr int IDC_SPEED_VALUE = 1230;
}  // namespace zentra::view

// Display settings (dialog 134): the animation period on a trackbar from 10 ms ("速い", left) to
// 500 ms ("遅い", right) with a tick every 5, and beside its label what the position means
// (AnimationSpeedText), updated as the slider moves. OK stores the position in the caller's
// variable.
class CDlgDispSet : public zentra::app::ModalDialog {
public:
    CDlgDispSet(int* speed, wxWindow* owner);

    wxSlider* m_sliderSpeed = nullptr;
    wxStaticText* m_speedValue = nullptr;
    int m_nSpeed;
    int* m_pSpeed;

protected:
    bool CreateDialogWindow() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowSpeedValue();

    wxWindow* m_owner;
};
