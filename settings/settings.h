#pragma once
// TQOrvaneProperty, the resident program's settings: twenty-one values stored under
// HKEY_CURRENT_USER "\Software\Tarvix\Orvane" with the names of the fields. Booleans are
// REG_DWORD 0 or 1 (true when nonzero), the integers REG_DWORD cut to the field's width, the
// strings REG_SZ.

#include <cstdint>
#include <string>

namespace orv {

class IniDocument;

inline constexpr const char* kSettingsKey = "\\Software\\Tarvix\\Orvane";
inline constexpr uint16_t kDefaultAdminHotkey = 57412; // Ctrl+Shift+Alt+D
// The size in KiB past which the log file moves to its rotated file (0: no limit).
inline constexpr int32_t kDefaultLogSizeLimit = 4096;
inline constexpr int32_t kMaxLogSizeLimit = 1024 * 1024;

struct TQOrvaneProperty {
    bool Automatic = false;
    bool NoConfirmSaving = false;
    bool ProgressVisible = true;
    uint8_t ProgressPosition = 0;
    int32_t ProgressPositionX = 0; // free placement: the window's top edge
    int32_t ProgressPositionY = 0; // free placement: the window's left edge
    bool ProgressShowInDetail = false;
    uint8_t KernelPriority = 2; // 0 high, 1 normal, 2 idle
    bool LogCreation = false;
    std::string LogPath;
    bool LogAppend = false;
    uint8_t IdleDecision = 0;
    uint8_t IdleValue = 0;
    int8_t RealtimeDelay = 1;
    bool AdminMode = false;
    bool AdminDisabledSetting = false;
    bool AdminDisabledExecute = false;
    bool AdminDisabledTaskTray = false;
    std::string AdminPassword;
    uint16_t AdminHotkey = kDefaultAdminHotkey;
    int32_t LogSizeLimit = kDefaultLogSizeLimit; // KiB; stored last, so older readers skip it
    // Minutes an engine may go without a report (and without a box of its own waiting for the
    // user) before its run is ended as hung; 0 waits for ever.
    uint16_t EngineSilenceMinutes = 30;

    bool operator==(const TQOrvaneProperty&) const = default;
};

// Where the settings are kept: the registry accessor in the program, a recorder in tests.
// The reads return whether the value existed and give the default otherwise; they may throw
// for a value of the wrong type.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual bool ReadBoolDef(const std::string& name, bool& out, bool def) = 0;
    virtual bool ReadIntegerDef(const std::string& name, int32_t& out, int32_t def) = 0;
    virtual bool ReadStringDef(const std::string& name, std::string& out,
                               const std::string& def) = 0;
    virtual void WriteBool(const std::string& name, bool value) = 0;
    virtual void WriteInteger(const std::string& name, int32_t value) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
};

// "logfile.txt" in the program folder (`programDir` ends with "\").
std::string DefaultLogPath(const std::string& programDir);
TQOrvaneProperty DefaultSettings(const std::string& programDir);

// Reads every field in declaration order. A value that cannot be read as its type counts as
// absent, so one damaged value does not cost the others.
TQOrvaneProperty ReadSettings(SettingsStore& store, const std::string& programDir);
// Writes all the values in the order the program always has, the newest last.
void WriteSettings(SettingsStore& store, const TQOrvaneProperty& settings);

// The [Admin] section of Orvane.ini: when present, its four flags (false when absent) replace
// the settings' and the section is erased from `doc`. Returns whether it was present.
bool TakeAdminSection(IniDocument& doc, TQOrvaneProperty& settings);

// The engine's priority class for KernelPriority: 0 HIGH, 1 NORMAL, 2 IDLE, otherwise none.
uint32_t KernelPriorityClass(uint8_t kernelPriority);

} // namespace orv
