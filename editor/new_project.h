#pragma once
// The records a new project starts from, and the first project of a program folder that has
// no project list. Portable: the dialog that shows them is Win32 glue around this.

#include "editor/editor_commands.h"
#include "project/project_manager.h"
#include "project/project_records.h"
#include "ui/prompter.h"

#include <functional>
#include <optional>
#include <string>

namespace orv {

struct NewProjectRecords {
    TQProjectSection project;
    TQExecuteSection execute;
    bool operator==(const NewProjectRecords&) const = default;
};

// The first "Project<n>.ovp" (n = 1, 2, ...) in `programDir` (which ends with "\") for which
// `exists` says no.
std::string ProposedSavePath(const std::string& programDir,
                             const std::function<bool(const std::string&)>& exists);

// A new project saved at `savePath`, created at `now`: active, named "新規プロジェクト", its
// destinations "Backup\" and "History\" in `destinationRoot` (ends with "\"; beside the save
// path when empty), a run every 30 minutes.
NewProjectRecords DefaultNewProject(const std::string& savePath, DateTime now,
                                    const std::string& destinationRoot = {});

// What OK finds at a new project's save path.
enum class SavePathState { Free, Empty, FolderMissing, ExistingProject, NotAProject };
SavePathState CheckSavePath(const std::string& savePath);

// How a new project is stored: a project file already there (the dialog asked) starts again
// from the header alone, then [Project] with its list entry and [ExecuteOption] are written
// through the manager, as every caller of the dialog does on OK.
void WriteNewProject(TQOrvaneProjectManager& manager, const NewProjectRecords& records);

// After a newcomer's first project: the add-item wizard's answer turned into the project's
// items by the rules of the editor's item list, and written into the project.
void WriteFirstItems(TQOrvaneProjectManager& manager, const std::string& projectPath,
                     const editor::NewItemInput& input, ui::Prompter& prompter,
                     const editor::PathProbe& probe);

// The first start of a program folder without a project list.
struct FirstStartServices {
    ui::Prompter* prompter = nullptr;
    unsigned long owner = 0;
    // Opens the program's help at its first page.
    std::function<void()> showHelp;
    // Shows the new-project dialog; nothing when it is cancelled.
    std::function<std::optional<NewProjectRecords>()> newProject;
    // Shows the add-item wizard on its path page; nothing when it is cancelled.
    std::function<std::optional<editor::NewItemInput>()> addItems;
    editor::PathProbe probe;
};

enum class FirstStartResult { Created, Cancelled };

// Asks whether to read the help first (and says what to do when help fails to show), then
// leads through the new-project dialog. Created: the project is written through `manager`
// and listed. Cancelled: nothing is written, and the list file goes when it holds only what
// the manager writes into a list it creates, so that a list a user kept is never deleted.
FirstStartResult RunFirstStart(const FirstStartServices& services, TQOrvaneProjectManager& manager);

} // namespace orv
