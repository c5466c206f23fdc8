/*
 * Loads and saves the settings under a registry key by opening it and passing a store over it to
 * the shared read and write functions, and splits shortcut codes for hotkeys.
 */
#include "settings/settings_win.h"

#include <windows.h>

namespace orv {

TQOrvaneProperty LoadRegistrySettings(const std::string& key, const std::string& programDir) {
    platform::TQRegEx reg;
    if (!reg.OpenKey(key, true))
        throw platform::RegistryError("cannot open " + key, ERROR_ACCESS_DENIED);
    RegistrySettingsStore store(reg);
    return ReadSettings(store, programDir);
}

void SaveRegistrySettings(const std::string& key, const TQOrvaneProperty& settings) {
    platform::TQRegEx reg;
    if (!reg.OpenKey(key, true))
        throw platform::RegistryError("cannot open " + key, ERROR_ACCESS_DENIED);
    RegistrySettingsStore store(reg);
    WriteSettings(store, settings);
}

// 57412 is 0xE044: the low byte 0x44 is the D key, and the bits 0x2000, 0x4000 and 0x8000 give
// Shift, Control and Alt.
void ShortcutToHotkey(uint16_t shortcut, unsigned& modifiers, unsigned& virtualKey) {
    virtualKey = shortcut & 0xFF;
    modifiers = 0;
    if (shortcut & 0x2000) modifiers |= MOD_SHIFT;
    if (shortcut & 0x4000) modifiers |= MOD_CONTROL;
    if (shortcut & 0x8000) modifiers |= MOD_ALT;
}

} // namespace orv
