#include "ui/tray_icon_win.h"

#include "common/win_text_win.h"
#include "ui/tray_tip.h"

#include <atomic>
#include <cwchar>

namespace orv::ui {

namespace {

constexpr UINT_PTR kAnimationTimer = 1;

// The shell tells icons apart by window and id; the atomic counter gives each TrayIcon its own id,
// even across threads.
UINT NextIconId() {
    static std::atomic<UINT> next{1};
    return next++;
}

template <size_t N> void CopyText(wchar_t (&dst)[N], const std::string& utf8) {
    const std::wstring w = Wide(utf8);
    size_t n = w.size() < N - 1 ? w.size() : N - 1;
    // A surrogate pair is not split at the end.
    if (n > 0 && n < w.size() && w[n - 1] >= 0xD800 && w[n - 1] <= 0xDBFF) --n;
    wmemcpy(dst, w.data(), n);
    dst[n] = L'\0';
}

} // namespace

bool SystemNotifyShell::Notify(DWORD message, const NOTIFYICONDATAW& data) {
    return Shell_NotifyIconW(message, const_cast<NOTIFYICONDATAW*>(&data)) != FALSE;
}

UINT TrayIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// A shell passed in is not owned and has to outlive this object, because the destructor may still
// notify it.
TrayIcon::TrayIcon(NotifyShell* shell) : shell_(shell ? shell : &system_), id_(NextIconId()) {}

TrayIcon::~TrayIcon() {
    if (added_ && Handle()) shell_->Notify(NIM_DELETE, Data(0));
    added_ = false;
}

bool TrayIcon::Create() {
    TaskbarCreatedMessage();
    WindowClass cls;
    cls.name = L"OrvaneTrayIcon";
    // Top-level, so that the shell's broadcast reaches it; never shown.
    return Window::Create(cls, L"", WS_POPUP, WS_EX_TOOLWINDOW);
}

NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof d;
    d.hWnd = Handle();
    d.uID = id_;
    // The flags tell the shell which of the fields below to read; a delete passes 0, as window and
    // id are enough.
    d.uFlags = flags;
    d.uCallbackMessage = kCallbackMessage;
    d.hIcon = shown_;
    CopyText(d.szTip, tip_);
    return d;
}

bool TrayIcon::Add() {
    if (!Handle()) return false;
    added_ = shell_->Notify(NIM_ADD, Data(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    return added_;
}

bool TrayIcon::Modify(UINT flags) {
    return added_ && shell_->Notify(NIM_MODIFY, Data(flags));
}

void TrayIcon::SetVisible(bool visible) {
    // Set before Add, so that a refused icon still counts as wanted.
    visible_ = visible;
    if (visible) {
        if (!added_) Add();
    } else if (added_) {
        shell_->Notify(NIM_DELETE, Data(0));
        added_ = false;
    }
}

void TrayIcon::SetIcon(HICON icon) {
    icon_ = icon;
    // During an animation only icon_ changes; StopAnimation shows it later.
    if (animating_ || shown_ == icon) return;
    shown_ = icon;
    Modify(NIF_ICON);
}

void TrayIcon::SetTip(const std::string& utf8) {
    std::string cut = CutTrayTip(utf8);
    // The cut texts are compared, so a change beyond the cut sends nothing.
    if (cut == tip_) return;
    tip_ = std::move(cut);
    Modify(NIF_TIP);
}

void TrayIcon::Refresh() {
    if (!visible_) return;
    // Modify fails both when the icon was never added and when the shell has lost it; Add covers
    // both.
    if (!Modify(NIF_MESSAGE | NIF_ICON | NIF_TIP)) Add();
}

void TrayIcon::StartAnimation(std::vector<HICON> frames, UINT rateMs) {
    if (frames.empty() || !Handle()) return;
    frames_ = std::move(frames);
    if (rateMs < kMinimumAnimateRate) rateMs = kMinimumAnimateRate;
    if (!animating_) {
        animating_ = true;
        frame_ = 0;
        NextFrame();
    } else if (frame_ >= frames_.size()) {
        frame_ = 0;
    }
    // Setting a timer with the same id replaces the old one, so a new rate applies at once.
    SetTimer(Handle(), kAnimationTimer, rateMs, nullptr);
}

void TrayIcon::StopAnimation() {
    if (!animating_) return;
    animating_ = false;
    if (Handle()) KillTimer(Handle(), kAnimationTimer);
    shown_ = icon_;
    Modify(NIF_ICON);
}

void TrayIcon::NextFrame() {
    if (frames_.empty()) return;
    shown_ = frames_[frame_ % frames_.size()];
    frame_ = (frame_ + 1) % frames_.size();
    Modify(NIF_ICON);
}

bool TrayIcon::ShowBalloon(const std::string& title, const std::string& text, DWORD infoFlags) {
    if (!added_) return false;
    NOTIFYICONDATAW d = Data(NIF_INFO);
    CopyText(d.szInfoTitle, title);
    CopyText(d.szInfo, text);
    d.dwInfoFlags = infoFlags;
    d.uTimeout = 10000;
    return shell_->Notify(NIM_MODIFY, d);
}

LRESULT TrayIcon::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Tested outside the switch because the registered number is known only at run time.
    if (msg == TaskbarCreatedMessage()) {
        // A new shell knows no icon: a wanted one is added again.
        added_ = false;
        if (visible_) Add();
        return 0;
    }
    switch (msg) {
    case kCallbackMessage: {
        POINT at{};
        // This form of the callback carries no coordinates, so the cursor is asked.
        GetCursorPos(&at);
        switch (LOWORD(lParam)) {
        case WM_MOUSEMOVE:
            if (OnMouseMove) OnMouseMove();
            break;
        case WM_LBUTTONDOWN:
            if (OnLeftButtonDown) OnLeftButtonDown(at);
            break;
        case WM_RBUTTONDOWN:
            if (OnRightButtonDown) OnRightButtonDown(at);
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) OnDblClick();
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_COMMAND:
        // The high word is 0 for a menu choice and 1 for an accelerator, which is not passed on.
        if (OnCommand && HIWORD(wParam) == 0) OnCommand(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kAnimationTimer) {
            NextFrame();
            return 0;
        }
        return Default(msg, wParam, lParam);
    default:
        return Default(msg, wParam, lParam);
    }
}

} // namespace orv::ui
