#pragma once

#include <string>
#include <vector>

// The resource sets of the drawing-test frame as plain data: menus, tool bars, accelerators, the
// document string, the command prompts and tool tips of the string table and the status-bar
// panes. Set 128 is the normal mode's, set 135 the debug mode's. The frame builds its windows
// from these tables; nothing here needs the toolkit.
namespace zentra::app {

// One entry of a menu: a command (id and text), a separator (id 0, no text) or a popup (id 0, a
// text and its entries). Texts carry the mnemonic after '&' and, after a tab, the label of an
// accelerator.
struct MenuEntry {
    int id = 0;
    std::string text;
    std::vector<MenuEntry> items;

    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsPopup() const { return id == 0 && !text.empty(); }
};

// The top-level popups of menu 128 or 135; empty for any other number.
std::vector<MenuEntry> MenuResource(int resourceId);

// A tool bar: its picture (one 16x15 image per button, side by side) and its buttons in order,
// 0 standing for a separator.
struct ToolBarResource {
    int bitmapId = 0;
    std::vector<int> buttons;
};
inline constexpr int kToolButtonWidth = 16;
inline constexpr int kToolButtonHeight = 15;

// Tool bar 128 or 135; false for any other number.
bool FindToolBarResource(int resourceId, ToolBarResource* out);

// Modifier keys of an accelerator.
enum AcceleratorModifier { ACC_NONE = 0, ACC_ALT = 1, ACC_CTRL = 2, ACC_SHIFT = 4 };

// One accelerator: modifiers, the toolkit's key code (a capital letter or a WXK_ code) and the
// command it sends.
struct AcceleratorEntry {
    int modifiers = ACC_NONE;
    int keyCode = 0;
    int command = 0;
};

// Accelerator table 128; empty for 135 and any other number (there is no such table).
std::vector<AcceleratorEntry> AcceleratorResource(int resourceId);

// Keys the desktop's conventions add in both modes, beside any table (Ctrl+Q: exit). The menus
// show them; unlike the other keys a menu shows, they act in debug mode too.
std::vector<AcceleratorEntry> DesktopKeys();

// The document string of a resource set (seven fields separated by "\n": window title, document
// name, new-file base name, filter name, filter extension, type id, type name); empty when the set
// has none.
std::string DocumentString(int resourceId);
// Field `index` (0..6) of a document string; empty when absent.
std::string DocumentStringField(const std::string& documentString, int index);

// The string-table entry of a command, "prompt\ntool tip"; empty when the command has none.
std::string CommandString(int command);
// The status-bar prompt (the text before "\n") and the tool tip (the text after it).
std::string CommandPrompt(int command);
std::string CommandToolTip(int command);

// The text of the message pane when nothing is going on (string 57345).
inline constexpr char kIdleMessage[] = "ﾚﾃﾞｨ";

// The status-bar panes after the message pane: lock indicators, left to right.
enum class LockKey { Kana, Caps, Num, Scroll };
struct IndicatorPane {
    int id;
    const char* text;
    LockKey key;
};
const std::vector<IndicatorPane>& StatusIndicators();

// The text an indicator pane shows: its name while the lock is on, nothing while it is off.
std::string IndicatorText(const IndicatorPane& pane, bool lockOn);

}  // namespace zentra::app
