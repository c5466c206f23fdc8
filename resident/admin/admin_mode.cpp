/*
 * Translates a key shortcut between the settings' code and the hotkey control's value by moving
 * the three modifier bits and keeping the low byte.
 */
#include "resident/admin/admin_mode.h"

namespace orv {

namespace {
constexpr uint16_t kShortcutShift = 0x2000, kShortcutCtrl = 0x4000, kShortcutAlt = 0x8000;
constexpr uint8_t kControlShift = 1, kControlCtrl = 2, kControlAlt = 4;
} // namespace

// Ctrl+Shift+A is 0x6041: mods becomes 1 | 2 = 3, giving 0x0341.
uint16_t HotkeyControlValue(uint16_t shortcut) {
    uint8_t mods = 0;
    if (shortcut & kShortcutShift) mods |= kControlShift;
    if (shortcut & kShortcutCtrl) mods |= kControlCtrl;
    if (shortcut & kShortcutAlt) mods |= kControlAlt;
    return static_cast<uint16_t>((mods << 8) | (shortcut & 0xFF));
}

// 0x0341 gives back 0x6041; modifier bits above 4 are lost.
uint16_t ShortcutFromHotkeyControl(uint16_t value) {
    const uint8_t mods = static_cast<uint8_t>(value >> 8);
    uint16_t out = value & 0xFF;
    if (mods & kControlShift) out |= kShortcutShift;
    if (mods & kControlCtrl) out |= kShortcutCtrl;
    if (mods & kControlAlt) out |= kShortcutAlt;
    return out;
}

} // namespace orv
