// The menus, the tool bars, the pop-up menu and the keys of the editor.
#include "editor/project_editor_win.h"

#include "editor/project_editor_parts_win.h"

#include "editor/editor_images_win.h"
#include "ui/layout_win.h"

#include <commctrl.h>

namespace orv::editor {

using namespace detail;

namespace {
std::string EntryCaption(const MenuEntry& e) {
    std::string caption(e.caption.empty() ? CommandCaption(e.id) : e.caption);
    if (const ActionSpec* a = FindAction(e.id); a && a->shortcut.key)
        caption += "\t" + ShortcutText(a->shortcut);
    return caption;
}

ui::PopupMenu BuildPopup(const std::vector<MenuEntry>& entries) {
    ui::PopupMenu menu;
    for (const MenuEntry& e : entries) {
        if (e.id == kSeparator)
            menu.AddSeparator();
        else if (!e.submenu.empty())
            menu.AddSubmenu(BuildPopup(e.submenu), static_cast<UINT>(e.id), EntryCaption(e));
        else
            menu.AddItem(static_cast<UINT>(e.id), EntryCaption(e));
    }
    return menu;
}
} // namespace

void TfrmProject::BuildMenus() {
    for (const MenuSpec& m : MainMenu())
        mnbMenu.AddMenu(std::string(m.title), BuildPopup(m.entries));
    ppmItemRight.emplace(BuildPopup(ItemPopupMenu()));
}

void TfrmProject::BuildToolBars() {
    tlbMain.SetImageList(mainImages_.Get());
    int image = 0;
    for (int id : MainToolButtons()) {
        if (id == kSeparator) {
            tlbMain.AddSeparator();
            continue;
        }
        tlbMain.AddButton(id, image++);
        tlbMain.SetButtonHint(id, std::string(CommandHint(id)));
    }
    tlbItemEdit.SetImageList(itemImages_.Get());
    image = 0;
    for (const ItemButtonSpec& b : ItemToolButtons()) {
        if (b.id == tlbSubFolder) tlbItemEdit.AddSeparator();
        tlbItemEdit.AddButton(
            b.id, image++, b.timing ? ui::ToolButtonKind::CheckGroup : ui::ToolButtonKind::Check);
        tlbItemEdit.SetButtonHint(b.id, std::string(b.hint));
    }
    for (ui::ToolBar* bar : {&tlbMain, &tlbItemEdit}) {
        int s = ImageSizeForDpi(dpi_);
        SendMessageW(bar->Handle(), TB_SETBITMAPSIZE, 0, MAKELONG(s, s));
        SendMessageW(bar->Handle(), TB_AUTOSIZE, 0, 0);
    }
    SendMessageW(mnbMenu.Handle(), TB_AUTOSIZE, 0, 0);
}

void TfrmProject::PrepareMenu(HMENU menu) {
    if (menu == mnbMenu.Menu(2)) {
        int t = tbcProjectEditor.Index();
        SetChecked(actActive, t >= 0 && t < clbProjectList.Count() && clbProjectList.Checked(t));
    }
    if (menu == mnbMenu.Menu(3))
        SetChecked(actAutomatic, host_.settings && host_.settings->Automatic);
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi) || (mi.fType & MFT_SEPARATOR))
            continue;
        int id = static_cast<int>(mi.wID);
        EnableMenuItem(menu, static_cast<UINT>(i),
                       MF_BYPOSITION | (CommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, static_cast<UINT>(i),
                      MF_BYPOSITION | (CommandChecked(id) ? MF_CHECKED : MF_UNCHECKED));
    }
}

void TfrmProject::ShowItemPopup(POINT screen) {
    PrepareMenu(ItemPopupHandle());
    for (int i = 0, n = GetMenuItemCount(ItemPopupHandle()); i < n; ++i)
        if (HMENU sub = GetSubMenu(ItemPopupHandle(), i)) PrepareMenu(sub);
    SetForegroundWindow(Handle());
    TrackPopupMenuEx(ItemPopupHandle(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x,
                     screen.y, Handle(), nullptr);
}

bool TfrmProject::TranslateKeys(MSG& msg) {
    HWND form = Handle();
    if (!form || !accelerators_ || !msg.hwnd) return false;
    // Keys of this window only, and not while a window it owns has it disabled (its dialogs).
    if ((msg.hwnd != form && !IsChild(form, msg.hwnd)) || !IsWindowEnabled(form)) return false;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
        TranslateAcceleratorW(form, accelerators_, &msg))
        return true;
    if (msg.message == WM_SYSCHAR) {
        // Alt with a menu title's letter. The system would hand it to the focused control's
        // own handling, which knows no menu bar in a band.
        if (int id = mnbMenu.MapAccelerator(static_cast<wchar_t>(msg.wParam))) {
            PostMessageW(form, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return true;
        }
        return false;
    }
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10) {
        PostMessageW(form, WM_COMMAND, MAKEWPARAM(kMenuTitleFirst, 0), 0);
        return true;
    }
    return false;
}

} // namespace orv::editor
