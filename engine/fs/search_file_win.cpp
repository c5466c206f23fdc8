// Listing on Windows: TQSearchFile, TQOrvaneSearchFile and stamps.
#include "engine/fs/search_file.h"

#include "common/file_time_win.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "engine/fs/file_mask.h"
#include "engine/fs/file_ops.h"
#include "engine/fs/folder_walk_win.h"

#include <windows.h>

#include <memory>

#include <iterator>

namespace orv {
using fs_detail::EnumerateFiles;
using fs_detail::HasCurrentFolderPart;
using fs_detail::WalkFolders;
using fs_detail::WalkOptions;

namespace {
// 2108-01-01 00:00:00 as a FILETIME: the DOS form ends just before it (Wine's
// FileTimeToDosDateTime wraps the year instead of failing).
constexpr uint64_t kFileTime2108 = 159992928000000000ull;

struct CompiledMask {
    std::string text;
    FileMask mask;
};

void CompileMasks(std::string_view text, std::vector<CompiledMask>& out) {
    std::vector<std::string> parts;
    if (!TQSearchFile::SplitMasks(text, parts)) return;
    out.reserve(parts.size());
    for (std::string& p : parts) {
        FileMask m(Utf8ToUtf16(p));
        out.push_back({std::move(p), std::move(m)});
    }
}
} // namespace

int32_t DosStampOfFileTime(uint64_t fileTime) {
    FILETIME utc = FileTimeOfTicks(fileTime), local;
    if (!FileTimeToLocalFileTime(&utc, &local)) return kStamp1980;
    if (FileTimeTicks(local) >= kFileTime2108) return kStamp1980;
    WORD date = 0, time = 0;
    if (!FileTimeToDosDateTime(&local, &date, &time)) return kStamp1980;
    return static_cast<int32_t>((static_cast<uint32_t>(date) << 16) | time);
}

int32_t FileStamp(const std::string& path, uint32_t* attributes) {
    if (attributes) *attributes = INVALID_FILE_ATTRIBUTES;
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return kNoFileStamp;
    if (attributes) *attributes = info.dwFileAttributes;
    return DosStampOfFileTime(FileTimeTicks(info.ftLastWriteTime));
}

void TQSearchFile::ListFolders(const std::string& folder, bool recursive, ListedFiles& list,
                               ListedFiles* temporaries) {
    ListedFile root;
    root.path = orv::AdjustTrailingDelimiter(folder, true);
    root.attributes = FILE_ATTRIBUTE_DIRECTORY;
    if (!recursive) {
        list.push_back(std::move(root));
        return;
    }
    const bool withRoot = list.empty();
    bool first = true;
    WalkOptions options;
    options.temporaries = temporaries;
    WalkFolders(std::move(root), options, [&](ListedFile& f, const fs_detail::FolderFiles*, bool) {
        if (first) {
            first = false;
            if (!withRoot) return;
        }
        list.push_back(std::move(f));
    });
}

void TQSearchFile::ListFilesInFolder(const std::string& folder, std::string_view mask,
                                     ListedFiles& list, ListedFiles* temporaries) {
    EnumerateFiles(folder, mask, FileMask(Utf8ToUtf16(mask)), list, temporaries);
}

void TQSearchFile::ListFilesByMasks(const std::string& folder, std::string_view masks,
                                    ListedFiles& list, ListedFiles* temporaries) {
    std::vector<CompiledMask> compiled;
    CompileMasks(masks, compiled);
    const std::string f = orv::AdjustTrailingDelimiter(folder, true);
    for (const CompiledMask& m : compiled)
        EnumerateFiles(f, m.text, m.mask, list, temporaries);
}

bool TQOrvaneSearchFile::Execute() {
    Files.clear();
    Temporaries.clear();
    Unlisted.clear();
    ListError = 0;
    Folder = orv::AdjustTrailingDelimiter(Folder, false);
    // "C:" alone would name the current folder of drive C.
    std::string probe = Folder;
    if (probe.size() == 2 && probe[1] == ':') probe.push_back(kPathDelimiter);
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (Folder.empty()) {
        ListError = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (!GetFileAttributesExW(WinPath(probe).c_str(), GetFileExInfoStandard, &info)) {
        ListError = static_cast<int>(GetLastError());
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ListError = ERROR_DIRECTORY;
        return false;
    }
    // A path through "\.\" lists no files: its contents cannot be known.
    if (HasCurrentFolderPart(orv::AdjustTrailingDelimiter(Folder, true))) {
        ListError = ERROR_BAD_PATHNAME;
        return false;
    }

    if (UseTable && TableListing) {
        if (TableListing(*this)) return true;
        Files.clear();
        Temporaries.clear();
    }

    std::vector<CompiledMask> masks, excludes;
    CompileMasks(FileMask, masks);
    if (!ExcludeMask.empty()) CompileMasks(ExcludeMask, excludes);

    // One enumeration per folder serves the walk, every mask and every exclusion: the names
    // are matched here, with the rules the system applies to long names.
    WalkOptions options;
    options.recursive = SubFolder;
    options.captureFiles = true;
    options.temporaries = SplitTemporaries ? &Temporaries : nullptr;
    options.enterLinks = EnterLinks;
    for (const std::string& f : SkipFolders)
        options.skipFolders.push_back(orv::AdjustTrailingDelimiter(f, true));
    options.unlisted = &Unlisted;

    // An excluded file takes out as many of its occurrences, the first ones, as there are
    // exclusion masks that match it: what looking each entry of an exclusion listing up in
    // the listing and deleting the first occurrence found would do. A file's occurrences all
    // lie in its folder's part of the listing, so this is settled folder by folder.
    ListedFile root;
    root.path = orv::AdjustTrailingDelimiter(Folder, true);
    root.attributes = info.dwFileAttributes;
    const std::string rootPath = root.path;
    std::vector<ListedFiles> parts;
    auto visitorFor = [&](size_t k) -> fs_detail::FolderVisitor {
        ListedFiles& list = k == 0 ? Files : parts[k];
        auto put = [this, &list, k](ListedFile&& f) {
            if (Take)
                Take(k, f);
            else
                list.push_back(std::move(f));
        };
        auto exclusions = std::make_shared<std::vector<uint32_t>>();
        return [put, exclusions, &masks,
                &excludes](ListedFile& folder, const fs_detail::FolderFiles* files, bool entered) {
            const bool listFiles = entered && files && !HasCurrentFolderPart(folder.path);
            put(std::move(folder));
            if (!listFiles) return;
            const size_t n = files->size();
            exclusions->assign(n, 0);
            for (const CompiledMask& x : excludes) {
                const bool all = x.mask.MatchesAll();
                for (size_t i = 0; i < n; ++i)
                    if (all || x.mask.Matches(files->Name(i))) ++(*exclusions)[i];
            }
            for (const CompiledMask& m : masks) {
                if (m.mask.empty()) continue;
                const bool all = m.mask.MatchesAll();
                for (size_t i = 0; i < n; ++i) {
                    if (!all && !m.mask.Matches(files->Name(i))) continue;
                    if ((*exclusions)[i] > 0)
                        --(*exclusions)[i];
                    else
                        put(files->Entry(i));
                }
            }
        };
    };
    // Each part gives back what it grew beyond its size: the parts are held all at once.
    fs_detail::WalkFoldersSplit(
        std::move(root), options, Threads,
        [&](size_t n) {
            parts.resize(n);
            if (Take && Parts) Parts(n);
        },
        visitorFor,
        [&](size_t k) { parts[k].shrink_to_fit(); });
    // The parts follow the root's own part in order, each handed over and let go at once.
    if (parts.size() > 1) {
        size_t total = Files.size();
        for (const ListedFiles& p : parts)
            total += p.size();
        Files.reserve(total);
        for (ListedFiles& p : parts) {
            for (ListedFile& f : p)
                Files.push_back(std::move(f));
            ListedFiles().swap(p);
        }
    }
    // The folder itself could not be enumerated: nothing is known of its contents.
    if (!Unlisted.empty() && Unlisted.front().first == rootPath)
        ListError = Unlisted.front().second;
    if (ListError) {
        Files.clear();
        Unlisted.clear();
        return false;
    }
    return true;
}

void TQOrvaneSearchFile::DeleteTables() const {
    if (ProjectPath.empty()) return;
    DeleteFileW(WinPath(ChangeFileExt(ProjectPath, ".tbl")).c_str());
    DeleteFileW(WinPath(ChangeFileExt(ProjectPath, ".tat")).c_str());
}

} // namespace orv
