/*
 * Moves the program's settings between a TQOrvaneProperty and a SettingsStore, under value names
 * that must match on both sides. Reading starts from the defaults and takes each value through a
 * small helper that falls back to its default when the store throws, so a damaged value costs only
 * itself. Writing stores the fields as they are, unchecked. Two functions work apart from the
 * store: one moves administrator flags out of an ini document, the other turns a priority code
 * into a Windows class.
 */
#include "settings/settings.h"

#include "common/ini.h"

namespace orv {

namespace {

// The Win32 values of HIGH_, NORMAL_ and IDLE_PRIORITY_CLASS; windows.h is not included here. They
// do not rise with priority (idle is 0x40, normal 0x20), so they cannot be compared by size.
constexpr uint32_t kHighPriorityClass = 0x80;
constexpr uint32_t kNormalPriorityClass = 0x20;
constexpr uint32_t kIdlePriorityClass = 0x40;

// Catches only what derives from std::exception; anything else thrown leaves ReadSettings.
template <typename F> void Guarded(F&& read) {
    try {
        read();
    } catch (const std::exception&) {
        // The default stays.
    }
}

bool Bool(SettingsStore& s, const char* name, bool def) {
    // Set before the read, so that a store that throws without touching v leaves the default to
    // return.
    bool v = def;
    Guarded([&] { s.ReadBoolDef(name, v, def); });
    return v;
}

int32_t Int(SettingsStore& s, const char* name, int32_t def) {
    int32_t v = def;
    Guarded([&] { s.ReadIntegerDef(name, v, def); });
    return v;
}

std::string Str(SettingsStore& s, const char* name, const std::string& def) {
    std::string v = def;
    Guarded([&] { s.ReadStringDef(name, v, def); });
    return v;
}

} // namespace

std::string DefaultLogPath(const std::string& programDir) {
    return programDir + "logfile.txt";
}

TQOrvaneProperty DefaultSettings(const std::string& programDir) {
    TQOrvaneProperty p;
    p.LogPath = DefaultLogPath(programDir);
    return p;
}

TQOrvaneProperty ReadSettings(SettingsStore& s, const std::string& programDir) {
    const TQOrvaneProperty d = DefaultSettings(programDir);
    TQOrvaneProperty p;
    p.Automatic = Bool(s, "Automatic", d.Automatic);
    p.NoConfirmSaving = Bool(s, "NoConfirmSaving", d.NoConfirmSaving);
    p.ProgressVisible = Bool(s, "ProgressVisible", d.ProgressVisible);
    // The cast keeps the low eight bits with no range check: a stored 258 comes out as 2.
    p.ProgressPosition = static_cast<uint8_t>(Int(s, "ProgressPosition", d.ProgressPosition));
    p.ProgressPositionX = Int(s, "ProgressPositionX", d.ProgressPositionX);
    p.ProgressPositionY = Int(s, "ProgressPositionY", d.ProgressPositionY);
    p.ProgressShowInDetail = Bool(s, "ProgressShowInDetail", d.ProgressShowInDetail);
    p.KernelPriority = static_cast<uint8_t>(Int(s, "KernelPriority", d.KernelPriority));
    p.LogCreation = Bool(s, "LogCreation", d.LogCreation);
    p.LogPath = Str(s, "LogPath", d.LogPath);
    // A value that exists but is empty passes through Str unchanged, so the default path is put in
    // here.
    if (p.LogPath.empty()) p.LogPath = d.LogPath;
    p.LogAppend = Bool(s, "LogAppend", d.LogAppend);
    p.IdleDecision = static_cast<uint8_t>(Int(s, "IdleDecision", d.IdleDecision));
    p.IdleValue = static_cast<uint8_t>(Int(s, "IdleValue", d.IdleValue));
    p.RealtimeDelay = static_cast<int8_t>(Int(s, "RealtimeDelay", d.RealtimeDelay));
    p.AdminMode = Bool(s, "AdminMode", d.AdminMode);
    p.AdminDisabledSetting = Bool(s, "AdminDisabledSetting", d.AdminDisabledSetting);
    p.AdminDisabledExecute = Bool(s, "AdminDisabledExecute", d.AdminDisabledExecute);
    p.AdminDisabledTaskTray = Bool(s, "AdminDisabledTaskTray", d.AdminDisabledTaskTray);
    p.AdminPassword = Str(s, "AdminPassword", d.AdminPassword);
    p.AdminHotkey = static_cast<uint16_t>(Int(s, "AdminHotkey", d.AdminHotkey));
    p.LogSizeLimit = Int(s, "LogSizeLimit", d.LogSizeLimit);
    // Out of range gives the default, not the nearest bound: 2000000 and -1 both become 4096,
    // while 0 stays, since it means no limit.
    if (p.LogSizeLimit < 0 || p.LogSizeLimit > kMaxLogSizeLimit) p.LogSizeLimit = d.LogSizeLimit;
    p.EngineSilenceMinutes =
        static_cast<uint16_t>(Int(s, "EngineSilenceMinutes", d.EngineSilenceMinutes));
    return p;
}

void WriteSettings(SettingsStore& s, const TQOrvaneProperty& p) {
    s.WriteBool("Automatic", p.Automatic);
    s.WriteBool("NoConfirmSaving", p.NoConfirmSaving);
    s.WriteBool("ProgressVisible", p.ProgressVisible);
    s.WriteInteger("ProgressPosition", p.ProgressPosition);
    s.WriteInteger("ProgressPositionX", p.ProgressPositionX);
    s.WriteInteger("ProgressPositionY", p.ProgressPositionY);
    s.WriteInteger("RealtimeDelay", p.RealtimeDelay);
    s.WriteBool("ProgressShowInDetail", p.ProgressShowInDetail);
    s.WriteInteger("KernelPriority", p.KernelPriority);
    s.WriteBool("LogCreation", p.LogCreation);
    s.WriteString("LogPath", p.LogPath);
    s.WriteBool("LogAppend", p.LogAppend);
    s.WriteInteger("IdleDecision", p.IdleDecision);
    s.WriteInteger("IdleValue", p.IdleValue);
    s.WriteBool("AdminMode", p.AdminMode);
    s.WriteBool("AdminDisabledSetting", p.AdminDisabledSetting);
    s.WriteBool("AdminDisabledExecute", p.AdminDisabledExecute);
    s.WriteBool("AdminDisabledTaskTray", p.AdminDisabledTaskTray);
    s.WriteString("AdminPassword", p.AdminPassword);
    s.WriteInteger("AdminHotkey", p.AdminHotkey);
    s.WriteInteger("LogSizeLimit", p.LogSizeLimit);
    s.WriteInteger("EngineSilenceMinutes", p.EngineSilenceMinutes);
}

// A flag missing from the section becomes false even if p had it set; the password and hotkey stay
// as they were. The erase comes after the reads that need the section, and makes a second call on
// the same document return false and leave p alone.
bool TakeAdminSection(IniDocument& doc, TQOrvaneProperty& p) {
    constexpr const char* kAdmin = "Admin";
    if (!doc.SectionExists(kAdmin)) return false;
    p.AdminMode = IniBool(doc, kAdmin, "AdminMode", false);
    p.AdminDisabledSetting = IniBool(doc, kAdmin, "AdminDisabledSetting", false);
    p.AdminDisabledExecute = IniBool(doc, kAdmin, "AdminDisabledExecute", false);
    p.AdminDisabledTaskTray = IniBool(doc, kAdmin, "AdminDisabledTaskTray", false);
    doc.EraseSection(kAdmin);
    return true;
}

// A stored 7 survives ReadSettings and yields 0 here, which is no Windows priority class.
uint32_t KernelPriorityClass(uint8_t kernelPriority) {
    switch (kernelPriority) {
    case 0:
        return kHighPriorityClass;
    case 1:
        return kNormalPriorityClass;
    case 2:
        return kIdlePriorityClass;
    default:
        return 0;
    }
}

} // namespace orv
