/*
 * Builds the starting records of a project, finds a free file name for it and handles a start
 * without a project list. RunFirstStart offers the help, takes the records from the newProject
 * callback and stores them with WriteNewProject, or cleans up the list file when there are none.
 */
#include "editor/new_project.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "strings/orvane_string.h"
#include "ui/scripted_prompter.h"

#include <string>

namespace orv {

std::string ProposedSavePath(const std::string& programDir,
                             const std::function<bool(const std::string&)>& exists) {
    // There is no upper limit: the loop ends only when exists returns false. With Project1.ovp and
    // Project2.ovp present, the result is Project3.ovp.
    for (unsigned long long n = 1;; ++n) {
        std::string path =
            programDir + str::Format1(str::kNewProjectProposedFile, std::to_string(n));
        if (!exists(path)) return path;
    }
}

NewProjectRecords DefaultNewProject(const std::string& savePath, DateTime now) {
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
    // The folder names are appended directly, so this part must keep its final backslash.
    const std::string folder = ExtractFilePath(savePath);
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

void WriteNewProject(TQOrvaneProjectManager& manager, const NewProjectRecords& records) {
    manager.WriteProjectSection(records.project);
    manager.WriteExecuteSection(records.execute, records.project);
}

FirstStartResult RunFirstStart(const FirstStartServices& s, TQOrvaneProjectManager& manager) {
    using namespace ui::prompt_code;
    // The prompter is required, while showHelp and newProject may be empty; without newProject the
    // result is Cancelled.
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
        // The file goes only if it was read without error and equals the header byte for byte; a
        // single entry more keeps it.
        if (io::ReadWholeFile(manager.ListFile(), bytes) == 0 && bytes == kListFileHeader)
            io::RemoveFile(manager.ListFile());
        return FirstStartResult::Cancelled;
    }
    WriteNewProject(manager, *records);
    return FirstStartResult::Created;
}

} // namespace orv
