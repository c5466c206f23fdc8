#include "common/win_text_win.h"

#include "common/text.h"

#include <windows.h>

#include <vector>

namespace orv {

std::wstring Wide(std::string_view utf8) {
    std::u16string w = Utf8ToUtf16(utf8);
    return std::wstring(w.begin(), w.end());
}

std::string Narrow(std::wstring_view wide) {
    return Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

namespace {

bool IsDelimiter(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// A name the Win32 layer would not pass to the file system as it is: a device (CON, NUL.txt,
// COM1 ...), or a name ending in a dot or a blank, which it trims.
bool IsReinterpretedName(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    if (name.back() == L'.' || name.back() == L' ') return true;
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.remove_suffix(1);
    auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c; };
    std::wstring u;
    for (wchar_t c : base)
        u.push_back(upper(c));
    if (u == L"CON" || u == L"PRN" || u == L"AUX" || u == L"NUL" || u == L"CONIN$" ||
        u == L"CONOUT$")
        return true;
    if (u.size() == 4 && (u.compare(0, 3, L"COM") == 0 || u.compare(0, 3, L"LPT") == 0)) {
        const wchar_t d = u[3];
        return (d >= L'0' && d <= L'9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
    }
    return false;
}

// Splits an absolute path ("X:\..." or "\\server\share\...") into its root and names and
// joins them again with "\", resolving "." and ".." as the Win32 layer would. Empty when the
// path is not absolute in one of these forms.
std::wstring Normalised(std::wstring_view w, bool& reinterpreted) {
    reinterpreted = false;
    std::wstring root;
    size_t at;
    if (w.size() >= 3 && w[1] == L':' && IsDelimiter(w[2])) {
        root = std::wstring(w.substr(0, 2)) + L"\\";
        at = 3;
    } else if (w.size() > 2 && IsDelimiter(w[0]) && IsDelimiter(w[1]) && w[2] != L'?' &&
               w[2] != L'.') {
        root = L"UNC\\";
        at = 2;
    } else {
        return {};
    }
    std::vector<std::wstring_view> names;
    const size_t fixed = root == L"UNC\\" ? 2 : 0; // server and share are not resolved away
    while (at <= w.size()) {
        size_t end = at;
        while (end < w.size() && !IsDelimiter(w[end]))
            ++end;
        std::wstring_view name = w.substr(at, end - at);
        if (name == L"." || (name.empty() && end < w.size())) {
        } else if (name == L"..") {
            if (names.size() > fixed) names.pop_back();
        } else if (!name.empty()) {
            reinterpreted = reinterpreted || IsReinterpretedName(name);
            names.push_back(name);
        }
        at = end + 1;
    }
    if (root == L"UNC\\" && names.size() < 2) return {};
    std::wstring out = root;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out.push_back(L'\\');
        out.append(names[i]);
    }
    if (!w.empty() && IsDelimiter(w.back()) && !names.empty()) out.push_back(L'\\');
    return out;
}

} // namespace

std::wstring WinPath(std::string_view utf8) {
    std::wstring w = Wide(utf8);
    if (w.rfind(L"\\\\?\\", 0) == 0) return w;
    // A name such as CON or "nul.txt" would open a device, and a trailing dot or blank would
    // be dropped: the "\\?\\" form passes every name to the file system as it is.
    bool reinterpreted = false;
    std::wstring normal = Normalised(w, reinterpreted);
    if (reinterpreted && !normal.empty()) return L"\\\\?\\" + normal;
    if (w.size() < 240) return w;
    DWORD need = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (need == 0) return w;
    std::wstring full(need, L'\0');
    DWORD got = GetFullPathNameW(w.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need) return w;
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string SystemErrorText(unsigned long code) {
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text;
    if (n && buf) {
        std::wstring w(buf, n);
        while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r'))
            w.pop_back();
        text = Narrow(w);
    }
    if (buf) LocalFree(buf);
    return text;
}

} // namespace orv
