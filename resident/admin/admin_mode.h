#pragma once
// The administrator's restrictions: each flag counts only while AdminMode is on.
// Scheduled, at-start and real-time runs are never restricted.

#include "resident/settings.h"

#include <cstdint>

namespace orv {

// No settings, no project editing; the tray's editor, automatic-mode, administrator and
// properties items are hidden and a double click does not open the editor.
inline bool SettingsDisabled(const TQOrvaneProperty& s) {
    return s.AdminMode && s.AdminDisabledSetting;
}
// No manual runs and no exit (the main form refuses to close unless the session ends).
inline bool ExecuteDisabled(const TQOrvaneProperty& s) {
    return s.AdminMode && s.AdminDisabledExecute;
}
inline bool TrayIconVisible(const TQOrvaneProperty& s) {
    return !(s.AdminMode && s.AdminDisabledTaskTray);
}

// The settings' shortcut code (virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt) and the hotkey control's value (virtual key in the low byte, HOTKEYF_SHIFT 1,
// HOTKEYF_CONTROL 2, HOTKEYF_ALT 4 in the high byte). Other bits are dropped.
uint16_t HotkeyControlValue(uint16_t shortcut);
uint16_t ShortcutFromHotkeyControl(uint16_t value);

} // namespace orv
