// History generations and the update list: recording, rotation and storing.
#include "engine/engine.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text.h"
#include "engine/fs/file_ops.h"
#include "engine/table/update_list.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <windows.h>

namespace orv {

void TQOrvaneEngine::LoadUpdateList() {
    if (updateListLoaded_) return;
    // A list that cannot be read is never written over: the run fails instead.
    if (int err = updateList_->Load(updateListPath_))
        throw RunError("cannot read " + updateListPath_ + " (error " + std::to_string(err) + ")");
    updateListLoaded_ = true;
}

void TQOrvaneEngine::AddUpdateLine(const std::string& line) {
    LoadUpdateList();
    updateList_->Add(line);
}

void TQOrvaneEngine::SaveUpdateList() {
    // A complete run writes its whole list after every item, which puts back the lines that
    // an item's history took; other runs write only when lines were added (or no file exists
    // yet), and the file then holds what it held plus those lines.
    if (mode_ != kRunComplete && !updateList_->Modified() && io::FileExists(updateListPath_))
        return;
    LoadUpdateList();
    updateList_->Save(updateListPath_);
}

void TQOrvaneEngine::RotateHistory() {
    // History lives only below a named history destination.
    if (project_.HistoryDestination.empty()) return;
    const std::string& h = project_.HistoryDestination;
    int32_t n = execute_.MaxHistory > 0 ? execute_.MaxHistory : 1;
    while (io::DirectoryExists(h + std::to_string(n))) {
        DeleteFolderTree(h + std::to_string(n));
        ++n;
    }
    for (int32_t m = execute_.MaxHistory - 1; m >= 1; --m) {
        std::string from = h + std::to_string(m);
        if (io::DirectoryExists(from))
            MoveFileExW(WinPath(from).c_str(), WinPath(h + std::to_string(m + 1)).c_str(), 0);
    }
}

void TQOrvaneEngine::StoreHistory(const TQItem& item) {
    if (execute_.MaxHistory <= 0 || project_.HistoryDestination.empty()) return;
    std::string generation = project_.HistoryDestination + "1\\";
    if (!item.DestinationSubFolder.empty())
        generation += AdjustTrailingDelimiter(item.DestinationSubFolder, true);

    UpdateList working;
    if (int err = working.Load(updateListPath_))
        throw RunError("cannot read " + updateListPath_ + " (error " + std::to_string(err) + ")");
    // The lines of exactly this item's Address whose file still exists.
    std::vector<std::string> files;
    std::vector<std::string> taken;
    for (const std::string& line : working.lines()) {
        auto parts = SplitUpdateLine(line);
        if (!parts || parts->first != item.Address || !io::FileExists(parts->second)) continue;
        files.push_back(parts->second);
        taken.push_back(line);
    }
    for (const std::string& line : taken)
        working.Erase(line);
    struct SaveAlways {
        UpdateList& list;
        const std::string& path;
        ~SaveAlways() { list.Save(path); }
    } save{working, updateListPath_};

    Report(UM_ITEMSTEP, kStepHistory, static_cast<int64_t>(files.size()));
    if (project_.Compression || item.Compression) {
        if (!files.empty()) {
            CreateFolders(generation);
            PackIntoArchive(files, generation + std::string(str::kArchiveName), sourceBase_);
        }
        return;
    }
    std::vector<std::string> targets;
    targets.reserve(files.size());
    for (const std::string& f : files)
        targets.push_back(generation + RelativePath(sourceBase_, f));
    ForEachFileReport(
        files.size(), [&](size_t i) { return std::make_pair(files[i], targets[i]); },
        [&](size_t i, int fileKey, int targetKey) {
            Report(UM_FILEBEGIN, static_cast<int64_t>(i + 1), fileKey);
            int result = CopyOneFile(files[i], targets[i]);
            Report(UM_FILEEND, targetKey, result);
        });
}

} // namespace orv
