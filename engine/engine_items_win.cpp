// The steps of one item: listing, comparison, copying, removal, history and registry export.
#include "engine/engine_win.h"

#include "archive/lha_archive.h"
#include "common/file_io.h"
#include "common/handles_win.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "engine/archive_failure.h"
#include "engine/command_line.h"
#include "engine/copy_ahead.h"
#include "engine/fs/file_ops.h"
#include "engine/fs/helper_threads.h"
#include "engine/fs/search_file.h"
#include "engine/path_rules.h"
#include "engine/table/table_file.h"
#include "engine/table/update_list.h"
#include "platform/child_process_win.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>

namespace orv {

namespace {
// The section of a project file that keeps the identity of each folder item's source at its
// last good run, keyed by the item's address (older readers ignore it).
constexpr std::string_view kSourceIdentitySection = "SourceIdentity";

// A run-ending archive failure: `text` takes the archive's path and the failure's account.
std::string ArchiveFailure(std::string_view text, const std::string& archivePath,
                           const lha::Status& status) {
    const std::string system =
        status.system_error ? SystemErrorText(static_cast<unsigned long>(status.system_error))
                            : std::string();
    return str::FormatAll(text, {archivePath, ArchiveFailureText(status, system)});
}


// Threads that list the sub-folders of a tree side by side when it is listed alone. Under Wine
// the enumerations of one process wait for one another beyond a few at a time, and every
// thread costs about a megabyte: measured on trees of 20,000 and 100,000 files, two threads
// list a tree alone as fast as four, and the source and the destination listed at once, one
// thread each, as fast as with two or four each.
constexpr unsigned kListingThreads = 2;

} // namespace

void TQOrvaneEngine::ForEachFileReport(
    size_t count, const std::function<std::pair<std::string, std::string>(size_t)>& texts,
    const std::function<void(size_t, int, int)>& report) {
    // The two texts of the next few file reports (the file, then the result text) are stored
    // in one write of the mailbox, so that a run of many small files is not dominated by it.
    constexpr size_t kBatch = 128;
    std::vector<std::string> batch;
    for (size_t start = 0; start < count; start += kBatch) {
        size_t end = std::min(count, start + kBatch);
        batch.clear();
        for (size_t i = start; i < end; ++i) {
            auto [first, second] = texts(i);
            batch.push_back(std::move(first));
            batch.push_back(std::move(second));
        }
        std::vector<int> keys =
            sender_ ? sender_->StoreMany(batch) : std::vector<int>(batch.size(), 0);
        for (size_t i = start; i < end; ++i)
            report(i, keys[2 * (i - start)], keys[2 * (i - start) + 1]);
    }
}

std::string TQOrvaneEngine::ItemDestinationOf(const TQItem& item) const {
    const std::string sub = NormaliseSubFolder(item.DestinationSubFolder);
    return sub.empty() ? project_.Destination
                       : project_.Destination + AdjustTrailingDelimiter(sub, true);
}

bool TQOrvaneEngine::Runnable(const TQItem& item) const {
    // An item without an Address (a file cut inside its section), of an unknown category, or
    // whose sub-folder would lead out of the destination is not run.
    if (item.Address.empty() || item.Category > kCategoryRegistry) return false;
    if (item.Category == kCategoryRegistry)
        return StaysBelow(item.DestinationSubFolder) && !item.DestinationSubFolder.empty();
    return StaysBelow(NormaliseSubFolder(item.DestinationSubFolder));
}

std::vector<std::string> TQOrvaneEngine::ProtectedPaths(size_t index) const {
    std::vector<std::string> kept;
    if (!project_.HistoryDestination.empty()) kept.push_back(project_.HistoryDestination);
    for (const char* ext : {"", ".upd", ".tbl", ".tat"})
        kept.push_back(*ext ? ChangeFileExt(project_.ProjectPath, ext) : project_.ProjectPath);
    for (size_t j = 0; j < allItems_.size(); ++j) {
        const TQItem& other = allItems_[j];
        if (j == index || !Runnable(other)) continue;
        if (other.Category == kCategoryRegistry) {
            kept.push_back(project_.Destination + other.DestinationSubFolder);
            continue;
        }
        const std::string folder = ItemDestinationOf(other);
        if (other.Compression)
            kept.push_back(folder + std::string(str::kArchiveName));
        else if (other.Category == kCategoryFolder)
            kept.push_back(folder);
        else
            kept.push_back(folder + ExtractFileName(other.Address));
    }
    return kept;
}

void TQOrvaneEngine::DropProtectedRemovals(size_t index) {
    std::vector<std::string> kept = ProtectedPaths(index);
    kept.insert(kept.end(), unlistedCounterparts_.begin(), unlistedCounterparts_.end());
    std::erase_if(removals_, [&](const std::string& d) {
        for (const std::string& k : kept)
            if (IsAtOrBelow(d, k)) return true;
        return false;
    });
}

void TQOrvaneEngine::ProcessItem(size_t index) {
    TQItem item = allItems_[index];
    const ItemPresence presence = presence_[index];
    Report(UM_ITEMSTEP, kStepItemBegin, Store(item.Address));
    ++itemNumber_;
    if (plan_) plan_->items.push_back({itemNumber_, item.Address, 0, {}});
    source_.Clear();
    destination_.Clear();
    copies_.clear();
    removals_.clear();
    unlistedSource_.clear();
    unlistedSourceError_ = 0;
    unlistedCounterparts_.clear();
    hold_ = HoldReason::None;
    holdText_.clear();
    sourceIdentity_.clear();

    if (!Runnable(item)) {
        if (plan_) {
            plan_->items.back().error = ERROR_BAD_PATHNAME;
            plan_->items.back().unlisted = item.Address;
        }
        Report(UM_ITEMSTEP, kStepRemoving, 1);
        ReportFailure(1, item.Address, {}, ERROR_BAD_PATHNAME);
        return;
    }
    if (item.Category == kCategoryRegistry) {
        if (plan_) {
            Report(UM_ITEMSTEP, kStepRegistry, Store(project_.Destination + item.DestinationSubFolder));
            plan_->entries.push_back({PlanKind::Registry, itemNumber_, item.Address,
                                      project_.Destination + item.DestinationSubFolder});
            return;
        }
        ExportRegistryItem(item);
        return;
    }
    if (item.Category == kCategoryFolder)
        item.Address = AdjustTrailingDelimiter(item.Address, true);
    // A folder item whose section lacks its sub-folder key was not written whole: its copies
    // are made, but nothing is removed on its account.
    const bool synchronise =
        item.Synchronize && (item.Category != kCategoryFolder || presence.destinationSubFolder);
    item.DestinationSubFolder = NormaliseSubFolder(item.DestinationSubFolder);

    sourceBase_ = item.Category == kCategoryFolder ? item.Address : ExtractFilePath(item.Address);
    itemDestination_ = ItemDestinationOf(item);

    compressed_ = item.Compression;
    archivePath_ = itemDestination_ + std::string(str::kArchiveName);

    Report(UM_ITEMSTEP, kStepListing, 0);
    ListItem(item);
    if (compressed_) ListArchive();

    Report(UM_ITEMSTEP, kStepComparing, 0);
    CompareLists(source_, destination_, sourceBase_, itemDestination_, project_.ErrorRange, copies_,
                 removals_);
    // Nothing is removed for a source that could not be listed; below a sub-folder that could
    // not be listed, nothing either; and never what the rest of the project keeps.
    if (!unlistedSource_.empty()) removals_.clear();
    if (!compressed_) DropProtectedRemovals(index);
    if (synchronise && unlistedSource_.empty()) WeighRemovals(item);
    // Folders the destination is known to have: the listed ones (all their files were listed
    // too) and the ones created here; a copy into them needs no look at the folder or target.
    knownFolders_.clear();
    for (const StampedPath& d : destination_.entries())
        if (HasTrailingDelimiter(d.path)) knownFolders_.emplace(d.path);
    // The files to copy stay in copies_, moved up over the folders taken out (a second list
    // of a first mirror's every file would cost as much again).
    size_t kept = 0;
    int64_t failedFolders = 0;
    for (size_t i = 0; i < copies_.size(); ++i) {
        const CopyPair pair = copies_[i];
        if (HasTrailingDelimiter(pair.source) && io::DirectoryExists(std::string(pair.source))) {
            if (Preview()) continue; // the folders a run would make are no files to show
            std::string folder = pair.Destination(itemDestination_);
            if (io::DirectoryExists(folder)) {
                knownFolders_.insert(std::move(folder));
            } else if (int err = CreateFolders(folder)) {
                ReportFailure(++failedFolders, std::string(pair.source), folder, err);
            } else {
                knownFolders_.insert(std::move(folder));
            }
            continue;
        }
        AddUpdateLine(item.Address + "=" + std::string(pair.source));
        copies_[kept++] = pair;
    }
    copies_.resize(kept);
    if (!Preview()) SaveUpdateList();

    Report(UM_ITEMSTEP, kStepCopying, static_cast<int64_t>(copies_.size()));
    if (!Preview()) ReportCopyPlan();
    if (Preview()) {
        PlanCopies();
        if (!unlistedSource_.empty()) {
            plan_->items.back().error = unlistedSourceError_;
            plan_->items.back().unlisted = unlistedSource_;
            Report(UM_ITEMSTEP, kStepRemoving, 1);
        } else {
            Report(UM_ITEMSTEP, kStepRemoving, static_cast<int64_t>(removals_.size()));
            if (synchronise) PlanRemovals();
            if (hold_ != HoldReason::None) plan_->items.back().held = holdText_;
        }
        if (mode_ == kRunComplete) PlanHistory(item);
        return;
    }
    if (compressed_) {
        if (!copies_.empty()) {
            // A folder that cannot be made fails the archive's write, which counts every file.
            (void)CreateFolders(itemDestination_);
            std::vector<std::string> sources;
            sources.reserve(copies_.size());
            for (const CopyPair& pair : copies_)
                sources.emplace_back(pair.source);
            const std::vector<size_t> failed = PackIntoArchive(sources, archivePath_, sourceBase_);
            for (size_t i = 0; i < copies_.size(); ++i)
                CountCopyDone(copies_[i].sizeKiB,
                              std::find(failed.begin(), failed.end(), i) != failed.end(), false);
        }
        CountCopyDone(0, 0, true);
    } else {
        CopyFiles();
    }

    if (!unlistedSource_.empty()) {
        // The log shows why nothing of the item was mirrored, whatever Synchronize says.
        Report(UM_ITEMSTEP, kStepRemoving, 1);
        ReportFailure(1, unlistedSource_, {}, unlistedSourceError_);
    } else if (hold_ != HoldReason::None && KeepHeldRemovals()) {
        // Held: nothing of the item is removed, and its source identity stays the one of the
        // last good run, so that the next run holds the removals again.
    } else {
        Report(UM_ITEMSTEP, kStepRemoving, static_cast<int64_t>(removals_.size()));
        if (synchronise) {
            if (compressed_)
                RemoveFromArchive();
            else
                SynchroniseDestination();
        }
        RecordSourceIdentity(item);
    }

    if (mode_ == kRunComplete) StoreHistory(item);
}

void TQOrvaneEngine::ListItem(const TQItem& item) {
    // The trees the engine writes are no part of a source that holds them, and the sources
    // of the project are no part of a destination that holds them.
    std::vector<std::string> written = {project_.Destination, project_.HistoryDestination};
    std::vector<std::string> sources = {project_.HistoryDestination};
    for (const TQItem& other : allItems_) {
        if (!Runnable(other) || other.Category == kCategoryRegistry) continue;
        written.push_back(ItemDestinationOf(other));
        if (other.Category == kCategoryFolder) sources.push_back(other.Address);
    }

    // The destination tree is listed on a thread of its own while the source is listed (they
    // are often on different disks); its leftover temporaries go once both are listed.
    ListedFiles destinationTemporaries;
    std::exception_ptr destinationFailure;
    auto listDestination = [&] {
        try {
            TQOrvaneSearchFile search;
            search.Folder = itemDestination_;
            search.SubFolder = true;
            search.FileMask = "*.*";
            search.SplitTemporaries = true;
            search.EnterLinks = false;
            search.Threads = 1; // beside the source's listing
            search.SkipFolders = TreesInside(itemDestination_, sources);
            // Each part of the walk into a list of its own, as it is walked: no entry is ever
            // held twice.
            std::vector<PathList> parts;
            search.Parts = [&](size_t n) { parts.resize(n); };
            search.Take = [&](size_t k, ListedFile& f) {
                parts[k].Add(f.path, f.stamp, f.attributes);
            };
            if (search.Execute()) {
                size_t total = 0;
                for (const PathList& part : parts)
                    total += part.size();
                destination_.Reserve(total);
                for (PathList& part : parts)
                    destination_.Append(std::move(part));
            }
            parts.clear();
            destination_.Seal(); // sorted here too, while the source is sorted
            destinationTemporaries = std::move(search.Temporaries);
        } catch (...) {
            destinationFailure = std::current_exception();
        }
    };
    // A destination that does not exist yet (a first mirror) is known to be empty at once.
    // Otherwise a thread of the run's pool lists it, or this thread does once the source is
    // listed when none began to.
    std::atomic<bool> destinationBegun{false};
    auto listDestinationOnce = [&] {
        if (!destinationBegun.exchange(true)) listDestination();
    };
    std::optional<HelperCalls> destinationLister;
    if (!compressed_ && item.Category != kCategoryFile) {
        if (io::DirectoryExists(itemDestination_))
            destinationLister.emplace(1, listDestinationOnce);
        else
            listDestination();
    }

    if (item.Category == kCategoryFile) {
        uint32_t attributes = 0;
        int32_t stamp = FileStamp(item.Address, &attributes);
        if (stamp != kNoFileStamp) {
            source_.Add(item.Address, stamp, attributes);
        } else {
            // The copy of a file whose folder is gone (an unplugged drive, a network that is
            // down) stays: the file may well still exist.
            WIN32_FILE_ATTRIBUTE_DATA info;
            if (!GetFileAttributesExW(WinPath(sourceBase_).c_str(), GetFileExInfoStandard, &info)) {
                unlistedSource_ = sourceBase_;
                unlistedSourceError_ = static_cast<int>(GetLastError());
            } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                unlistedSource_ = sourceBase_;
                unlistedSourceError_ = ERROR_DIRECTORY;
            }
        }
    } else {
        TQOrvaneSearchFile search;
        search.ProjectPath = project_.ProjectPath;
        search.Folder = item.Address;
        search.SubFolder = item.SubFolder;
        search.FileMask = item.FileMask.empty() ? "*.*" : item.FileMask;
        search.ExcludeMask = item.ExcludeMask;
        // A preview lists the folder itself: reading a table may mean building it.
        search.UseTable = item.UseTable && !Preview();
        search.Threads = destinationLister ? 1 : kListingThreads;
        search.SkipFolders = TreesInside(item.Address, written);
        search.TableListing = [this](TQOrvaneSearchFile& s) { return ListFromTable(s); };
        if (mode_ == kRunComplete && !Preview()) search.DeleteTables();
        std::vector<PathList> parts;
        search.Parts = [&](size_t n) { parts.resize(n); };
        search.Take = [&](size_t k, ListedFile& f) {
            parts[k].Add(f.path, f.stamp, f.attributes, SizeInKiB(f.size));
        };
        if (search.Execute()) {
            // A listing from the tables comes in Files, a walk in parts.
            size_t total = search.Files.size();
            for (const PathList& part : parts)
                total += part.size();
            source_.Reserve(total);
            for (auto& f : search.Files)
                source_.Add(f.path, f.stamp, f.attributes, SizeInKiB(f.size));
            ListedFiles().swap(search.Files);
            for (PathList& part : parts)
                source_.Append(std::move(part));
            parts.clear();
            for (const auto& [folder, err] : search.Unlisted)
                unlistedCounterparts_.push_back(itemDestination_ +
                                                RelativePath(sourceBase_, folder));
        } else {
            unlistedSource_ = sourceBase_;
            unlistedSourceError_ = search.ListError;
        }
    }
    source_.Seal();

    if (compressed_) return; // the archive's entries are the destination (ListArchive)

    // Temporaries left by an interrupted copy are removed before anything looks at the
    // destination; they are never part of its listing.
    if (item.Category == kCategoryFile) {
        std::string d = itemDestination_ + ExtractFileName(item.Address);
        uint32_t attributes = 0;
        int32_t stamp = FileStamp(d, &attributes);
        if (stamp != kNoFileStamp) destination_.Add(d, stamp, attributes);
        if (io::DirectoryExists(itemDestination_)) {
            ListedFiles none, temporaries;
            TQSearchFile::ListFilesInFolder(itemDestination_, "~*" + std::string(kTemporarySuffix),
                                            none, &temporaries);
            if (!Preview()) RemoveEngineTemporaries(temporaries);
        }
    } else {
        if (destinationLister) {
            destinationLister->Wait();
            listDestinationOnce();
        }
        if (destinationFailure) std::rethrow_exception(destinationFailure);
        if (!Preview()) RemoveEngineTemporaries(destinationTemporaries);
    }
    // A source file of another item that lies in this destination is no copy of ours.
    std::vector<std::string> files;
    for (const TQItem& other : allItems_)
        if (other.Category == kCategoryFile && IsStrictlyBelow(other.Address, itemDestination_))
            files.push_back(other.Address);
    if (!files.empty())
        destination_.EraseIf([&](const StampedPath& e) {
            for (const std::string& f : files)
                if (EqualsNoCase(e.path, f)) return true;
            return false;
        });
    destination_.Seal();
}

void TQOrvaneEngine::ListArchive() {
    if (io::FileExists(archivePath_)) {
        std::optional<lha::LhaArchive> archive;
        lha::Status opened = lha::OpenArchive(archivePath_, archive);
        if (!opened.ok()) throw RunError(ArchiveFailure(str::kRunArchiveOpen, archivePath_, opened));
        std::vector<lha::Entry> entries;
        lha::Status listed = archive->List(entries);
        // A damaged archive is not worked on: packing into it would fail, and removing from
        // it could lose what is still readable.
        if (!listed.ok()) throw RunError(ArchiveFailure(str::kRunArchiveList, archivePath_, listed));
        for (const lha::Entry& e : entries)
            if (!e.is_directory)
                destination_.Add(itemDestination_ + e.name, static_cast<int32_t>(e.dos_stamp));
    }
    destination_.Seal();
    // Folders are not stored; entry names use "\" like the source paths.
    source_.EraseIf([](const StampedPath& e) {
        return HasTrailingDelimiter(e.path) && io::DirectoryExists(std::string(e.path));
    });
    auto backslashes = [](std::string& p) {
        for (char& c : p)
            if (c == '/') c = '\\';
    };
    source_.Transform(backslashes);
    destination_.Transform(backslashes);
}

void TQOrvaneEngine::ArchiveProgress(const std::string& name) {
    if (name.empty()) return;
    std::string shown = name;
    for (char& c : shown)
        if (c == '/') c = '\\';
    if (LastArchivedName.empty()) {
        Report(UM_FILEBEGIN, ArchivedCount, Store(shown));
        LastArchivedName = name;
    } else if (name != LastArchivedName) {
        Report(UM_FILEEND, Store(ArchiveName), 0);
        LastArchivedName = name;
        ++ArchivedCount;
        Report(UM_FILEBEGIN, ArchivedCount, Store(shown));
    }
}

std::vector<size_t> TQOrvaneEngine::PackIntoArchive(const std::vector<std::string>& sources,
                                                    const std::string& archivePath,
                                                    const std::string& baseFolder) {
    ArchiveName = archivePath;
    LastArchivedName.clear();
    ArchivedCount = 0;
    std::optional<lha::LhaArchive> archive;
    lha::Status opened = lha::OpenArchive(archivePath, archive);
    if (!opened.ok())
        throw RunError(ArchiveFailure(str::kRunArchiveOpen, archivePath, opened));
    std::vector<std::string> names;
    names.reserve(sources.size());
    for (const std::string& s : sources)
        names.push_back(RelativePath(baseFolder, s));
    lha::PackOptions options;
    lha::PackReport report;
    lha::Status packed = archive->Pack(
        baseFolder, names, options, [this](const std::string& n) { ArchiveProgress(n); }, &report);
    // An archive that cannot be read completely is left as it is and fails the run, rather
    // than being replaced by one that lacks its readable entries.
    if (!packed.ok())
        throw RunError(ArchiveFailure(str::kRunArchivePack, archivePath, packed));
    // Each file that could not be packed (locked, gone, too large) is reported with its code;
    // its old entry, if any, stays in the archive.
    std::vector<size_t> failed;
    int64_t position = ArchivedCount;
    for (const lha::PackReport::Failure& f : report.failed) {
        if (f.index >= sources.size()) continue;
        failed.push_back(f.index);
        ReportFailure(++position, sources[f.index], archivePath, f.status.system_error);
    }
    return failed;
}

void TQOrvaneEngine::RemoveFromArchive() {
    // Folder entries are skipped without a report; positions count them all the same.
    std::vector<size_t> files;
    for (size_t i = 0; i < removals_.size(); ++i)
        if (!HasTrailingDelimiter(removals_[i])) files.push_back(i);
    ForEachFileReport(
        files.size(), [&](size_t k) { return std::make_pair(removals_[files[k]], std::string()); },
        [&](size_t k, int pathKey, int emptyKey) {
            const size_t i = files[k];
            const std::string& path = removals_[i];
            Report(UM_FILEBEGIN, static_cast<int64_t>(i + 1), pathKey);
            std::string name = RelativePath(ExtractFilePath(archivePath_), path);
            int result = 0;
            if (project_.ConfirmDeleteFile && Ask(std::string(str::kDeleteConfirmCaption),
                                                  str::Format1(str::kDeleteConfirmText, name),
                                                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
                result = kResultDeclined;
            } else {
                std::optional<lha::LhaArchive> archive;
                lha::Status status = lha::OpenArchive(archivePath_, archive);
                if (status.ok()) status = archive->Remove({name});
                if (!status.ok()) result = status.system_error ? status.system_error : 1;
            }
            Report(UM_FILEEND, emptyKey, result);
        });
}

bool TQOrvaneEngine::ListFromTable(TQOrvaneSearchFile& search) {
    TQOrvaneTable table;
    table.SubFolder = search.SubFolder;
    table.Folder = search.Folder;
    table.TableFile = ChangeFileExt(project_.ProjectPath, ".tbl");
    table.IndexFile = ChangeFileExt(project_.ProjectPath, ".tat");
    table.FileMask = search.FileMask;
    table.ExcludeMask = search.ExcludeMask;
    // The cached listing is the scan with the item's exclusions applied.
    table.ListFolderFiles = [&](const std::string& folder, const std::string& masks, bool recursive,
                                std::vector<std::string>& list) {
        TQOrvaneSearchFile scan;
        scan.Folder = folder;
        scan.FileMask = masks;
        scan.SubFolder = recursive;
        scan.ExcludeMask = search.ExcludeMask;
        scan.SkipFolders = search.SkipFolders;
        if (!scan.Execute()) return false;
        list.reserve(scan.Files.size());
        for (auto& f : scan.Files)
            list.push_back(std::move(f.path));
        return true;
    };
    table.ReadOrBuildTable();
    search.Files.clear();
    search.Files.reserve(table.Files.size());
    for (std::string& path : table.Files) {
        // A table knows names only: the stamp and attributes come from the file itself, and
        // are unknown (left for the copy to ask) when it is gone.
        ListedFile f;
        f.attributes = kNoAttributes;
        if (!HasTrailingDelimiter(path)) f.stamp = FileStamp(path, &f.attributes);
        f.path = std::move(path);
        search.Files.push_back(std::move(f));
    }
    return true;
}

namespace {

// ORV_COPY_WORKERS fixes the number of copy workers (1: one file after another).
unsigned WorkersFromEnvironment() {
    wchar_t text[16];
    const DWORD n = GetEnvironmentVariableW(L"ORV_COPY_WORKERS", text, 16);
    if (n == 0 || n >= 16) return 0;
    unsigned v = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return 0;
        v = v * 10 + static_cast<unsigned>(text[i] - L'0');
        if (v > 1000) return 0;
    }
    return v;
}

} // namespace

CopyAheadOptions CopyWorkerOptions(size_t files) {
    CopyAheadOptions options;
    options.workers = CopyAhead::WorkersFor(files, WorkersFromEnvironment());
    // The workers run at the priority of this thread (the process's class is theirs anyway).
    const int priority = GetThreadPriority(GetCurrentThread());
    options.onWorkerStart = [priority] {
        if (priority != THREAD_PRIORITY_ERROR_RETURN)
            SetThreadPriority(GetCurrentThread(), priority);
    };
    return options;
}

namespace {

// ORV_VERIFY_PAUSE=<name> stops each copy between its writing and its reading back: the
// event "<name>-copied" is set, and the check goes on once "<name>-check" is set (or after a
// minute). A test changes the copy meanwhile, as a failing medium or another program would.
void PauseBeforeCheck() {
    static const std::wstring name = [] {
        wchar_t text[128];
        const DWORD n = GetEnvironmentVariableW(L"ORV_VERIFY_PAUSE", text, 128);
        return n == 0 || n >= 128 ? std::wstring() : std::wstring(text, n);
    }();
    if (name.empty()) return;
    const platform::UniqueHandle copied(
        OpenEventW(EVENT_MODIFY_STATE, FALSE, (name + L"-copied").c_str()));
    const platform::UniqueHandle check(OpenEventW(SYNCHRONIZE, FALSE, (name + L"-check").c_str()));
    if (copied && check && SetEvent(copied.Get())) WaitForSingleObject(check.Get(), 60000);
}

} // namespace

int TQOrvaneEngine::CopyChecked(const std::string& source, const std::string& destination,
                                const CopyOptions& options) const {
    int result = CopyOneFile(source, destination, options);
    if (result != 0 || !project_.VerifyCopies) return result;
    for (int attempt = 0;; ++attempt) {
        PauseBeforeCheck();
        bool same = false;
        if (int err = CompareContents(source, destination, same)) return err;
        if (same) return 0;
        if (attempt == 1) return kResultCopyMismatch;
        // The copy that differs is the target now: asked for afresh, and flushed when replaced.
        CopyOptions again = options;
        again.targetAttributes = kUnknownAttributes;
        again.flushBeforeReplace = true;
        if ((result = CopyOneFile(source, destination, again))) return result;
    }
}

void TQOrvaneEngine::CopyFiles() {
    // The workers copy ahead; this thread reports each file in order once its copy is done.
    // Folders created by the copies are not added to the known ones meanwhile: a copy into a
    // folder not known asks the file system, which is right whoever made the folder.
    auto copy = [this](size_t i, bool retried) {
        // Nothing more is copied while the user is asked whether to cancel.
        if (sender_) sender_->WaitWhileHeld(false);
        const CopyPair& pair = copies_[i];
        const std::string destination = pair.Destination(itemDestination_);
        // A target that exists holds the previous good copy: its replacement is flushed to the
        // medium first, so that not even a power cut can leave it half written.
        CopyOptions options;
        options.flushBeforeReplace = pair.destinationListed;
        options.folderExists = knownFolders_.count(ExtractFilePath(destination)) != 0;
        if (retried)
            options.flushBeforeReplace = true; // the target is asked for afresh
        else if (pair.destinationListed)
            options.targetAttributes = pair.destinationAttributes;
        else if (options.folderExists)
            options.targetAttributes = kAbsentTarget;
        return CopyChecked(std::string(pair.source), destination, options);
    };
    // A source that another program holds for a moment (a sharing or lock violation) is tried
    // once more when the other copies of the item are done; only what fails again is reported,
    // after the item's other files. Its file-begin report went out in its place (as a packed
    // archive's last entry, it has no file-end report there), whatever the number of workers;
    // its file-end report keeps the key stored for it.
    struct Retry {
        size_t index;
        int destinationKey;
    };
    std::vector<Retry> retries;
    {
        CopyAhead ahead(
            copies_.size(), [&](size_t i) { return copy(i, false); },
            [this](size_t i) { return copies_[i].sizeKiB; }, CopyWorkerOptions(copies_.size()));
        ForEachFileReport(
            copies_.size(),
            [&](size_t i) {
                return std::make_pair(std::string(copies_[i].source),
                                      copies_[i].Destination(itemDestination_));
            },
            [&](size_t i, int sourceKey, int destinationKey) {
                Report(UM_FILEBEGIN, static_cast<int64_t>(i + 1), sourceKey);
                const int result = ahead.Result(i);
                if (IsTransientCopyError(result)) {
                    retries.push_back({i, destinationKey});
                } else {
                    Report(UM_FILEEND, destinationKey, result);
                    CountCopyDone(copies_[i].sizeKiB, result, false);
                }
            });
    }
    // At the step's end: the position stays the last, so that the progress never goes back.
    const auto last = static_cast<int64_t>(copies_.size());
    retriesThisRun_ += static_cast<int32_t>(retries.size());
    for (const Retry& r : retries) {
        Report(UM_FILEBEGIN, last, Store(std::string(copies_[r.index].source)));
        const int result = copy(r.index, true);
        Report(UM_FILEEND, r.destinationKey, result);
        CountCopyDone(copies_[r.index].sizeKiB, result, false);
    }
    CountCopyDone(0, 0, true);
}

void TQOrvaneEngine::ReportCopyPlan() {
    uint64_t kib = 0;
    for (const CopyPair& pair : copies_)
        kib += pair.sizeKiB;
    copyDone_ = {};
    Report(UM_COPYPLAN, static_cast<int64_t>(copies_.size()),
           static_cast<int64_t>(std::min<uint64_t>(kib, 0xFFFFFFFFu)));
}

void TQOrvaneEngine::CountCopyDone(uint32_t kib, int result, bool stepEnd) {
    copyDone_.kib += kib;
    if (result != 0) copyDone_.failedKiB += kib;
    const uint64_t now = GetTickCount64();
    if (!stepEnd && now - copyDone_.sentAt < kCopyDoneIntervalMs) return;
    copyDone_.sentAt = now;
    // KiB on 32 bits: a copy step of more than 4 TiB shows its last part as done.
    Report(UM_COPYDONE, static_cast<int64_t>(std::min<uint64_t>(copyDone_.kib, 0xFFFFFFFFu)),
           static_cast<int64_t>(std::min<uint64_t>(copyDone_.failedKiB, 0xFFFFFFFFu)));
}

void TQOrvaneEngine::WeighRemovals(const TQItem& item) {
    // A file item's one file that goes is the user's doing; a folder item's whole tree rarely is.
    if (allowRemovals_ || project_.RemovalGuard <= 0 || item.Category != kCategoryFolder) return;
    RemovalWeighing w;
    w.guardPercent = project_.RemovalGuard;
    // Folders left empty are no content: a source of bare folders is an empty source.
    for (const StampedPath& e : source_.entries())
        if (!HasTrailingDelimiter(e.path)) ++w.sourceEntries;
    for (const StampedPath& d : destination_.entries())
        if (!HasTrailingDelimiter(d.path)) ++w.destinationFiles;
    for (const std::string& r : removals_)
        if (!HasTrailingDelimiter(r)) ++w.fileRemovals;
    sourceIdentity_ = SourceIdentityNow(item.Address);
    IniDocument doc;
    if (LoadIniFile(project_.ProjectPath, doc) == 0)
        w.otherSource =
            IsOtherSource(doc.GetString(kSourceIdentitySection, item.Address), sourceIdentity_);
    hold_ = RemovalHold(w);
    const std::string removals = std::to_string(w.fileRemovals);
    const std::string files = std::to_string(w.destinationFiles);
    switch (hold_) {
    case HoldReason::None: return;
    case HoldReason::EmptySource:
        holdText_ = str::FormatAll(str::kHeldEmptySource, {removals, files});
        break;
    case HoldReason::MostlyGone: {
        const uint64_t share =
            w.destinationFiles ? uint64_t(w.fileRemovals) * 100 / w.destinationFiles : 100;
        holdText_ = str::FormatAll(str::kHeldMostlyGone, {std::to_string(share), removals, files});
        break;
    }
    case HoldReason::OtherSource:
        holdText_ = str::FormatAll(str::kHeldOtherSource, {removals});
        break;
    }
}

bool TQOrvaneEngine::KeepHeldRemovals() {
    if (askRemovals_) {
        // A few of the names, the first the run would remove.
        std::string examples;
        int shown = 0;
        for (size_t i = removals_.size(); i-- > 0 && shown < 5;) {
            if (HasTrailingDelimiter(removals_[i])) continue;
            examples += "  " + removals_[i] + "\r\n";
            ++shown;
        }
        if (Ask(std::string(str::kHeldAskCaption),
                str::FormatAll(str::kHeldAskText, {holdText_, itemDestination_, examples}),
                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            return false;
        Report(UM_ITEMSTEP, kStepRemoving, 1);
        ReportFailure(1, itemDestination_, str::Format1(str::kHeldDeclined, holdText_),
                      kResultDeclined);
        return true;
    }
    Report(UM_ITEMSTEP, kStepRemoving, 1);
    ReportFailure(1, itemDestination_, holdText_, kResultRemovalsHeld);
    return true;
}

std::string TQOrvaneEngine::SourceIdentityNow(const std::string& folder) const {
    const platform::UniqueHandle h(
        CreateFileW(WinPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.Get(), &info)) return {};
    return SourceIdentityText(info.dwVolumeSerialNumber,
                              (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

void TQOrvaneEngine::RecordSourceIdentity(const TQItem& item) {
    if (Preview() || item.Category != kCategoryFolder || project_.RemovalGuard <= 0) return;
    if (sourceIdentity_.empty()) sourceIdentity_ = SourceIdentityNow(item.Address);
    if (sourceIdentity_.empty()) return;
    // Into the file as it is now (edits saved meanwhile stay); written only when it changes.
    // A project file that cannot be written loses nothing but this record.
    if (!io::FileExists(project_.ProjectPath)) return;
    (void)UpdateIniFile(project_.ProjectPath, [&](IniDocument& d) {
        if (d.SectionExists("Project"))
            d.Set(kSourceIdentitySection, item.Address, sourceIdentity_);
    });
}

void TQOrvaneEngine::SynchroniseDestination() {
    // From the last entry to the first, so that a folder's entries go before the folder.
    const size_t n = removals_.size();
    ForEachFileReport(
        n, [&](size_t i) { return std::make_pair(removals_[n - 1 - i], std::string()); },
        [&](size_t i, int pathKey, int emptyKey) {
            const std::string& path = removals_[n - 1 - i];
            Report(UM_FILEBEGIN, static_cast<int64_t>(i + 1), pathKey);
            int result;
            if (project_.ConfirmDeleteFile && Ask(std::string(str::kDeleteConfirmCaption),
                                                  str::Format1(str::kDeleteConfirmText, path),
                                                  MB_YESNO | MB_ICONQUESTION) != IDYES)
                result = kResultDeclined;
            else
                result = DeleteOneFile(path);
            Report(UM_FILEEND, emptyKey, result);
        });
}

void TQOrvaneEngine::ExportRegistryItem(const TQItem& item) {
    const std::string target = project_.Destination + item.DestinationSubFolder;
    std::string folder = ExtractFilePath(target);
    int folderError = 0;
    if (!folder.empty() && !io::DirectoryExists(folder)) folderError = CreateFolders(folder);
    Report(UM_ITEMSTEP, kStepRegistry, Store(target));
    if (folderError) {
        ReportFailure(1, item.Address, target, folderError);
        return;
    }

    // The registry editor of the Windows folder, never one found along the search path; the
    // item's texts are quoted so that they stay one argument each. It writes a temporary that
    // replaces the previous export only when the export succeeded, so that a key that is gone
    // never leaves last run's file looking like this run's.
    wchar_t windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        ReportFailure(1, item.Address, target, static_cast<int>(GetLastError()));
        return;
    }
    std::wstring exe = std::wstring(windows, n) + L"\\regedit.exe";
    const std::string temporary =
        folder + io::NewTemporaryName();
    std::wstring cmd = L"\"" + exe + L"\" /e " + Wide(QuoteArgument(temporary)) + L" " +
                       Wide(QuoteArgument(item.Address));
    platform::ChildProcess editor;
    platform::ChildProcessOptions options;
    options.application = exe;
    options.commandLine = cmd;
    options.priorityClass = IDLE_PRIORITY_CLASS;
    if (DWORD err = editor.Start(options)) {
        ReportFailure(1, item.Address, target, static_cast<int>(err));
        return;
    }
    editor.Wait(INFINITE);
    const DWORD exitCode = editor.ExitCode().value_or(0);
    editor.Close();

    // The editor exits with 0 and writes nothing for a key that does not exist.
    int result = 0;
    const std::wstring wt = WinPath(temporary);
    if (exitCode != 0)
        result = static_cast<int>(exitCode);
    else if (!io::FileExists(temporary))
        result = ERROR_FILE_NOT_FOUND;
    else if (!MoveFileExW(wt.c_str(), WinPath(target).c_str(), MOVEFILE_REPLACE_EXISTING))
        result = static_cast<int>(GetLastError());
    if (result == 0) return;
    DeleteFileW(wt.c_str());
    ReportFailure(1, item.Address, target, result);
}

} // namespace orv
