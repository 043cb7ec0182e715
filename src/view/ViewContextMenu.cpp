/*
 * Holds the view's context menu as a tree of plain entries and turns that tree into a wxMenu.
 * LoadContextSubMenu fetches the entries by menu number, steps past the outer level and lets Build
 * walk the rest recursively. What an entry becomes depends only on its id and text, so the helpers
 * that fill entries and the code that reads them must keep to the same convention.
 */
#include "view/ViewContextMenu.h"

#include "framework/FrameWnd.h"
#include "framework/ResourceIds.h"

#include <wx/menu.h>

namespace zentra::view {

namespace res = zentra::res;

namespace {

// The id must not be 0, or Build would take the entry for a sub-menu or a separator.
ContextMenuEntry Item(int id, const char* text, bool checkable = false) {
    ContextMenuEntry entry;
    entry.id = id;
    entry.text = text;
    entry.checkable = checkable;
    return entry;
}

ContextMenuEntry Popup(const char* text, std::vector<ContextMenuEntry> items) {
    ContextMenuEntry entry;
    entry.text = text;
    entry.items = std::move(items);
    return entry;
}

wxMenu* Build(const std::vector<ContextMenuEntry>& entries) {
    auto* menu = new wxMenu();
    for (const ContextMenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            menu->AppendSeparator();
        } else if (entry.IsPopup()) {
            // The parent menu takes ownership of the sub-menu, so only the outermost menu needs an
            // owner.
            menu->AppendSubMenu(Build(entry.items), wxString::FromUTF8(entry.text));
        } else {
            menu->Append(app::ToolkitId(entry.id), wxString::FromUTF8(entry.text), wxString(),
                         entry.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
    }
    return menu;
}

}  // namespace

std::vector<ContextMenuEntry> ContextMenuResource(int resourceId) {
    if (resourceId != IDR_CONTEXT_MENU) {
        return {};
    }
    return {Popup("Popup1",
                  {Popup("表示(&V)", {Item(res::ID_ANIMATE, "ｱﾆﾒｰﾄ(&A)", true),
                                      Popup("表示ﾏｽｸ", {Item(res::ID_MASK_VERTEX, "ﾊﾞｰﾃｯｸｽ", true),
                                                        Item(res::ID_MASK_LINE, "ﾗｲﾝ", true),
                                                        Item(res::ID_MASK_FACE, "ﾌｪｲｽ", true)})}),
                   Popup("ｵﾌﾟｼｮﾝ(&O)", {Item(res::ID_VIEW_SETTINGS, "表示設定(&V)..."), ContextMenuEntry{},
                                         Item(res::ID_DRAWING_TEST, "描画ﾃｽﾄ(&T)..."),
                                         Item(res::ID_INFORMATION, "ｲﾝﾌｫﾒｰｼｮﾝ(&I)...")})})};
}

std::unique_ptr<wxMenu> LoadContextSubMenu(int resourceId) {
    const std::vector<ContextMenuEntry> menu = ContextMenuResource(resourceId);
    if (menu.empty() || !menu.front().IsPopup()) {
        return nullptr;
    }
    // The "Popup1" level is dropped: its two sub-menus become the top level of the menu.
    return std::unique_ptr<wxMenu>(Build(menu.front().items));
}

}  // namespace zentra::view
