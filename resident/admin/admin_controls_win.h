#pragma once
// The control only the administrator dialog uses: the system's hotkey control.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "resident/admin/admin_mode.h"
#include "ui/control_win.h"

#include <commctrl.h>

namespace orv {

// A hotkey edit that refuses a key without a modifier and Shift, Ctrl or Alt alone (such a
// key gets Ctrl+Alt instead).
class HotkeyEdit : public ui::Control {
  public:
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ui::ControlKind::Custom) WrongKind("hotkey edit");
        if (!CreateChild(parent, HOTKEY_CLASSW, WS_TABSTOP | WS_VISIBLE, WS_EX_CLIENTEDGE, id,
                         pixels))
            return false;
        SendMessageW(Handle(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S | HKCOMB_C | HKCOMB_A,
                     MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
        return true;
    }
    // The settings' shortcut code (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt, virtual key).
    void SetShortcut(uint16_t shortcut) const {
        SendMessageW(Handle(), HKM_SETHOTKEY, HotkeyControlValue(shortcut), 0);
    }
    uint16_t Shortcut() const {
        return ShortcutFromHotkeyControl(
            static_cast<uint16_t>(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)));
    }
};

} // namespace orv
