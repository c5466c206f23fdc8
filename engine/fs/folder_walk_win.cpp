/*
 * Turns Win32 directory enumeration into a depth-first walk that hands a visitor each folder with
 * a table of its files. ForEachEntry reads one folder, Scan sorts what it finds into sub-folders,
 * files and temporaries, and WalkFrom keeps a stack of frames instead of recursing, scanning a
 * folder before visiting it. WalkFoldersSplit scans the root first, then walks below it either on
 * the calling thread or as one part per sub-folder shared among threads. The file table is reused
 * from folder to folder, so its contents hold only during the visit.
 */
#include "engine/fs/folder_walk_win.h"

#include "common/compare.h"
#include "common/file_time_win.h"
#include "common/handles_win.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "engine/fs/file_ops.h"
#include "engine/fs/helper_threads.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <exception>
#include <mutex>
#include <vector>

namespace orv::fs_detail {
namespace {

using FindHandle = platform::UniqueFindHandle;

// Calls on(fd) for every entry but "." and "..". Returns 0, or the error that kept the folder
// from being enumerated (a folder without entries, such as an empty drive root, is no error).
template <typename On> DWORD ForEachEntry(const std::wstring& pattern, On&& on) {
    WIN32_FIND_DATAW fd;
    FindHandle h(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                  nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!h) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES ? 0 : err;
    }
    do {
        const wchar_t* n = fd.cFileName;
        // `continue` in a do-while jumps to the condition, so the next entry is still fetched.
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
        on(fd);
    } while (FindNextFileW(h.Get(), &fd));
    // Read while the find handle is still open, because closing it on return could replace the
    // error code.
    const DWORD end = GetLastError();
    return end == ERROR_NO_MORE_FILES || end == 0 ? 0 : end;
}

std::u16string_view NameOf(const WIN32_FIND_DATAW& fd) {
    // The view points into `fd`, whose name the next FindNextFileW overwrites, so it must not
    // outlive the callback.
    return std::u16string_view(reinterpret_cast<const char16_t*>(fd.cFileName),
                               std::wcslen(fd.cFileName));
}

// Must count what AppendUtf16 writes, since callers reserve by it: U+00E9 takes 2 bytes, the pair
// D83D DE00 takes 4, a lone D83D takes 3. For a pair, the extra ++i steps over the low half.
size_t Utf8Length(std::u16string_view w) {
    size_t n = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        char16_t c = w[i];
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
                 w[i + 1] < 0xE000)
            n += 4, ++i;
        else
            n += 3; // a lone surrogate becomes U+FFFD
    }
    return n;
}

void AppendUtf16(std::string& out, std::u16string_view w) {
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
                // Joins the halves of a pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        AppendUtf8(out, c);
    }
}

// `folder` must already end with the delimiter, as the name is appended directly. A folder's entry
// gets a delimiter of its own and keeps the default stamp and size.
ListedFile MakeEntry(const std::string& folder, const WIN32_FIND_DATAW& fd, bool isFolder) {
    std::u16string_view name = NameOf(fd);
    ListedFile e;
    e.path.reserve(folder.size() + Utf8Length(name) + (isFolder ? 1 : 0));
    e.path.append(folder);
    AppendUtf16(e.path, name);
    e.attributes = fd.dwFileAttributes;
    if (isFolder) {
        e.path.push_back(kPathDelimiter);
    } else {
        // The high half is widened before the shift; high 1 and low 5 give 4294967301 bytes.
        e.size = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        e.stamp = DosStampOfFileTime(FileTimeTicks(fd.ftLastWriteTime));
    }
    return e;
}

// The path the system finally resolves a folder to ("\\?\C:\..." form), empty when unknown.
std::wstring FinalPathOf(const std::string& folder) {
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS. Without FILE_FLAG_OPEN_REPARSE_POINT the
    // open follows a link, so the handle is that of its target.
    const platform::UniqueHandle h(CreateFileW(
        WinPath(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return {};
    std::wstring out(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h.Get(), out.data(), static_cast<DWORD>(out.size()), 0);
    // On success the call returns the length without the terminator, which is below the buffer
    // size; otherwise it returns the size needed. The second result is checked again because the
    // path can change between the calls.
    if (n >= out.size()) {
        out.resize(n + 1);
        n = GetFinalPathNameByHandleW(h.Get(), out.data(), static_cast<DWORD>(out.size()), 0);
    }
    if (n == 0 || n >= out.size()) return {};
    out.resize(n);
    // A drive root comes back as "\\?\C:\"; without its trailing delimiter it compares like the
    // other folders in IsSameOrInside.
    while (!out.empty() && out.back() == L'\\')
        out.pop_back();
    return out;
}

bool IsSameOrInside(const std::wstring& inner, const std::wstring& outer) {
    std::string i = Narrow(inner), o = Narrow(outer);
    if (i.size() < o.size()) return false;
    // The character after the prefix must be a delimiter, so "C:\a\bc" is not inside "C:\a\b",
    // though "C:\a\b\c" is.
    return EqualsNoCase(std::string_view(i).substr(0, o.size()), o) &&
           (i.size() == o.size() || i[o.size()] == kPathDelimiter);
}

// The folders being walked, outermost first, with where the system resolves each to (found
// only when a link is met).
struct WalkedFolder {
    std::string path;
    // Empty until LeadsBack first needs it, then kept for later links.
    std::wstring final;
};

// True when entering the link `link` would walk one of the folders being walked again (its
// target is one of them or holds one), which would never end.
bool LeadsBack(std::vector<WalkedFolder>& walked, const std::string& link) {
    std::wstring target = FinalPathOf(link);
    if (target.empty()) return true; // a link that cannot be resolved is not followed
    for (WalkedFolder& w : walked) {
        if (w.final.empty()) w.final = FinalPathOf(w.path);
        // The walked folder is the inner one here: while C:\a\b is walked, a link to C:\a is
        // refused, but one to C:\a\c is entered. A walked folder that cannot be resolved also
        // refuses the link, since a loop cannot be ruled out.
        if (w.final.empty() || IsSameOrInside(w.final, target)) return true;
    }
    return false;
}

// One level of the walk: the sub-folders found in a folder and the index of the first not yet
// taken. Entries before `next` have been moved from.
struct Frame {
    ListedFiles subFolders;
    size_t next = 0;
};

} // namespace

std::string FolderFiles::Path(size_t i) const {
    std::u16string_view name = Name(i);
    std::string p;
    p.reserve(folder_.size() + Utf8Length(name));
    p.append(folder_);
    AppendUtf16(p, name);
    return p;
}

ListedFile FolderFiles::Entry(size_t i) const {
    const File& f = files_[i];
    ListedFile e;
    e.path = Path(i);
    e.stamp = DosStampOfFileTime(f.lastWrite);
    e.attributes = f.attributes;
    e.size = f.size;
    return e;
}

void FolderFiles::Reset(const std::string& folder) {
    folder_ = folder;
    names_.clear();
    files_.clear();
}

void FolderFiles::Add(const WIN32_FIND_DATAW& fd) {
    std::u16string_view name = NameOf(fd);
    // Names lie end to end in names_, and a record holds offsets because the string may move as it
    // grows. The offset is taken before the name is appended: after "a.txt", the name "b.c" gets
    // begin 5 and length 3.
    files_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()),
                      fd.dwFileAttributes,
                      (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow,
                      FileTimeTicks(fd.ftLastWriteTime)});
    names_.append(name);
}

bool HasCurrentFolderPart(std::string_view folder) {
    return folder.find("\\.\\") != std::string_view::npos;
}

void EnumerateFiles(const std::string& folder, std::string_view maskText, const FileMask& mask,
                    ListedFiles& out, ListedFiles* temporaries) {
    if (maskText.empty() || mask.empty() || HasCurrentFolderPart(folder)) return;
    std::string pattern;
    pattern.reserve(folder.size() + maskText.size());
    pattern.append(folder).append(maskText);
    ForEachEntry(WinPath(pattern), [&](const WIN32_FIND_DATAW& fd) {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
        std::u16string_view name = NameOf(fd);
        // The system also matches a pattern against 8.3 short names, so its results are checked
        // again by the long name.
        if (!mask.Matches(name)) return;
        if (temporaries && IsTemporaryName(name))
            temporaries->push_back(MakeEntry(folder, fd, false));
        else
            out.push_back(MakeEntry(folder, fd, false));
    });
}

namespace {

// Enumerates one folder: sub-folders into `frame` (when walking on), files into `files`. False
// when the folder could not be enumerated (it is then recorded as unlisted).
bool Scan(const std::string& folder, const WalkOptions& options, FolderFiles& files, Frame* frame,
          ListedFiles* temporaries, std::vector<std::pair<std::string, int>>* unlisted) {
    files.Reset(folder);
    // Windows matches "*.*" with names that have no dot too.
    const DWORD err = ForEachEntry(WinPath(folder + "*.*"), [&](const WIN32_FIND_DATAW& fd) {
        const uint32_t a = fd.dwFileAttributes;
        if (a & FILE_ATTRIBUTE_DIRECTORY) {
            if (frame && !(a & kSkippedFolderAttributes))
                frame->subFolders.push_back(MakeEntry(folder, fd, true));
            return;
        }
        // Temporaries are collected even when captureFiles is off.
        if (temporaries && IsTemporaryName(NameOf(fd)))
            temporaries->push_back(MakeEntry(folder, fd, false));
        else if (options.captureFiles)
            files.Add(fd);
    });
    if (err == 0) return true;
    // What was enumerated before the failure is not a listing of the folder.
    files.Reset(folder);
    // Dropping the sub-folders keeps the walk from going on below a partial listing. Temporaries
    // already collected stay in their list.
    if (frame) frame->subFolders.clear();
    if (unlisted) unlisted->push_back({folder, static_cast<int>(err)});
    return false;
}

bool Skipped(const WalkOptions& options, const std::string& folder) {
    // Whole paths are compared, so an entry must carry the trailing delimiter to match.
    for (const std::string& s : options.skipFolders)
        if (EqualsNoCase(s, folder)) return true;
    return false;
}

// Walks depth-first from the frames on `stack` (below the folders in `walked`).
void WalkFrom(std::vector<Frame>& stack, std::vector<WalkedFolder>& walked,
              const WalkOptions& options, FolderFiles& files, ListedFiles* temporaries,
              std::vector<std::pair<std::string, int>>* unlisted, const FolderVisitor& visit) {
    // Each frame pairs with one folder in `walked`, and the two are popped together down to this
    // size. Both callers pass one frame and one folder, which makes it 0.
    const size_t bottom = walked.size() - stack.size();
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.subFolders.size()) {
            stack.pop_back();
            if (walked.size() > bottom) walked.pop_back();
            continue;
        }
        // Taken and counted before any `continue`, so a skipped folder is not met again.
        ListedFile folder = std::move(top.subFolders[top.next++]);
        if (Skipped(options, folder.path)) continue;
        // A link is listed, but entered only when allowed and when that cannot loop.
        if ((folder.attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            (!options.enterLinks || LeadsBack(walked, folder.path))) {
            visit(folder, nullptr, false);
            continue;
        }
        Frame frame;
        const bool ok = Scan(folder.path, options, files, &frame, temporaries, unlisted);
        // The path is copied before the visit, because the visitor may move it out of `folder`.
        walked.push_back({folder.path, {}});
        visit(folder, options.captureFiles && ok ? &files : nullptr, ok);
        // Pushed even after a failed scan: the empty frame is popped on the next turn, together
        // with its folder in `walked`.
        stack.push_back(std::move(frame)); // `top` is not used past this point
    }
}

} // namespace

void WalkFolders(ListedFile root, const WalkOptions& options, const FolderVisitor& visit) {
    // Each visitorFor call returns a copy of `visit`, and part 0 asks twice in a recursive walk,
    // so state that must last belongs outside the visitor.
    WalkFoldersSplit(
        std::move(root), options, 1, [](size_t) {}, [&](size_t) { return visit; });
}

void WalkFoldersSplit(ListedFile root, const WalkOptions& options, unsigned threads,
                      const std::function<void(size_t parts)>& prepare,
                      const std::function<FolderVisitor(size_t part)>& visitorFor,
                      const std::function<void(size_t part)>& finished) {
    FolderFiles files;
    if (!options.recursive) {
        prepare(1);
        const bool enumerate = options.captureFiles || options.temporaries;
        // When neither files nor temporaries are wanted, the root is reported as entered without
        // being looked at.
        const bool listed = !enumerate || Scan(root.path, options, files, nullptr,
                                               options.temporaries, options.unlisted);
        visitorFor(0)(root, options.captureFiles && listed ? &files : nullptr, listed);
        return;
    }

    std::vector<Frame> stack(1);
    const bool listed =
        Scan(root.path, options, files, &stack.back(), options.temporaries, options.unlisted);
    // The visitor may take the root's entry.
    const std::string rootPath = root.path;
    std::vector<WalkedFolder> walked{{rootPath, {}}};
    Frame& sub = stack.back();
    // Each sub-folder of the root is a part of its own when the parts are walked side by side:
    // walked one after another in order, they give the listing a single walk gives.
    const size_t parts = threads > 1 && sub.subFolders.size() > 1 ? sub.subFolders.size() : 0;
    prepare(parts + 1);
    // The root is visited before any walk below it, as WalkFrom refills `files`.
    visitorFor(0)(root, options.captureFiles && listed ? &files : nullptr, listed);
    if (parts == 0) {
        WalkFrom(stack, walked, options, files, options.temporaries, options.unlisted,
                 visitorFor(0));
        return;
    }

    // What one part collects, kept apart so that threads share no list and the results can be
    // joined in part order.
    struct Part {
        ListedFiles temporaries;
        std::vector<std::pair<std::string, int>> unlisted;
        FolderVisitor visit;
    };
    std::vector<Part> work(parts);
    // The visitors are all obtained on the calling thread before any part starts.
    for (size_t k = 0; k < parts; ++k)
        work[k].visit = visitorFor(k + 1);
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto walker = [&] {
        FolderFiles own;
        // The atomic increment gives each index to one walker, which is why its sub-folder can be
        // moved out without a lock.
        for (size_t k; (k = next++) < parts;) {
            try {
                std::vector<Frame> partStack(1);
                partStack.back().subFolders.push_back(std::move(sub.subFolders[k]));
                // Starts with the root, so that links leading back to it are recognised inside a
                // part as well.
                std::vector<WalkedFolder> partWalked{{rootPath, {}}};
                WalkFrom(partStack, partWalked, options, own,
                         options.temporaries ? &work[k].temporaries : nullptr,
                         options.unlisted ? &work[k].unlisted : nullptr, work[k].visit);
                if (finished) finished(k + 1);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                // Stops further parts from being claimed; those under way run to their end.
                next = parts;
            }
        }
    };
    // The caller is one of the walkers: 8 threads and 3 parts make 2 helpers. Splitting requires
    // at least 2 of each, so count - 1 is not below 1.
    const size_t count = std::min<size_t>(threads, parts);
    HelperCalls helpers(static_cast<unsigned>(count - 1), walker);
    walker();
    // The walker uses this function's locals by reference, so the helper calls must have returned
    // before the results are read or the function is left.
    helpers.Wait();
    // Thrown before the merge, so after a failure the caller's lists have gained only what the
    // root's own scan found.
    if (failure) std::rethrow_exception(failure);
    for (Part& p : work) {
        if (options.temporaries)
            for (ListedFile& f : p.temporaries)
                options.temporaries->push_back(std::move(f));
        if (options.unlisted)
            for (auto& u : p.unlisted)
                options.unlisted->push_back(std::move(u));
    }
}

} // namespace orv::fs_detail
