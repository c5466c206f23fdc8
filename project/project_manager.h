#pragma once
// TQOrvaneProjectManager: reads and writes project files and a project list.
//
// The list file is "_orvane.prj" for the resident program and Orvane.ini for the engine; both
// have the section [Lists] with one key per project file path, valued by its active flag.
// Every write re-reads the file it changes and replaces it atomically, then reloads the list,
// which replaces the arrays: callers copy the records they keep (the writes take their
// arguments by value, so passing an element of the arrays is safe).

#include "project/project_records.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace orv {

// A project file or list that could not be read or written. `code` is the system error code.
class ProjectFileError : public std::runtime_error {
  public:
    ProjectFileError(const std::string& path, int code);
    const std::string& path() const { return path_; }
    int code() const { return code_; }

  private:
    std::string path_;
    int code_;
};

struct ItemPresence {
    bool section = false;
    bool destinationSubFolder = false;
};

// True when the bytes of a file hold what makes it a project file: a [Project] section with a
// Destination key.
bool IsProjectDocument(const class IniDocument& doc);

// Name and path of a listed project whose file does not exist (or is no disk file).
inline constexpr const char* kNotFound = "Not Found";
// Names of listed entries that are not loaded as projects; like a missing file, such an
// entry's ProjectPath is kNotFound, so that nothing is ever written to it as a project.
inline constexpr const char* kNotAProject = "Not a Project File"; // a file of other content
inline constexpr const char* kNotReadable = "Not Readable"; // held open by another program, ...
// Project files are small: a listed file larger than this is not read (it is no project).
inline constexpr uint64_t kMaxProjectFileSize = 16u << 20;

class TQOrvaneProjectManager {
  public:
    explicit TQOrvaneProjectManager(std::string listFile);

    bool LoadProjects();
    void Reload();
    // With `presence`, also tells for each item whether its section exists and holds the key
    // DestinationSubFolder (a section without it is not one the programs wrote whole).
    bool LoadItems(const TQProjectSection& project, std::vector<ItemPresence>* presence = nullptr);
    void ClearItems() { Items.clear(); }
    void WriteProjectSection(TQProjectSection project);
    // The stamp of a run request: PreviousExecuted written into the project's file as it is now
    // (nothing else of it) and into the loaded record. No reload follows, as nothing else
    // changed; a file that is no project is left alone.
    void StampPreviousExecuted(const std::string& projectPath, DateTime previousExecuted);
    // Rewrites only the two run dates in the [Project] section the file holds now, in one
    // atomic rewrite: edits saved by the editor meanwhile stay. Nothing is written to a file
    // that is missing or has no [Project] section. A zero `lastExecuted` leaves that key alone.
    static void WriteRunDates(const std::string& projectPath, DateTime lastExecuted,
                              DateTime previousExecuted);
    // Rewrites only LastGoodRunDate in the file as it is now, like WriteRunDates; nothing is
    // written to a file that is missing or is no project.
    static void WriteLastGoodRun(const std::string& projectPath, DateTime when);
    void WriteExecuteSection(TQExecuteSection execute, TQProjectSection project);
    // A window's edit of a project, written into the file as it is now: only the fields in
    // which `after` differs from `before` (the record the window was opened with), so that
    // what others wrote meanwhile (the run dates of a run that ended, the engine's count of
    // standard runs) stays. The list flag is written only when Active changed. Nothing is
    // written into a file that is missing or is not a project. Then Reload.
    void WriteProjectChanges(const TQProjectSection& before, const TQProjectSection& after);
    void WriteExecuteChanges(const TQExecuteSection& before, const TQExecuteSection& after,
                             const TQProjectSection& project);
    // The list flag of one listed project; then Reload.
    void WriteActive(const std::string& projectPath, bool active);
    void WriteItemSections(TQItems items, TQProjectSection project);
    void AddToList(const std::string& path);
    void RemoveFromList(TQProjectSection project);
    // Removes the list entry at a position of ProjectSections (also one whose file is missing).
    void RemoveFromListAt(size_t index);
    void RewriteList(TQProjectSections records);
    void OpenList(const std::string& path);
    // The second half of OpenList for a list already loaded: every loaded project's
    // PreviousExecuted := now, in its file and its record.
    void StampLoadedProjects();
    // The one-second due check: raises OnDue for every active project whose schedule is due
    // now, in list order. A PreviousExecuted that lies far ahead of the clock is stamped with
    // now instead.
    void CheckDueProjects(uint32_t idleMinutes);

    const std::string& ListFile() const { return listFile_; }

    // Index-parallel arrays of the loaded list.
    TQExecuteSections ExecuteSections;
    TQItems Items;
    TQProjectSections ProjectSections;

    std::function<void(TQOrvaneProjectManager*)> OnListMissing;
    std::function<void(TQOrvaneProjectManager*)> OnListChanged;
    TQTriggerEvent OnDue;

  private:
    void RemoveListKey(const std::string& path);
    // Listed path of each loaded project, "" where the file exists (then ProjectPath holds it).
    std::vector<std::string> missingPaths_;
    std::string listFile_;
};

// The comment blocks that open a newly created project file and list file (CR LF lines).
extern const char* const kProjectFileHeader;
extern const char* const kListFileHeader;

// Items beyond this count are not loaded, whatever SourceItems says.
inline constexpr int32_t kMaxSourceItems = 65535;

} // namespace orv
