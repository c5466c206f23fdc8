#pragma once
// TQOrvaneEngine: one run of one project, reported step by step to the report window.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/compare.h"
#include "engine/path_list.h"
#include "engine/preview_plan.h"
#include "engine/removal_guard.h"
#include "engine/run_error.h"
#include "project/project_manager.h"
#include "project/project_records.h"
#include "report/report_sender_win.h"

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct _FILETIME;

namespace orv {

class UpdateList;
struct CopyAheadOptions;
struct CopyOptions;
class TQOrvaneSearchFile;

class TQOrvaneEngine {
  public:
    // `programFolder` holds Orvane.ini (with a trailing delimiter).
    explicit TQOrvaneEngine(std::string programFolder);
    ~TQOrvaneEngine();

    // The driver: `args` are the command-line arguments after the program name.
    void Run(const std::vector<std::string>& args);
    // Sends end code 999 when the run ended in a fault before its end report.
    void ReportCrash() noexcept;

    uintptr_t ReportWindow = 0;
    uintptr_t OwnerWindow = 0;
    std::string ProjectPath;
    std::string RealtimeFolder;
    std::string ArchiveName;
    std::string LastArchivedName;
    int ArchivedCount = 0;
    // A preview: the run lists and compares, changes nothing, and writes its plan to
    // PlanPath instead (the fourth argument "/preview:<plan file>").
    bool Preview() const { return plan_ != nullptr; }
    std::string PlanPath;

  private:
    void Report(unsigned message, int64_t wParam, int64_t lParam);
    int Store(const std::string& text);
    int Ask(const std::string& caption, const std::string& text, unsigned flags);
    // Sends the end report and leaves the run. A failure's reason (what failed, the path, the
    // system's error text) travels in the mailbox; its key is the report's lParam.
    [[noreturn]] void End(int code, const std::string& reason = {});
    // One file report outside the usual copy and removal walks (a failed folder creation,
    // export or rotation step): the path worked on, the result text and the error code.
    void ReportFailure(int64_t position, const std::string& path, const std::string& result,
                       int code);

    // Stores the two texts of each of `count` file reports in batches, then calls `report`
    // with the item's index and the two keys.
    void ForEachFileReport(size_t count,
                           const std::function<std::pair<std::string, std::string>(size_t)>& texts,
                           const std::function<void(size_t, int, int)>& report);
    void RunProject();
    void CheckProjectFile();
    void CheckDestinations();
    bool CheckLabels(bool& asked);
    bool Runnable(const TQItem& item) const;
    void ProcessItem(size_t index);
    void ListItem(const TQItem& item);
    // The destination folder of an item (Destination + its sub-folder, with "\").
    std::string ItemDestinationOf(const TQItem& item) const;
    // What the item at `index` of allItems_ must never remove: the history, the project's own
    // files and what the other items keep in the destination.
    std::vector<std::string> ProtectedPaths(size_t index) const;
    void DropProtectedRemovals(size_t index);
    bool ListFromTable(TQOrvaneSearchFile& search);
    void ListArchive();
    void ArchiveProgress(const std::string& name);
    // Packs the files and reports each that could not be packed; returns their indices.
    std::vector<size_t> PackIntoArchive(const std::vector<std::string>& sources,
                                        const std::string& archivePath,
                                        const std::string& baseFolder);
    void RemoveFromArchive();
    void CopyFiles();
    // CopyOneFile, and with VerifyCopies the copy read back and compared with its source; a
    // copy that differs is made once more, and differing again gives kResultCopyMismatch.
    // Called by the copy workers.
    int CopyChecked(const std::string& source, const std::string& destination,
                    const CopyOptions& options) const;
    // The amounts of the copy step for the receiver: the plan, and what is done (sent at most
    // every kCopyDoneIntervalMs, and at the step's end).
    void ReportCopyPlan();
    void CountCopyDone(uint32_t kib, int result, bool stepEnd);
    struct CopyDone {
        uint64_t kib = 0, failedKiB = 0, sentAt = 0;
    } copyDone_;
    void SynchroniseDestination();
    // Weighs the item's removals against its destination (removal_guard.h); sets hold_.
    void WeighRemovals(const TQItem& item);
    // For held removals: asks when a user is present, else reports them as held. True when
    // they stay held (nothing of the item is removed).
    bool KeepHeldRemovals();
    // The identity of the item's source folder now, and the one of its last good run, which
    // the project file keeps in [SourceIdentity] under the item's address.
    std::string SourceIdentityNow(const std::string& folder) const;
    void RecordSourceIdentity(const TQItem& item);
    void ExportRegistryItem(const TQItem& item);
    void RotateHistory();
    void StoreHistory(const TQItem& item);
    void LoadUpdateList();
    void AddUpdateLine(const std::string& line);
    void SaveUpdateList();
    void ClearUpdateList();
    // The preview's records of what the item's steps would do.
    void PlanCopies();
    void PlanRemovals();
    void PlanHistory(const TQItem& item);
    void WritePlanFile();

    bool endSent_ = false;
    bool askRemovals_ = false;
    int32_t retriesThisRun_ = 0; // copies tried a second time, for the project's LastRetries
    bool allowRemovals_ = false;
    std::unique_ptr<PreviewPlan> plan_;
    uint32_t itemNumber_ = 0;
    std::string programFolder_;
    std::string iniPath_;
    std::unique_ptr<ReportSender> sender_;
    std::unique_ptr<UpdateList> updateList_;
    std::string updateListPath_;
    // Lines of files that a complete run could not store in its generation: they outlive the
    // run's clearing of the list.
    std::vector<std::string> unstoredLines_;
    bool updateListLoaded_ = false;
    // Generation 1 was still there after the rotation: no history is stored in this run.
    bool historyBlocked_ = false;

    TQProjectSection project_;
    TQExecuteSection execute_;
    // Every item of the project whose section exists, and which of them this run processes.
    TQItems allItems_;
    std::vector<ItemPresence> presence_;
    std::vector<size_t> items_;
    int mode_ = kRunStandard;

    // Per item.
    PathList source_;
    PathList destination_;
    std::vector<CopyPair> copies_;
    std::vector<std::string> removals_;
    std::string sourceBase_;
    std::string itemDestination_;
    std::set<std::string, NoCaseLess> knownFolders_;
    bool compressed_ = false;
    std::string archivePath_;
    // The item's source folder could not be listed (its path, the error code): nothing of the
    // item is removed, and the reason is reported.
    std::string unlistedSource_;
    int unlistedSourceError_ = 0;
    // Destination counterparts of source sub-folders that could not be listed.
    std::vector<std::string> unlistedCounterparts_;
    // Why the item's removals are held (None: they are made), with the reason's text.
    HoldReason hold_ = HoldReason::None;
    std::string holdText_;
    std::string sourceIdentity_; // of the item's source folder in this run
};

// A file time as the preview's plan holds it: Unix seconds, 0 for none.
int64_t PlanTime(const ::_FILETIME& time);

// The volume label of the drive or share a path lies on; empty when it cannot be read.
std::string VolumeLabelOf(const std::string& path);

// How many copy workers copy `files` files, at this thread's priority (ORV_COPY_WORKERS fixes
// the count).
CopyAheadOptions CopyWorkerOptions(size_t files);

} // namespace orv
