#include "ui/control_win.h"

#include "common/win_text_win.h"
#include "ui/layout_win.h"
#include "ui/window_win.h"

#include <commctrl.h>

#include <cstdint>
#include <stdexcept>

namespace orv::ui {

bool Control::CreateChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, int id,
                          const Rect96& r, const std::wstring& text) {
    hwnd_ = CreateWindowExW(
        exStyle, className, text.c_str(), style | WS_CHILD, r.left, r.top, r.width, r.height,
        parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), Window::Instance(), nullptr);
    return hwnd_ != nullptr;
}

void InitCommonControlClasses() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_TAB_CLASSES |
                                             ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                             ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS |
                                             ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES |
                                             ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
}

bool Control::CreateKind(HWND, ControlKind, int, const Rect96&, const std::wstring&) {
    WrongKind("control");
}

void Control::WrongKind(const char* control) {
    throw std::logic_error(std::string("layout: a ") + control + " row of another kind");
}

std::string Control::Text() const {
    int n = GetWindowTextLengthW(hwnd_);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(hwnd_, w.data(), n + 1)));
    return Narrow(w);
}

bool Control::SetText(const std::string& utf8) {
    if (Text() == utf8) return false;
    SetWindowTextW(hwnd_, Wide(utf8).c_str());
    ++assignments_;
    return true;
}

void Control::Show(bool visible) {
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::Place(const Rect96& r) {
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Control::Bounds() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace orv::ui
