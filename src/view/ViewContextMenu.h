#pragma once

#include <memory>
#include <string>
#include <vector>

class wxMenu;

// The view's context menu (menu 130) as data, and the toolkit menu built from it.
namespace zentra::view {

inline constexpr int IDR_CONTEXT_MENU = 130;

// A command (id and text), a separator (id 0, no text) or a sub-menu (id 0, a text, its entries).
struct ContextMenuEntry {
    int id = 0;
    std::string text;
    std::vector<ContextMenuEntry> items;
    bool checkable = false;  // shows a check mark set by the command's update handler

    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsPopup() const { return id == 0 && !text.empty(); }
};

// The top-level entries of menu `resourceId` (a single sub-menu "Popup1" for menu 130); empty for
// any other number.
std::vector<ContextMenuEntry> ContextMenuResource(int resourceId);

// The toolkit menu of the first sub-menu of menu `resourceId`, with the command numbers given to the
// toolkit as the frame gives them (without their top bit); nullptr when the menu or its first
// sub-menu does not exist.
std::unique_ptr<wxMenu> LoadContextSubMenu(int resourceId);

}  // namespace zentra::view
