#pragma once

// Numbers of the tool's dialogs, menus, pictures, commands and controls, and the texts that several
// windows share. The numbers are the ones the tool has always used; other parts of the program
// (frame, view, dialogs) refer to them by these names.
namespace zentra::res {

// Results of a modal dialog run.
constexpr int kResultOk = 1;       // closed through OK
constexpr int kResultCancel = 2;   // closed through Cancel, Esc or the close box
constexpr int kResultFailed = -1;  // the dialog could not be created

// Dialogs.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_ZENTRACHECKER_DIALOG = 102;

// Resource sets of the frame (menu, tool bar, accelerators, icon, document string).
constexpr int IDR_MAINFRAME = 128;        // normal mode
constexpr int IDR_MAINFRAME_DEBUG = 135;  // debug (advanced) mode

// Pictures.
constexpr int IDI_MAINFRAME = 128;  // the application's icon
constexpr int IDB_SAMPLE = 133;     // a correctly drawn drawing-test scene

// Commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_ANIMATE = 32771;
constexpr int ID_INFORMATION = 32772;
constexpr int ID_VIEW_SETTINGS = 32773;
constexpr int ID_MASK_VERTEX = 32774;
constexpr int ID_MASK_LINE = 32775;
constexpr int ID_MASK_FACE = 32776;
constexpr int ID_DRAWING_TEST = 32777;
constexpr int IDM_ABOUTBOX = 16;  // About entry of the information dialog

// Controls of the information dialog (102) besides OK (1) and Cancel (2).
constexpr int IDC_INFO_OK = 3;
constexpr int IDC_DEBUG_MODE = 4;
constexpr int IDC_DONT_SHOW_AGAIN = 1000;
constexpr int IDC_REPORT = 1001;
constexpr int IDC_HINT_PICTURE = 1005;
constexpr int IDC_HINT_GRADES = 1006;
constexpr int IDC_PREFER_GENERIC = 4243;

// Status bar: the message pane.
constexpr int kStatusMessagePane = 0;

// Texts.
constexpr char kAppName[] = "ZentraChecker";                 // string 57344
constexpr char kAppCaption[] = "Zentra 動作チェックツール";  // captions of the tool's windows
constexpr char kAboutMenuText[] = "Zentra 動作チェックツール のﾊﾞｰｼﾞｮﾝ情報(&A)...";  // string 101

}  // namespace zentra::res
