#pragma once
// An owned pop-up menu: items by command id, with check marks and images, and submenus that
// the parent menu then owns.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <string>
#include <utility>

namespace orv::ui {

class PopupMenu {
  public:
    PopupMenu() : menu_(CreatePopupMenu()) {}
    PopupMenu(PopupMenu&& o) noexcept : menu_(std::exchange(o.menu_, nullptr)) {}
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    ~PopupMenu() {
        if (menu_) DestroyMenu(menu_);
    }

    // `image`, when given, is a 32-bit bitmap with alpha that the caller keeps alive.
    void AddItem(UINT id, const std::string& caption, HBITMAP image = nullptr);
    void AddSeparator();
    // The submenu moves into this menu; its items keep their ids.
    void AddSubmenu(PopupMenu&& sub, UINT id, const std::string& caption, HBITMAP image = nullptr);

    void Check(UINT id, bool checked) const {
        CheckMenuItem(menu_, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    bool Checked(UINT id) const {
        return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    bool Has(UINT id) const { return GetMenuState(menu_, id, MF_BYCOMMAND) != UINT(-1); }
    std::string Caption(UINT id) const;
    HBITMAP Image(UINT id) const;

    // Shows the menu with its top-left corner at (x, y) in screen pixels and sends the chosen
    // command to `owner` as WM_COMMAND, as a menu of the window would.
    void Track(HWND owner, int x, int y) const;
    HMENU Get() const { return menu_; }

  private:
    HMENU menu_;
};

} // namespace orv::ui
