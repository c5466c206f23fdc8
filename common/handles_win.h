#pragma once
// Owners of the Win32 resources the programs hold: kernel handles, find handles, registry keys,
// icons, GDI objects, device contexts and atoms. Each closes, frees or releases what it owns
// when it goes, and can be moved but not copied. Nothing outside this header closes one by
// hand; scripts/test.sh checks that.
//
// Every owner has the same members: Get() the value, Reset(v) frees the value held and takes
// v, Release() hands the value over without freeing it, Put() frees and gives the address
// for a call that fills one in, and the owner tests true when it holds one.
//
// This header includes nothing of the program's own, so that every layer may use it; it is in
// common/, the lowest room with Win32 files (common's own file functions hold their handles in
// these owners), and its names are those of the Win32 layer, orv::platform.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace orv::platform {

template <typename Traits> class Unique {
  public:
    using Type = typename Traits::Type;
    Unique() = default;
    explicit Unique(Type value) : value_(value) {}
    ~Unique() { Reset(); }
    Unique(Unique&& other) noexcept : value_(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    Type Get() const { return value_; }
    explicit operator bool() const { return Traits::Valid(value_); }
    Type Release() { return std::exchange(value_, Traits::Null()); }
    void Reset(Type value = Traits::Null()) {
        if (Traits::Valid(value_)) Traits::Free(value_);
        value_ = value;
    }
    Type* Put() {
        Reset();
        return &value_;
    }

  private:
    Type value_ = Traits::Null();
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean none.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Null() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Free(Type h) { CloseHandle(h); }
};
using UniqueHandle = Unique<KernelHandleTraits>;

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Null() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Free(Type h) { FindClose(h); }
};
using UniqueFindHandle = Unique<FindHandleTraits>;

struct RegKeyTraits {
    using Type = HKEY;
    static Type Null() { return nullptr; }
    static bool Valid(Type k) { return k != nullptr; }
    static void Free(Type k) { RegCloseKey(k); }
};
using UniqueRegKey = Unique<RegKeyTraits>;

// An icon made at run time (CreateIconIndirect, a copy of a shared one); never one that
// LoadIcon gave out shared.
struct IconTraits {
    using Type = HICON;
    static Type Null() { return nullptr; }
    static bool Valid(Type i) { return i != nullptr; }
    static void Free(Type i) { DestroyIcon(i); }
};
using UniqueIcon = Unique<IconTraits>;

template <typename Handle> struct GdiObjectTraits {
    using Type = Handle;
    static Type Null() { return nullptr; }
    static bool Valid(Type h) { return h != nullptr; }
    static void Free(Type h) { DeleteObject(h); }
};
using UniqueFont = Unique<GdiObjectTraits<HFONT>>;
using UniqueBitmap = Unique<GdiObjectTraits<HBITMAP>>;
using UniqueBrush = Unique<GdiObjectTraits<HBRUSH>>;
using UniquePen = Unique<GdiObjectTraits<HPEN>>;

// A DC made by CreateCompatibleDC or CreateDC.
struct MemoryDcTraits {
    using Type = HDC;
    static Type Null() { return nullptr; }
    static bool Valid(Type dc) { return dc != nullptr; }
    static void Free(Type dc) { DeleteDC(dc); }
};
using UniqueMemoryDc = Unique<MemoryDcTraits>;

struct LocalAtomTraits {
    using Type = ATOM;
    static Type Null() { return 0; }
    static bool Valid(Type a) { return a != 0; }
    static void Free(Type a) { DeleteAtom(a); }
};
using UniqueLocalAtom = Unique<LocalAtomTraits>;

struct GlobalAtomTraits {
    using Type = ATOM;
    static Type Null() { return 0; }
    static bool Valid(Type a) { return a != 0; }
    static void Free(Type a) { GlobalDeleteAtom(a); }
};
using UniqueGlobalAtom = Unique<GlobalAtomTraits>;

// A window's DC (GetDC; null: the screen's), released when the owner goes. Its release needs
// the window as well, so it is not one of the single-value owners above.
class WindowDc {
  public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HWND window_;
    HDC dc_;
};

// An object selected into a DC for the scope; what was selected before comes back.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// A hotkey registered for a window; unregistered when the owner goes.
class HotKeyRegistration {
  public:
    HotKeyRegistration() = default;
    ~HotKeyRegistration() { Unregister(); }
    HotKeyRegistration(const HotKeyRegistration&) = delete;
    HotKeyRegistration& operator=(const HotKeyRegistration&) = delete;

    // 0 or the system's error code (1409 when another registration holds the combination).
    [[nodiscard]] DWORD Register(HWND window, int id, UINT modifiers, UINT virtualKey) {
        Unregister();
        if (!RegisterHotKey(window, id, modifiers, virtualKey)) return GetLastError();
        window_ = window;
        id_ = id;
        registered_ = true;
        return 0;
    }
    void Unregister() {
        if (registered_) UnregisterHotKey(window_, id_);
        registered_ = false;
    }
    bool Registered() const { return registered_; }

  private:
    HWND window_ = nullptr;
    int id_ = 0;
    bool registered_ = false;
};

// What ForEachEntry lists and how.
enum ListFlags : unsigned {
    kListFiles = 1,   // entries that are not folders
    kListFolders = 2, // folders (but never "." and "..")
    kListAll = kListFiles | kListFolders,
    kListShortNames = 4, // fill in cAlternateFileName (the slower standard information)
    kListLargeFetch = 8, // larger buffers, for folders that may hold many entries
};

// The path "folder\pattern" in the form FindFirstFileExW takes for a folder of any length. A
// path that is too long for the plain form is made full (the system resolves "." and "..",
// "/" and relative paths) and given the long-path prefix ("\\?\", "\\?\UNC\"); one that has
// a prefix already, or is short, stays as it is.
inline std::wstring ListingPattern(std::wstring_view folder, std::wstring_view pattern = L"*") {
    std::wstring p(folder);
    const bool prefixed = p.rfind(L"\\\\?\\", 0) == 0 || p.rfind(L"\\\\.\\", 0) == 0;
    if (!prefixed && p.size() + 1 + pattern.size() >= MAX_PATH) {
        const DWORD need = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
        std::wstring full(need, L'\0');
        const DWORD got = need ? GetFullPathNameW(p.c_str(), need, full.data(), nullptr) : 0;
        if (got != 0 && got < need) {
            full.resize(got);
            p = full.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
        }
    }
    if (!p.empty() && p.back() != L'\\' && p.back() != L'/' && p.back() != L':')
        p.push_back(L'\\'); // "" and "C:" stay relative
    p.append(pattern);
    return p;
}

// Calls fn(const WIN32_FIND_DATAW&) for each entry of `folder` that `flags` asks for, never
// for "." and ".."; fn may return a bool, false to stop the listing. Returns 0 when the
// folder was listed to its end or fn stopped it (a folder without entries, such as an empty
// drive's root, too), else the system's error: the one that kept the folder from being opened
// (a missing folder: ERROR_PATH_NOT_FOUND), or the one that broke the listing off. `pattern`
// narrows the listing to the names that match it as the system matches wildcards (short
// names too).
template <typename Fn>
DWORD ForEachEntry(std::wstring_view folder, unsigned flags, Fn&& fn,
                   std::wstring_view pattern = L"*") {
    const std::wstring path = ListingPattern(folder, pattern);
    const FINDEX_INFO_LEVELS level =
        (flags & kListShortNames) ? FindExInfoStandard : FindExInfoBasic;
    const FINDEX_SEARCH_OPS search =
        (flags & kListAll) == kListFolders ? FindExSearchLimitToDirectories : FindExSearchNameMatch;
    WIN32_FIND_DATAW fd;
    UniqueFindHandle find(
        FindFirstFileExW(path.c_str(), level, &fd, search, nullptr,
                         (flags & kListLargeFetch) ? FIND_FIRST_EX_LARGE_FETCH : 0));
    if (!find) {
        const DWORD err = GetLastError();
        // No name matched: for "*", a folder without even "." (a drive's root).
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES ? 0 : err;
    }
    do {
        const wchar_t* n = fd.cFileName;
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
        const bool folderEntry = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!(flags & (folderEntry ? kListFolders : kListFiles))) continue;
        const WIN32_FIND_DATAW& entry = fd;
        if constexpr (std::is_void_v<decltype(fn(entry))>) {
            fn(entry);
        } else if (!fn(entry)) {
            return 0;
        }
    } while (FindNextFileW(find.Get(), &fd));
    const DWORD err = GetLastError();
    return err == ERROR_NO_MORE_FILES ? 0 : err;
}

} // namespace orv::platform
