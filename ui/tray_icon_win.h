#pragma once
// A notification-area icon: shown and hidden, its image and tooltip changed, refreshed (added
// again when the shell has lost it), animated through frames, balloons, and the mouse on it
// turned into events. It owns a hidden top-level window: the callback messages come there,
// and so does the shell's "TaskbarCreated" broadcast, upon which a visible icon is added again.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/window_win.h"

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::ui {

// Where the notify data goes: Shell_NotifyIconW in the program, a recorder in tests (the
// null driver has no notification area).
class NotifyShell {
  public:
    virtual ~NotifyShell() = default;
    virtual bool Notify(DWORD message, const NOTIFYICONDATAW& data) = 0;
};

class SystemNotifyShell : public NotifyShell {
  public:
    bool Notify(DWORD message, const NOTIFYICONDATAW& data) override;
};

class TrayIcon : private Window {
  public:
    static constexpr UINT kCallbackMessage = WM_USER + 200;
    static constexpr UINT kMinimumAnimateRate = 100;

    // `shell` null: the system's. Nothing is shown before Create.
    explicit TrayIcon(NotifyShell* shell = nullptr);
    ~TrayIcon() override;

    // Makes the hidden window; false (GetLastError set) when it cannot.
    bool Create();
    HWND Handle() const { return Window::Handle(); }
    using Window::SetErrorSink;

    // Adds or deletes the icon. A shell that refuses the add (none running) leaves the icon
    // wanted: the next Refresh or TaskbarCreated adds it.
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // The static image (not owned); while an animation runs it shows again when it stops.
    void SetIcon(HICON icon);
    HICON Icon() const { return icon_; }
    // The tooltip, of which the shell is sent the first 62 characters, only when it changes.
    void SetTip(const std::string& utf8);
    const std::string& Tip() const { return tip_; }
    // NIM_MODIFY with the current image and tip; when it fails while the icon is wanted,
    // NIM_ADD, without an error.
    void Refresh();

    // Shows `frames` (not owned) in turn, one every `rateMs` (at least 100), in a loop; a
    // running animation goes on with the new frames. StopAnimation puts the static image back.
    void StartAnimation(std::vector<HICON> frames, UINT rateMs = 500);
    void StopAnimation();
    bool Animating() const { return animating_; }
    // The image the shell was last given.
    HICON ShownIcon() const { return shown_; }

    // A balloon (NIF_INFO) over the icon; false when the shell did not take it.
    bool ShowBalloon(const std::string& title, const std::string& text, DWORD infoFlags);

    std::function<void()> OnMouseMove;
    std::function<void(POINT)> OnLeftButtonDown;  // screen position of the cursor
    std::function<void(POINT)> OnRightButtonDown; // screen position of the cursor
    std::function<void()> OnDblClick;
    // The commands of a menu opened with this window as its owner.
    std::function<void(UINT)> OnCommand;

    // The message the shell broadcasts when it starts (again).
    static UINT TaskbarCreatedMessage();

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    NOTIFYICONDATAW Data(UINT flags) const;
    bool Add();
    bool Modify(UINT flags);
    void NextFrame();

    NotifyShell* shell_;
    SystemNotifyShell system_;
    UINT id_;
    bool visible_ = false;
    bool added_ = false;
    HICON icon_ = nullptr;
    HICON shown_ = nullptr;
    std::string tip_;
    std::wstring sentTip_;
    std::vector<HICON> frames_;
    size_t frame_ = 0;
    bool animating_ = false;
};

} // namespace orv::ui
