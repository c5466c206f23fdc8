#pragma once
// What the uninstaller removes, decided without touching the system: the choice code, the
// command line of the copy that does the work, and the sorted list of files to delete.
// Portable, so that the rules are tested natively.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::uninstall {

// Bits of the choice code, one per check box.
enum Choice : int {
    kProgramFiles = 1,
    kSettingsFiles = 2,
    kRegistry = 4,
    kProjectFiles = 8,
    kAllChoices = 15,
};

inline constexpr std::string_view kProgramFileNames[] = {
    "Orvane.exe", "orvengine.exe", "Orvane.chm", "Orvane.txt", "orvremove.exe", "orvremove.jpn"};
inline constexpr std::string_view kSettingsFileNames[] = {"Orvane.ini", "_orvane.prj"};
inline constexpr std::string_view kCompanionExtensions[] = {".upd", ".tat", ".tbl"};
inline constexpr std::string_view kProjectListName = "_orvane.prj";
inline constexpr std::string_view kBatchName = "orvdel.bat";

// Registry keys removed with the registry choice, in this order (root, path).
struct RegistryKey {
    bool classesRoot; // HKEY_CLASSES_ROOT, else HKEY_CURRENT_USER
    std::string_view path;
};
inline constexpr RegistryKey kRegistryKeys[] = {
    {false, "Software\\Tarvix\\Orvane"}, {true, ".ovp"}, {true, "OrvaneProject"}};

// Splits a command line as the program reads its parameters: blanks separate, double quotes
// group and are dropped, and a backslash is an ordinary character (the folder parameter ends
// with "\" right before its closing quote). The first entry is the program.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The parameters of the second stage: Uninstall "<code>" "<folder\>".
std::string SecondStageParameters(std::string_view word, int code, std::string_view folder);

struct SecondStage {
    int code = 0;
    std::string folder; // with its trailing "\"
};

// The first parameter decides: anything but `word` (compared case-sensitively) is the first
// stage. nullopt there; a second stage whose code or folder is unusable is nullopt too, with
// `malformed` set, so that it removes nothing.
std::optional<SecondStage> ParseSecondStage(const std::vector<std::string>& params,
                                            std::string_view word, bool* malformed = nullptr);

// What the collection needs to know of the file system.
struct FileView {
    // An existing plain file: not a folder, not a system file.
    std::function<bool(const std::string& path)> isPlainFile;
    // The whole file, or nullopt when it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> read;
};

// A project list line's name part names a project file only if it is an absolute path of a
// plain file whose text holds a [Project] section; anything else is passed over, so a damaged
// or hostile list cannot make the uninstaller delete files that are not Orvane's.
bool IsProjectFile(const FileView& fs, const std::string& path);

struct Collected {
    std::vector<std::string> paths; // sorted without regard to case, each once
    bool listUnreadable = false;    // the project-files choice met a list it could not read
};

// Collects in the order projects, settings, program files into a list kept sorted; `folder`
// ends with "\".
Collected CollectDeletions(const FileView& fs, const std::string& folder, int code);

// The four lines of the batch that removes the copy on the 9x family.
std::string BatchText(std::string_view copyPath, std::string_view copyFolder);

} // namespace orv::uninstall
