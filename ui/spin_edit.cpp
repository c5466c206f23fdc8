/*
 * Pairs an edit box with an up-down control and keeps the two in step. The edit's text is the
 * value; the range is kept here and copied to the arrows. The arrows are a separate sibling
 * window, so showing, placing and enabling must be passed on to them as well.
 */
#include "ui/spin_edit.h"

#include "ui/window.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace orv::ui {

bool SpinEdit::CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                          const std::wstring& caption) {
    if (kind != ControlKind::SpinEdit) WrongKind("spin edit");
    if (!CreateChild(parent, L"EDIT", WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                     id, pixels, caption))
        return false;
    // Created without a size, as attaching the buddy below places it against the edit.
    updown_ = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                              WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                                  UDS_SETBUDDYINT | UDS_NOTHOUSANDS,
                              0, 0, 0, 0, parent, nullptr, Window::Instance(), nullptr);
    if (!updown_) return false;
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
    // Hands over a range set before creation, when there were no arrows to receive it.
    SetRange(minimum_, maximum_);
    return true;
}

void SpinEdit::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // A maximum below the minimum is raised to it, so (10, 5) gives 10 to 10; std::clamp needs its
    // limits in order. The text is not rewritten here.
    maximum_ = std::max(minimum, maximum);
    if (updown_) SendMessageW(updown_, UDM_SETRANGE32, minimum_, maximum_);
}

int SpinEdit::Value() const {
    int n = GetWindowTextLengthW(Handle());
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(Handle(), w.data(), n + 1)));
    wchar_t* end = nullptr;
    // Reading stops at the first character that is no digit, so "12ab" gives 12; with no digits at
    // all `end` stays at the start.
    long long v = std::wcstoll(w.c_str(), &end, 10);
    if (w.empty() || end == w.c_str()) return minimum_;
    // Clamped while still 64 bits wide, so "99999999999" gives the maximum and does not wrap in
    // the cast.
    return static_cast<int>(std::clamp<long long>(v, minimum_, maximum_));
}

void SpinEdit::SetValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    SetWindowTextW(Handle(), std::to_wstring(value).c_str());
    if (updown_) SendMessageW(updown_, UDM_SETPOS32, 0, value);
}

void SpinEdit::Show(bool visible) {
    Control::Show(visible);
    // SW_SHOWNA shows the arrows without activating them.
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
