/*
 * Holds the frame's menus, tool bars, keys, command texts and status panes as tables in code,
 * looked up by resource or command id. Menus are nested entries built by small helpers, with the
 * popups common to both modes added after the file popup. Command texts and the document string
 * pack several fields into one string, separated by newlines, and the functions further down cut
 * them apart. An id without an entry gives an empty result or false.
 */
#include "framework/FrameResources.h"

#include "framework/ResourceIds.h"

#include <wx/defs.h>

#include <map>

namespace zentra::app {
namespace {

// The exit item shows Ctrl+Q, the quit key of the Linux desktops (GNOME's and KDE's guidelines),
// which acts in both modes (DesktopKeys).
constexpr char kExitItemText[] = "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)\tCtrl+Q";

MenuEntry Item(int id, const char* text) {
    return MenuEntry{id, text, {}};
}

MenuEntry Separator() {
    return MenuEntry{};
}

// Id 0 because a popup only opens its items and has no command of its own.
MenuEntry Popup(const char* text, std::vector<MenuEntry> items) {
    return MenuEntry{0, text, std::move(items)};
}

// The popups both menus share after "ﾌｧｲﾙ(&F)".
std::vector<MenuEntry> CommonPopups() {
    return {
        Popup("表示(&V)", {Item(res::ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)"),
                           Item(res::ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"),
                           Separator(),
                           Item(res::ID_ANIMATE, "ｱﾆﾒｰﾄ(&A)"),
                           Popup("表示ﾏｽｸ", {Item(res::ID_MASK_VERTEX, "ﾊﾞｰﾃｯｸｽ"),
                                             Item(res::ID_MASK_LINE, "ﾗｲﾝ"),
                                             Item(res::ID_MASK_FACE, "ﾌｪｲｽ")})}),
        Popup("ｵﾌﾟｼｮﾝ(&O)", {Item(res::ID_VIEW_SETTINGS, "表示設定(&V)..."),
                             Separator(),
                             Item(res::ID_DRAWING_TEST, "描画ﾃｽﾄ(&T)..."),
                             Item(res::ID_INFORMATION, "ｲﾝﾌｫﾒｰｼｮﾝ(&I)...")}),
        Popup("ﾍﾙﾌﾟ(&H)", {Item(res::ID_APP_ABOUT, res::kAboutMenuText)}),
    };
}

// Each text is the prompt, a newline and the tool tip, the order CommandPrompt and CommandToolTip
// rely on. The map is built at the first call and lives until the program ends, so the returned
// reference stays valid.
const std::map<int, std::string>& CommandStrings() {
    static const std::map<int, std::string> strings{
        {res::ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
        {res::ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
        {res::ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
        {res::ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
        {res::ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
        {res::ID_ANIMATE, "ｱﾆﾒｰﾄの 表示/非表示\nｱﾆﾒｰﾄの表示切り替え"},
        {res::ID_INFORMATION, "ｲﾝﾌｫﾒｰｼｮﾝ表示\nｲﾝﾌｫﾒｰｼｮﾝ表示"},
        {res::ID_VIEW_SETTINGS, "表示設定\n表示設定"},
        {res::ID_DRAWING_TEST, "描画ﾃｽﾄ\n描画ﾃｽﾄ"},
        {res::ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
        {res::ID_MASK_VERTEX, "ﾊﾞｰﾃｯｸｽの 表示/非表示\nﾊﾞｰﾃｯｸｽの表示切り替え"},
        {res::ID_MASK_LINE, "ﾗｲﾝの 表示/非表示\nﾗｲﾝの表示切り替え"},
        {res::ID_MASK_FACE, "ﾌｪｲｽの 表示/非表示\nﾌｪｲｽの表示切り替え"},
    };
    return strings;
}

}  // namespace

// The two known sets differ only in their file popup; any other id returns an empty menu before
// the common popups are added.
std::vector<MenuEntry> MenuResource(int resourceId) {
    std::vector<MenuEntry> menu;
    if (resourceId == res::IDR_MAINFRAME) {
        menu.push_back(Popup("ﾌｧｲﾙ(&F)", {Item(res::ID_APP_EXIT, kExitItemText)}));
    } else if (resourceId == res::IDR_MAINFRAME_DEBUG) {
        menu.push_back(Popup("ﾌｧｲﾙ(&F)", {Item(res::ID_FILE_NEW, "新規作成(&N)\tCtrl+N"),
                                          Item(res::ID_FILE_OPEN, "開く(&O)...\tCtrl+O"),
                                          Separator(),
                                          Item(res::ID_APP_EXIT, kExitItemText)}));
    } else {
        return menu;
    }
    // The loop keeps the temporary vector alive until it ends, so its popups can be moved out
    // instead of copied.
    for (MenuEntry& popup : CommonPopups()) {
        menu.push_back(std::move(popup));
    }
    return menu;
}

// Writes *out only when it returns true; for an unknown id the caller's value stays as it was.
bool FindToolBarResource(int resourceId, ToolBarResource* out) {
    if (resourceId == res::IDR_MAINFRAME) {
        *out = ToolBarResource{res::IDR_MAINFRAME, {res::ID_APP_ABOUT}};
        return true;
    }
    if (resourceId == res::IDR_MAINFRAME_DEBUG) {
        *out = ToolBarResource{res::IDR_MAINFRAME_DEBUG, {res::ID_FILE_NEW, res::ID_FILE_OPEN, 0, res::ID_APP_ABOUT}};
        return true;
    }
    return false;
}

// Takes no resource id, unlike AcceleratorResource, so the quit key does not depend on the set in
// use.
std::vector<AcceleratorEntry> DesktopKeys() {
    return {{ACC_CTRL, 'Q', res::ID_APP_EXIT}};
}

std::vector<AcceleratorEntry> AcceleratorResource(int resourceId) {
    // Only IDR_MAINFRAME has a key table; any other id, IDR_MAINFRAME_DEBUG included, gets an
    // empty list.
    if (resourceId != res::IDR_MAINFRAME) {
        return {};
    }
    return {
        {ACC_CTRL, 'N', res::ID_FILE_NEW},
        {ACC_CTRL, 'O', res::ID_FILE_OPEN},
        {ACC_CTRL, 'S', res::ID_FILE_SAVE},
        {ACC_CTRL, 'Z', 57643},             // undo
        {ACC_CTRL, 'X', 57635},             // cut
        {ACC_CTRL, 'C', 57634},             // copy
        {ACC_CTRL, 'V', 57637},             // paste
        {ACC_ALT, WXK_BACK, 57643},         // undo
        {ACC_SHIFT, WXK_DELETE, 57635},     // cut
        {ACC_CTRL, WXK_INSERT, 57634},      // copy
        {ACC_SHIFT, WXK_INSERT, 57637},     // paste
        {ACC_NONE, WXK_F6, 57680},          // next pane
        {ACC_SHIFT, WXK_F6, 57681},         // previous pane
    };
}

std::string DocumentString(int resourceId) {
    if (resourceId == res::IDR_MAINFRAME) {
        // Fields are found by counting newlines, so an empty one must keep its newline or those
        // behind it move down. Here 0 is "ZentraChecker", 2 is "MyZentra", and 1, 3 and 4 are
        // empty; with 3 and 4 empty the save dialog offers only the all-files filter.
        return "ZentraChecker\n\nMyZentra\n\n\nMyZentraChecker.Document\nMyZentra Document";
    }
    return std::string();
}

// Skips `index` newlines and returns the text up to the next one or the end. In "a\n\nb" index 1
// gives "", index 2 gives "b", and index 3 runs out of newlines and gives "", so a missing field
// looks like an empty one.
std::string DocumentStringField(const std::string& documentString, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t next = documentString.find('\n', start);
        if (next == std::string::npos) {
            return std::string();
        }
        start = next + 1;
    }
    // After a trailing newline `start` equals the size, which substr accepts and answers with an
    // empty string.
    const std::size_t end = documentString.find('\n', start);
    return documentString.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string CommandString(int command) {
    const auto& strings = CommandStrings();
    const auto found = strings.find(command);
    return found != strings.end() ? found->second : std::string();
}

std::string CommandPrompt(int command) {
    const std::string text = CommandString(command);
    // Without a newline find returns npos, and substr then takes the whole text as the prompt.
    return text.substr(0, text.find('\n'));
}

std::string CommandToolTip(int command) {
    const std::string text = CommandString(command);
    const std::size_t newline = text.find('\n');
    // The test for npos is needed: npos + 1 wraps to 0, which would return the whole prompt as the
    // tool tip.
    return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

const std::vector<IndicatorPane>& StatusIndicators() {
    static const std::vector<IndicatorPane> panes{
        {59142, "ｶﾅ", LockKey::Kana},
        {59137, "CAP", LockKey::Caps},
        {59138, "NUM", LockKey::Num},
        {59139, "SCRL", LockKey::Scroll},
    };
    return panes;
}

std::string IndicatorText(const IndicatorPane& pane, bool lockOn) {
    return lockOn ? pane.text : std::string();
}

}  // namespace zentra::app
