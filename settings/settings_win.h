#pragma once
// The settings in the registry through TQRegEx.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "platform/registry_win.h"
#include "settings/settings.h"

namespace orv {

class RegistrySettingsStore : public SettingsStore {
  public:
    explicit RegistrySettingsStore(platform::TQRegEx& reg) : reg_(reg) {}
    bool ReadBoolDef(const std::string& name, bool& out, bool def) override {
        return reg_.ReadBoolDef(name, out, def);
    }
    bool ReadIntegerDef(const std::string& name, int32_t& out, int32_t def) override {
        return reg_.ReadIntegerDef(name, out, def);
    }
    bool ReadStringDef(const std::string& name, std::string& out,
                       const std::string& def) override {
        return reg_.ReadStringDef(name, out, def);
    }
    void WriteBool(const std::string& name, bool value) override { reg_.WriteBool(name, value); }
    void WriteInteger(const std::string& name, int32_t value) override {
        reg_.WriteInteger(name, value);
    }
    void WriteString(const std::string& name, const std::string& value) override {
        reg_.WriteString(name, value);
    }

  private:
    platform::TQRegEx& reg_;
};

// Reads the settings from `key` (created when missing); throws RegistryError when it cannot
// be opened.
TQOrvaneProperty LoadRegistrySettings(const std::string& key, const std::string& programDir);
void SaveRegistrySettings(const std::string& key, const TQOrvaneProperty& settings);

// The modifiers (MOD_*) and virtual key of a shortcut code.
void ShortcutToHotkey(uint16_t shortcut, unsigned& modifiers, unsigned& virtualKey);

} // namespace orv
