#include "ui/tooltips_win.h"

#include "common/win_text_win.h"
#include "ui/window_win.h"

#include <commctrl.h>

namespace orv::ui {

namespace {

TTTOOLINFOW ToolOf(HWND owner, HWND tool) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    return ti;
}

} // namespace

Tooltips::~Tooltips() {
    if (tip_) DestroyWindow(tip_);
}

bool Tooltips::Create(HWND owner) {
    owner_ = owner;
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                           nullptr, Window::Instance(), nullptr);
    if (tip_) SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 600);
    return tip_ != nullptr;
}

void Tooltips::Add(HWND tool, const std::string& text) {
    if (!tip_ || !tool || text.empty()) return;
    std::wstring w = Wide(text);
    TTTOOLINFOW ti = ToolOf(owner_, tool);
    ti.lpszText = w.data();
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Tooltips::SetText(HWND tool, const std::string& text) {
    if (!tip_) return;
    std::wstring w = Wide(text);
    TTTOOLINFOW ti = ToolOf(owner_, tool);
    ti.lpszText = w.data();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::string Tooltips::Text(HWND tool) const {
    if (!tip_) return {};
    wchar_t buffer[1024]{};
    TTTOOLINFOW ti = ToolOf(owner_, tool);
    ti.lpszText = buffer;
    SendMessageW(tip_, TTM_GETTEXTW, std::size(buffer), reinterpret_cast<LPARAM>(&ti));
    return Narrow(buffer);
}

} // namespace orv::ui
