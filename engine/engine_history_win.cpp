// History generations and the update list: recording, rotation and storing.
#include "engine/engine_win.h"

#include "common/file_io.h"
#include "common/handles_win.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "engine/copy_ahead.h"
#include "engine/fs/file_ops.h"
#include "engine/table/update_list.h"
#include "project/project_manager.h"
#include "project/settings_lock.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>

namespace orv {
namespace {

std::string WithReason(std::string_view text, const std::string& path, int err) {
    return str::FormatAll(text, {path, SystemErrorText(static_cast<unsigned long>(err))});
}

[[noreturn]] void CannotReadList(const std::string& path, int err) {
    throw RunError(WithReason(str::kRunUpdateListRead, path, err));
}

void SaveOrFail(UpdateList& list, const std::string& path) {
    if (int err = list.Save(path))
        throw RunError(WithReason(str::kRunUpdateListWrite, path, err));
}

// The generation number a folder name stands for: decimal without leading zeros, from 1.
// Longer names than any count of generations could reach are not generations.
std::optional<uint64_t> GenerationNumber(const wchar_t* name) {
    uint64_t n = 0;
    size_t length = 0;
    for (const wchar_t* c = name; *c; ++c, ++length) {
        if (*c < L'0' || *c > L'9' || length >= 18) return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(*c - L'0');
    }
    if (length == 0 || name[0] == L'0') return std::nullopt;
    return n;
}

// The numbered folders directly below the history destination, from one enumeration, so
// that a large MaxHistory costs nothing.
std::set<uint64_t> ListGenerations(const std::string& historyDestination) {
    std::set<uint64_t> numbers;
    platform::ForEachEntry(WinPath(historyDestination), platform::kListFolders,
                           [&](const WIN32_FIND_DATAW& fd) {
                               if (auto n = GenerationNumber(fd.cFileName)) numbers.insert(*n);
                           });
    return numbers;
}

// Removes the temporaries that killed runs left in `folder` and below it (links are not
// followed), so that they do not travel on with the generation.
void RemoveLeftoversBelow(const std::string& folder) {
    io::RemoveLeftoverTemporaries(folder);
    std::vector<std::string> subFolders;
    platform::ForEachEntry(WinPath(folder), platform::kListFolders,
                           [&](const WIN32_FIND_DATAW& fd) {
                               if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                                   subFolders.push_back(folder + Narrow(fd.cFileName) + "\\");
                           });
    for (const std::string& sub : subFolders)
        RemoveLeftoversBelow(sub);
}

// The folders "1", "2" … of a history destination that is a source folder, or lies inside
// one, are the user's: the rotation would delete and rename them. Every folder item of the
// project counts, also one that this run does not copy.
void RefuseHistoryInsideSource(const TQProjectSection& project, const std::string& iniPath) {
    TQOrvaneProjectManager manager(iniPath);
    {
        SettingsLockGuard lock;
        manager.LoadItems(project);
    }
    const std::string& h = project.HistoryDestination; // with its trailing delimiter
    for (const TQItem& item : manager.Items) {
        if (item.Category != kCategoryFolder || item.Address.empty()) continue;
        const std::string source = AdjustTrailingDelimiter(item.Address, true);
        if (StartsWithNoCase(h, source))
            throw RunError(str::FormatAll(str::kRunHistoryInsideSource, {h, source}));
    }
}

// The path of `file` relative to the item's source base when the item owns it: a folder
// item the files below its base, reached without "." or ".." parts; a file item its own
// file. An update line naming anything else is not the item's, and history never reads
// or writes it.
std::optional<std::string> OwnRelativePath(const TQItem& item, const std::string& base,
                                           const std::string& file) {
    if (item.Category == kCategoryFile) {
        if (!EqualsNoCase(file, item.Address)) return std::nullopt;
        return ExtractFileName(file);
    }
    if (!StartsWithNoCase(file, base) || base.empty()) return std::nullopt;
    std::string relative = file.substr(base.size());
    // No drive or stream (":"), no empty part, no part the system reads as "." or "..".
    if (relative.empty() || relative.find(':') != std::string::npos) return std::nullopt;
    size_t begin = 0;
    for (;;) {
        size_t end = relative.find_first_of("\\/", begin);
        std::string_view part(relative.data() + begin,
                              (end == std::string::npos ? relative.size() : end) - begin);
        // Windows drops trailing dots and blanks of a name: ". ." and "..." mean "." and "..".
        if (part.find_first_not_of(". ") == std::string_view::npos) return std::nullopt;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return relative;
}

// A file that a history line names, when it is a plain file and is there.
struct PlainFile {
    uint64_t size;
    FILETIME written;
};
std::optional<PlainFile> PlainFileAt(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &a) ||
        (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return PlainFile{(static_cast<uint64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow,
                     a.ftLastWriteTime};
}

} // namespace

void TQOrvaneEngine::LoadUpdateList() {
    if (updateListLoaded_) return;
    // A list that cannot be read is never written over: the run fails instead.
    if (int err = updateList_->Load(updateListPath_)) CannotReadList(updateListPath_, err);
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
    SaveOrFail(*updateList_, updateListPath_);
}

void TQOrvaneEngine::ClearUpdateList() {
    // Lines whose files found no generation to go into wait for the next complete run.
    if (historyBlocked_) {
        LoadUpdateList();
        SaveOrFail(*updateList_, updateListPath_);
        return;
    }
    updateList_->Clear();
    updateListLoaded_ = true;
    // So do the lines of files that could not be stored.
    for (const std::string& line : unstoredLines_)
        updateList_->Add(line);
    SaveOrFail(*updateList_, updateListPath_);
}

void TQOrvaneEngine::RotateHistory() {
    historyBlocked_ = false;
    // History lives only below a named history destination.
    if (project_.HistoryDestination.empty()) return;
    const std::string& h = project_.HistoryDestination;
    RefuseHistoryInsideSource(project_, iniPath_);
    if (io::DirectoryExists(h + "1")) RemoveLeftoversBelow(h + "1\\");

    struct Failure {
        std::string folder, newName;
        int error;
    };
    std::vector<Failure> failures;
    auto name = [&](uint64_t n) { return h + std::to_string(n); };
    const std::set<uint64_t> present = ListGenerations(h);
    const uint64_t max = execute_.MaxHistory > 0 ? static_cast<uint64_t>(execute_.MaxHistory) : 0;
    // From MaxHistory (at least 1) up, as long as the numbers follow without a gap: deleted.
    for (uint64_t n = std::max<uint64_t>(max, 1); present.count(n); ++n)
        if (int err = DeleteFolderTree(name(n))) failures.push_back({name(n), {}, err});
    // Below MaxHistory, from the oldest down: each one number older. A rename onto a folder
    // that stayed fails and leaves both as they are.
    for (auto it = present.lower_bound(max); it != present.begin();) {
        const uint64_t m = *--it;
        if (MoveFileExW(WinPath(name(m)).c_str(), WinPath(name(m + 1)).c_str(), 0)) continue;
        const int err = static_cast<int>(GetLastError());
        failures.push_back({name(m), name(m + 1), err != 0 ? err : ERROR_GEN_FAILURE});
    }
    ForEachFileReport(
        failures.size(),
        [&](size_t i) { return std::make_pair(failures[i].folder, failures[i].newName); },
        [&](size_t i, int folderKey, int newNameKey) {
            Report(UM_FILEBEGIN, static_cast<int64_t>(i + 1), folderKey);
            Report(UM_FILEEND, newNameKey, failures[i].error);
        });
    // A generation 1 that is still there belongs to an earlier cycle: this cycle's files are
    // never mixed into it.
    historyBlocked_ = execute_.MaxHistory > 0 &&
                      GetFileAttributesW(WinPath(h + "1").c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TQOrvaneEngine::StoreHistory(const TQItem& item) {
    if (execute_.MaxHistory <= 0 || project_.HistoryDestination.empty()) return;
    if (historyBlocked_) {
        // The item's lines stay in the list for the next complete run.
        Report(UM_ITEMSTEP, kStepHistory, 0);
        return;
    }
    std::string generation = project_.HistoryDestination + "1\\";
    if (!item.DestinationSubFolder.empty())
        generation += AdjustTrailingDelimiter(item.DestinationSubFolder, true);

    UpdateList working;
    if (int err = working.Load(updateListPath_)) CannotReadList(updateListPath_, err);
    // The lines of exactly this item's Address (which may itself hold "=") whose file the item
    // owns and which still exists.
    const std::string prefix = item.Address + "=";
    std::vector<std::string> files, relatives, taken;
    std::vector<uint32_t> sizesKiB;
    for (const std::string& line : working.lines()) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string file = line.substr(prefix.size());
        std::optional<std::string> relative = OwnRelativePath(item, sourceBase_, file);
        std::optional<PlainFile> there = relative ? PlainFileAt(file) : std::nullopt;
        if (!there) continue;
        sizesKiB.push_back(SizeInKiB(there->size));
        files.push_back(file);
        relatives.push_back(std::move(*relative));
        taken.push_back(line);
    }
    for (const std::string& line : taken)
        working.Erase(line);
    Report(UM_ITEMSTEP, kStepHistory, static_cast<int64_t>(files.size()));
    if (project_.Compression || item.Compression) {
        if (!files.empty()) {
            // A folder that cannot be made fails the archive's write, which keeps every line.
            (void)CreateFolders(generation);
            // A file that could not be packed keeps its line for the next complete run.
            for (size_t i :
                 PackIntoArchive(files, generation + std::string(str::kArchiveName), sourceBase_)) {
                working.Add(taken[i]);
                unstoredLines_.push_back(taken[i]);
            }
        }
    } else {
        std::vector<std::string> targets;
        targets.reserve(files.size());
        for (const std::string& r : relatives)
            targets.push_back(generation + r);
        // Copied ahead by the workers, reported in list order as the mirror's copies are.
        CopyAhead ahead(
            files.size(),
            [&](size_t i) {
                if (sender_) sender_->WaitWhileHeld(false); // not while the user is asked
                return CopyChecked(files[i], targets[i], CopyOptions{});
            },
            [&](size_t i) { return sizesKiB[i]; }, CopyWorkerOptions(files.size()));
        ForEachFileReport(
            files.size(), [&](size_t i) { return std::make_pair(files[i], targets[i]); },
            [&](size_t i, int fileKey, int targetKey) {
                Report(UM_FILEBEGIN, static_cast<int64_t>(i + 1), fileKey);
                const int result = ahead.Result(i);
                if (result != 0) { // stored by the next complete run
                    working.Add(taken[i]);
                    unstoredLines_.push_back(taken[i]);
                }
                Report(UM_FILEEND, targetKey, result);
            });
    }
    // Only now are the lines taken out of the file: a run that fails on the way (an archive
    // that cannot be written) leaves them for the next complete run.
    SaveOrFail(working, updateListPath_);
}

void TQOrvaneEngine::PlanHistory(const TQItem& item) {
    // What StoreHistory would take: this item's lines of the list as the run would have
    // saved it (the loaded lines and this run's copies) whose files the item owns and which
    // exist, into a generation 1 that the rotation has just made free.
    if (execute_.MaxHistory <= 0 || project_.HistoryDestination.empty()) return;
    std::string generation = project_.HistoryDestination + "1\\";
    if (!item.DestinationSubFolder.empty())
        generation += AdjustTrailingDelimiter(item.DestinationSubFolder, true);
    const bool packed = project_.Compression || item.Compression;
    LoadUpdateList();
    const std::string prefix = item.Address + "=";
    int64_t count = 0;
    for (const std::string& line : updateList_->lines()) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string file = line.substr(prefix.size());
        std::optional<std::string> relative = OwnRelativePath(item, sourceBase_, file);
        std::optional<PlainFile> there = relative ? PlainFileAt(file) : std::nullopt;
        if (!there) continue;
        PlanEntry e;
        e.kind = PlanKind::History;
        e.item = itemNumber_;
        e.source = file;
        e.target = packed ? generation + std::string(str::kArchiveName) : generation + *relative;
        e.size = there->size;
        e.sourceTime = PlanTime(there->written);
        plan_->entries.push_back(std::move(e));
        ++count;
    }
    Report(UM_ITEMSTEP, kStepHistory, count);
}

} // namespace orv
