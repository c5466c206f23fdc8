#include "ui/spin_edit_win.h"

#include "common/win_text_win.h"
#include "ui/field_check.h"
#include "ui/window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace orv::ui {

namespace {

constexpr UINT_PTR kFilterId = 0x5350; // the subclass of the number edits

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// Keeps everything but a number out of the edit: typed characters other than digits (and a
// "-" at the start where the range takes it) and pasted text that is no such number.
LRESULT CALLBACK NumberFilter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    const bool negative = data != 0;
    if (msg == WM_CHAR) {
        const wchar_t c = static_cast<wchar_t>(wParam);
        DWORD start = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        const bool sign = c == L'-' && negative && start == 0;
        if (c >= 0x20 && !(c >= L'0' && c <= L'9') && !sign) {
            MessageBeep(MB_OK);
            return 0;
        }
    } else if (msg == WM_PASTE) {
        std::string text = Narrow(ClipboardText(hwnd));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        DWORD start = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        if (!IsNumberInput(text, negative && start == 0)) {
            MessageBeep(MB_OK);
            return 0;
        }
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &NumberFilter, kFilterId);
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

} // namespace

bool SpinEdit::CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                          const std::wstring& caption) {
    if (kind != ControlKind::SpinEdit) WrongKind("spin edit");
    if (!CreateChild(parent, L"EDIT", WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                     id, pixels, caption))
        return false;
    updown_ = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                              WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                                  UDS_SETBUDDYINT | UDS_NOTHOUSANDS,
                              0, 0, 0, 0, parent, nullptr, Window::Instance(), nullptr);
    if (!updown_) return false;
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
    SetWindowSubclass(Handle(), &NumberFilter, kFilterId, 0);
    SetRange(minimum_, maximum_);
    return true;
}

void SpinEdit::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    if (updown_) SendMessageW(updown_, UDM_SETRANGE32, minimum_, maximum_);
    if (HWND edit = Handle()) {
        // ES_NUMBER where no sign is needed; the filter knows whether a "-" may start the text.
        LONG style = GetWindowLongW(edit, GWL_STYLE);
        style = minimum_ < 0 ? (style & ~ES_NUMBER) : (style | ES_NUMBER);
        SetWindowLongW(edit, GWL_STYLE, style);
        SetWindowSubclass(edit, &NumberFilter, kFilterId, minimum_ < 0 ? 1 : 0);
    }
}

int SpinEdit::Value() const {
    int n = GetWindowTextLengthW(Handle());
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(Handle(), w.data(), n + 1)));
    wchar_t* end = nullptr;
    long long v = std::wcstoll(w.c_str(), &end, 10);
    if (w.empty() || end == w.c_str()) return minimum_;
    return static_cast<int>(std::clamp<long long>(v, minimum_, maximum_));
}

std::optional<long long> SpinEdit::Number() const {
    return ParseWholeNumber(Text());
}

void SpinEdit::SetValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    SetWindowTextW(Handle(), std::to_wstring(value).c_str());
    if (updown_) SendMessageW(updown_, UDM_SETPOS32, 0, value);
}

void SpinEdit::Show(bool visible) {
    Control::Show(visible);
    if (updown_) ShowWindow(updown_, visible ? SW_SHOWNA : SW_HIDE);
}

void SpinEdit::Place(const Rect96& pixels) {
    Control::Place(pixels);
    // The buddy is attached again so that the arrows sit at the edit's new right edge.
    if (updown_) SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
}

void SpinEdit::Enable(bool enabled) {
    Control::Enable(enabled);
    if (updown_) EnableWindow(updown_, enabled ? TRUE : FALSE);
}

} // namespace orv::ui
