#pragma once
// The version box's texts and the update-notice entry, as plain logic: versions as the
// version resources carry them (four 16-bit parts), turned into the lines the box shows.

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

struct FileVersion {
    uint16_t major = 0, minor = 0, patch = 0, build = 0;
    bool operator==(const FileVersion&) const = default;
};

// From VS_FIXEDFILEINFO's dwFileVersionMS and dwFileVersionLS.
constexpr FileVersion FileVersionFrom(uint32_t ms, uint32_t ls) {
    return {static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms & 0xFFFF),
            static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls & 0xFFFF)};
}
// "1.0.0": the version without its build.
std::string VersionText(const FileVersion& v);

// The version this program was built as (res/version.h).
FileVersion BuiltVersion();

struct VersionBoxTexts {
    std::string caption;
    std::string product;
    std::string resident; // version and build of the resident program
    std::string engine;   // the engine's, or that it could not be read
    std::string copyright;
    bool operator==(const VersionBoxTexts&) const = default;
};
VersionBoxTexts MakeVersionBoxTexts(const FileVersion& resident,
                                    const std::optional<FileVersion>& engine);

// The entry an outside update checker reads: the program's name, build and path, under a
// key of its own below HKEY_CURRENT_USER.
inline constexpr const char* kUpdateEntryKey = "\\Software\\Tarvix\\Update\\Orvane";
struct UpdateEntry {
    std::string name;  // "Name", REG_SZ
    int32_t build = 0; // "Build", REG_DWORD
    std::string path;  // "Path", REG_SZ: the program file
    bool operator==(const UpdateEntry&) const = default;
};
UpdateEntry MakeUpdateEntry(const FileVersion& resident, const std::string& programFile);

} // namespace orv
