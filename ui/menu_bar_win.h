#pragma once
// A menu bar that lives in a band of a cool bar: a tool bar of text buttons, each opening a
// pop-up menu under it. It behaves as a window menu does: Alt with a title's letter opens
// that menu, and while one is open the arrow keys move to the neighbours (the mouse does too
// where the system hands the menu's mouse moves to its message filter; Wine 8 does not).
// Commands, WM_INITMENUPOPUP and WM_MENUSELECT go to the owner as from a window menu.
#include "ui/popup_menu_win.h"
#include "ui/tool_bar_win.h"

#include <string>
#include <vector>

namespace orv::ui {

class MenuBar : public ToolBar {
  public:
    // `firstId` and the ids after it are taken by the title buttons.
    bool CreateMenuBar(HWND parent, HWND owner, int id, int firstId);
    void AddMenu(const std::string& title, PopupMenu&& menu);
    int MenuCount() const { return static_cast<int>(menus_.size()); }
    HMENU Menu(int index) const { return menus_.at(static_cast<size_t>(index)).Get(); }
    std::string Title(int index) const { return titles_.at(static_cast<size_t>(index)); }

    // Opens menu `index` under its button and returns when the user has chosen or left; from
    // the keyboard its first entry is highlighted, as in a window menu.
    void Open(int index, bool keyboard = false);
    // A WM_COMMAND id of a title button: opens its menu; false for other ids.
    bool HandleCommand(int id, bool keyboard = false);
    // TBN_DROPDOWN and the like from the bar; true when handled (the result is in `result`).
    bool HandleNotify(const NMHDR* hdr, LRESULT& result);
    // Alt with a letter (WM_SYSCOMMAND SC_KEYMENU): opens the menu of that letter; true then.
    bool HandleKeyMenu(wchar_t ch);
    // The owner passes on its WM_MENUSELECT, so that the arrows know where they stand.
    void MenuSelect(WPARAM wParam, LPARAM lParam);
    // Which menu is open now (-1 for none).
    int OpenIndex() const { return open_; }

  private:
    static LRESULT CALLBACK FilterHook(int code, WPARAM wParam, LPARAM lParam);
    bool Filter(const MSG& msg);

    HWND owner_ = nullptr;
    int firstId_ = 0;
    std::vector<PopupMenu> menus_;
    std::vector<std::string> titles_;
    int open_ = -1;
    int next_ = -1; // the menu to open once the open one has closed
    bool nextByKeyboard_ = false;
    bool onPopupItem_ = false; // the highlighted entry opens a submenu
    bool inSubmenu_ = false;   // the highlight is in a submenu
    POINT lastMouse_{-1, -1};
};

} // namespace orv::ui
