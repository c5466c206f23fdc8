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
    "Orvane.exe",    "orvengine.exe", "Orvane.chm", "Orvane.txt",
    "orvremove.exe", "orvremove.jpn", "Readme.txt"};
inline constexpr std::string_view kUninstallerName = "orvremove.exe";
inline constexpr std::string_view kSettingsFileNames[] = {"Orvane.ini", "_orvane.prj"};
inline constexpr std::string_view kCompanionExtensions[] = {".upd", ".tat", ".tbl"};
inline constexpr std::string_view kProjectListName = "_orvane.prj";

// Registry keys removed with the registry choice, each under HKEY_CURRENT_USER with all its
// values and sub-keys, in this order: the settings of the resident program and the editor,
// the update-notice entry, and the file type as the program registers it in the user's own
// classes (the shell merges them into HKEY_CLASSES_ROOT).
inline constexpr std::string_view kRegistryKeys[] = {"Software\\Tarvix\\Orvane",
                                                     "Software\\Tarvix\\Update\\Orvane",
                                                     "Software\\Classes\\OrvaneProject"};
// The extension's key goes only while it still names the program's class: another program
// may have taken the extension over since.
inline constexpr std::string_view kExtensionKey = "Software\\Classes\\.ovp";
inline constexpr std::string_view kProjectClass = "OrvaneProject";
// The maker's keys above them, removed only when nothing is left in them.
inline constexpr std::string_view kParentKeysIfEmpty[] = {"Software\\Tarvix\\Update",
                                                          "Software\\Tarvix"};

// What the installer makes (installer/orvane.nsi): the installed-programs entry below
// HKEY_CURRENT_USER, which names the program folder and the Start-menu folder, and the
// shortcuts in that folder. The Startup shortcut is the program's own start-up setting's (the
// installer writes the same name).
inline constexpr std::string_view kInstallerEntryKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
inline constexpr std::string_view kInstallLocationValue = "InstallLocation";
inline constexpr std::string_view kStartMenuFolderValue = "StartMenuFolder";
inline constexpr std::string_view kStartMenuFolderName = "Orvane"; // below the user's programs
inline constexpr std::string_view kStartMenuLinkNames[] = {"Orvane.lnk", "Orvane のヘルプ.lnk",
                                                           "Orvane のアンインストール.lnk"};
inline constexpr std::string_view kStartupLinkName = "Orvane.lnk";

// A shortcut is the installation's and dead when it points at a file directly in the program
// folder `folder` (ending with "\\") that is gone: only such a shortcut is removed, so that a
// shortcut to another copy of the program, or to a file that could not be deleted, stays.
bool IsDeadLinkInto(const std::string& target, const std::string& folder,
                    const std::function<bool(const std::string& path)>& exists);

// The installed-programs entry belongs to the program folder being removed when its install
// location is that folder (with or without its trailing "\\", compared without case).
bool IsEntryOfFolder(const std::string& installLocation, const std::string& folder);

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
// ends with "\". A project list that cannot be read collects no project files and is
// reported in `listUnreadable`; the other choices are collected all the same.
Collected CollectDeletions(const FileView& fs, const std::string& folder, int code);

// The batch that removes the copy on the 9x family: it waits a second for the copy to end,
// deletes the copy and then itself by its own name (never anything else of the folder).
std::string BatchText(std::string_view copyPath, std::string_view batchPath);
// The name of the batch at `attempt` (0, 1, ...): "orvdel.bat", "orvdel1.bat", ... The batch
// is created as a new file, so a name that is taken, by a leftover of whatever origin, is
// passed over and never run.
std::string BatchName(int attempt);
inline constexpr int kBatchNameAttempts = 100;

} // namespace orv::uninstall
