#pragma once
// The administrator hotkey as the settings keep it and as the hotkey control shows it. (The
// restrictions' rules are in resident/tray_menu.h.)

#include <cstdint>

namespace orv {

// The settings' shortcut code (virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt) and the hotkey control's value (virtual key in the low byte, HOTKEYF_SHIFT 1,
// HOTKEYF_CONTROL 2, HOTKEYF_ALT 4 in the high byte). Other bits are dropped.
uint16_t HotkeyControlValue(uint16_t shortcut);
uint16_t ShortcutFromHotkeyControl(uint16_t value);

} // namespace orv
