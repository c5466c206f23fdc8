/*
 * Creates backup projects: proposes and judges a save path, fills in the default records, and
 * writes them with their first items through the project manager. RunFirstStart ties the writing
 * steps together for a start without a project list, taking the records and the item input from
 * callbacks. The project's path links the steps, since WriteFirstItems finds the section to fill
 * by the path WriteNewProject wrote. The project must therefore be written before its items.
 */
#include "editor/new_project.h"

#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "editor/item_rows.h"
#include "strings/orvane_string.h"
#include "ui/prompter.h"

#include <string>

namespace orv {

// Returns the lowest free number: with 1 and 3 taken it gives 2. The folder is joined as it
// stands, with no separator added. Nothing is created, so the name is free only at the time of the
// test, and the loop ends only once `exists` answers false.
std::string ProposedSavePath(const std::string& programDir,
                             const std::function<bool(const std::string&)>& exists) {
    for (unsigned long long n = 1;; ++n) {
        std::string path =
            programDir + str::Format1(str::kNewProjectProposedFile, std::to_string(n));
        if (!exists(path)) return path;
    }
}

// Builds the records in memory only; nothing is written here. Both dates get the same `now`, so a
// new project starts with equal creation and update times.
NewProjectRecords DefaultNewProject(const std::string& savePath, DateTime now,
                                    const std::string& destinationRoot) {
    NewProjectRecords r;
    TQProjectSection& p = r.project;
    p.ProjectPath = savePath;
    p.Active = true;
    p.Name = std::string(str::kNewProjectDefaultName);
    p.Version = 1;
    p.FirstCreatedDate = now;
    p.UpdateDate = now;
    p.PreviousExecuted = 0;
    p.LastExecutedDate = 0;
    // Without a destination root the backup and history folders go beside the project file. Either
    // way the folder names are appended directly, with no separator put in between.
    const std::string folder =
        destinationRoot.empty() ? ExtractFilePath(savePath) : destinationRoot;
    p.Destination = folder + std::string(str::kNewProjectBackupFolder);
    p.HistoryDestination = folder + std::string(str::kNewProjectHistoryFolder);
    p.SourceItems = 0;
    p.ErrorRange = 3;

    TQExecuteSection& e = r.execute;
    e.Appointment = kAppointInterval;
    e.Interval = 30;
    e.IdleTime = 5;
    e.PerfectInterval = 5;
    e.NormalDone = 0;
    e.MaxHistory = 3;
    e.ExecuteOnStarting = false;
    return r;
}

// The order of the tests decides the answer. A path ending in a delimiter names no file and counts
// as empty; a bare file name has no folder part, so the folder test is skipped for it.
SavePathState CheckSavePath(const std::string& savePath) {
    if (savePath.empty() || HasTrailingDelimiter(savePath)) return SavePathState::Empty;
    const std::string folder = ExtractFilePath(savePath);
    if (!folder.empty() && !io::DirectoryExists(folder)) return SavePathState::FolderMissing;
    // Asked before the file test, so that an existing folder of this name is not reported as free.
    if (io::DirectoryExists(savePath)) return SavePathState::NotAProject;
    if (!io::FileExists(savePath)) return SavePathState::Free;
    IniDocument doc;
    // A file that cannot be loaded counts as foreign, so it is never offered as free.
    if (LoadIniFile(savePath, doc) != 0) return SavePathState::NotAProject;
    if (IsProjectDocument(doc)) return SavePathState::ExistingProject;
    // An empty file (one a save dialog made, say) holds nothing to lose.
    return doc.Empty() ? SavePathState::Free : SavePathState::NotAProject;
}

// Replaces an existing file without asking, so the caller must have settled that beforehand. A
// path with no file yet goes straight to the writers. If the replacement fails, the error is
// thrown before either section is written.
void WriteNewProject(TQOrvaneProjectManager& manager, const NewProjectRecords& records) {
    const std::string& path = records.project.ProjectPath;
    // A project file replaced whole: its header and an empty [Project] section, which the
    // writes below fill (the writers take only files that are projects).
    if (io::FileExists(path))
        if (int err = io::ReplaceFileAtomically(path, std::string(kProjectFileHeader) + "[Project]\r\n"))
            throw ProjectFileError(path, err);
    manager.WriteProjectSection(records.project);
    manager.WriteExecuteSection(records.execute, records.project);
}

// The prompter is required, while the help, new-project and add-items callbacks may be empty. No
// records, whether from a missing callback or a cancelled one, ends the start as Cancelled.
FirstStartResult RunFirstStart(const FirstStartServices& s, TQOrvaneProjectManager& manager) {
    using namespace ui::prompt_code;
    ui::Prompter& p = *s.prompter;
    if (p.Message(s.owner, std::string(str::kListMissingCaption),
                  std::string(str::kListMissingText), kIconQuestion | kBoxYesNo) == kYes) {
        p.Message(s.owner, std::string(str::kHtmlHelpNoticeCaption),
                  std::string(str::kHtmlHelpNoticeText), kIconInformation | kBoxOk);
        if (s.showHelp) s.showHelp();
    }
    std::optional<NewProjectRecords> records = s.newProject ? s.newProject() : std::nullopt;
    if (!records) {
        std::string bytes;
        // The list file is removed only when it holds exactly the bare header; one with any
        // further content, or one that cannot be read, stays.
        if (io::ReadWholeFile(manager.ListFile(), bytes) == 0 && bytes == kListFileHeader)
            io::RemoveFile(manager.ListFile());
        return FirstStartResult::Cancelled;
    }
    WriteNewProject(manager, *records);
    if (s.addItems) {
        // A project without items does nothing: the user is led to its first items.
        p.Message(s.owner, std::string(str::kFirstItemsCaption), std::string(str::kFirstItemsText),
                  kIconInformation | kBoxOk);
        // Declining here keeps the project, just without items, and the result is still Created.
        if (std::optional<editor::NewItemInput> input = s.addItems())
            WriteFirstItems(manager, records->project.ProjectPath, *input, p, s.probe);
    }
    return FirstStartResult::Created;
}

// The items pass through an in-memory row list, so they follow the same placement rules as items
// added in the editor, and are then turned back into items for writing.
void WriteFirstItems(TQOrvaneProjectManager& manager, const std::string& projectPath,
                     const editor::NewItemInput& input, ui::Prompter& prompter,
                     const editor::PathProbe& probe) {
    editor::VectorRowList rows;
    for (const TQItem& item : editor::ItemsFromPaths(input, false, probe))
        editor::SetListItem(rows, item, std::nullopt, prompter);
    // With no rows left the project file is not touched.
    if (rows.rows.empty()) return;
    TQItems items;
    for (const editor::ItemRow& row : rows.rows)
        items.push_back(editor::ListItemToItem(row));
    // The path must match exactly. If no section has it, nothing is written and no error is
    // raised.
    for (const TQProjectSection& p : manager.ProjectSections)
        if (p.ProjectPath == projectPath) {
            // `p` refers into the manager's own list, and returning at once means the loop does
            // not go on over that list after the write.
            manager.WriteItemSections(items, p);
            return;
        }
}

} // namespace orv
