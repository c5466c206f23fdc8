/*
 * Fills a Win32 pop-up menu, reads items back by command id and shows the menu. New entries go to
 * the end, so the order of the calls is the order on screen. Track blocks until the menu closes,
 * then hands the choice to the owner window.
 */
#include "ui/popup_menu_win.h"

#include "common/win_text_win.h"

#include <cstdint>

namespace orv::ui {

namespace {
void Append(HMENU menu, UINT id, const std::string& caption, HBITMAP image, HMENU sub) {
    std::wstring text = Wide(caption);
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof mi;
    mi.fMask =
        MIIM_ID | MIIM_STRING | MIIM_FTYPE | (image ? MIIM_BITMAP : 0) | (sub ? MIIM_SUBMENU : 0);
    mi.fType = MFT_STRING;
    mi.wID = id;
    mi.dwTypeData = text.data();
    mi.hbmpItem = image;
    mi.hSubMenu = sub;
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
}
} // namespace

void PopupMenu::AddItem(UINT id, const std::string& caption, HBITMAP image) {
    Append(menu_, id, caption, image, nullptr);
}

void PopupMenu::AddSeparator() {
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
}

void PopupMenu::AddSubmenu(PopupMenu&& sub, UINT id, const std::string& caption, HBITMAP image) {
    // The exchange leaves `sub` with a null handle, so its destructor destroys nothing; the system
    // destroys a submenu together with its parent.
    Append(menu_, id, caption, image, std::exchange(sub.menu_, nullptr));
}

std::string PopupMenu::Caption(UINT id) const {
    wchar_t buf[256] = {};
    GetMenuStringW(menu_, id, buf, 256, MF_BYCOMMAND);
    return Narrow(buf);
}

HBITMAP PopupMenu::Image(UINT id) const {
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_BITMAP;
    if (!GetMenuItemInfoW(menu_, id, FALSE, &mi)) return nullptr;
    return mi.hbmpItem;
}

void PopupMenu::Track(HWND owner, int x, int y) const {
    // The owner must be foreground, or the menu does not close when the user clicks away.
    SetForegroundWindow(owner);
    // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu is dismissed, so an
    // item with id 0 would never be reported.
    UINT cmd = static_cast<UINT>(
        TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y,
                       0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    if (cmd) SendMessageW(owner, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

} // namespace orv::ui
