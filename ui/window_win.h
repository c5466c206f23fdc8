#pragma once
// A window is an object that owns its HWND. One window procedure serves every class: it binds
// the object on WM_NCCREATE from lpCreateParams (so no table maps handles to objects) and
// hands each message to OnMessage inside a catch-all, so that a failing handler reports its
// code to the error sink and the program goes on.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/prompter.h"

#include <windows.h>

#include <string>
#include <utility>

namespace orv::ui {

struct WindowClass {
    const wchar_t* name = nullptr;
    UINT style = CS_HREDRAW | CS_VREDRAW;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    HICON icon = nullptr;
    HCURSOR cursor = nullptr; // the arrow when null
};

struct WindowPlace {
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
};

class Window {
  public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    // Registers the class on first use and creates the window. A top-level window without
    // WS_VISIBLE stays hidden (and still receives broadcasts such as WM_QUERYENDSESSION,
    // which a message-only window would not). Returns false with GetLastError set on failure.
    bool Create(const WindowClass& cls, const std::wstring& title, DWORD style, DWORD exStyle = 0,
                const WindowPlace& place = {}, HWND parent = nullptr, HMENU menu = nullptr);
    void Destroy();

    HWND Handle() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    void SetErrorSink(ErrorSink* sink) { errors_ = sink; }
    ErrorSink* Errors() const { return errors_; }

    // Sends a message through the same procedure as the system does (tests drive forms so).
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(hwnd_, msg, wParam, lParam);
    }

    static HINSTANCE Instance();

  protected:
    // Handles a message; the default passes it on to DefWindowProcW.
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // DefWindowProcW, and for a window with dialog keys what a dialog does with WM_NEXTDLGCTL
    // (a label's access key, sent by the dialog manager), which DefWindowProcW ignores.
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    // The code reported when the handler of this message fails (0 when it has none).
    virtual int HandlerCode(UINT msg, WPARAM wParam, LPARAM lParam) const { return 0; }
    // After WM_NCDESTROY: the handle is gone, the object still lives.
    virtual void OnDestroyed() {}

    // Runs `body` and reports any failure inside it with `code`; true when it completed.
    template <class F> bool Guard(int code, F&& body) {
        try {
            std::forward<F>(body)();
            return true;
        } catch (...) {
            ReportCurrentFailure(code);
            return false;
        }
    }
    // Inside a catch block: reports the failure being handled.
    void ReportCurrentFailure(int code) const;

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    ErrorSink* errors_ = nullptr;
};

// What a dialog does with WM_NEXTDLGCTL (Tab, a label's access key): the focus to the control
// named, or the next (previous) one in tab order, its text selected when it is an edit.
void NextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam);

// Modeless windows that want the keys of a dialog (Tab, Shift+Tab, arrows between buttons,
// Enter, Esc): the message loop hands them their messages through IsDialogMessage.
void EnableDialogKeys(HWND window);
// Called by a message loop for every message; true when a window with dialog keys took it.
bool HandleDialogKeys(MSG& msg);

// Inside a catch block: reports the failure being handled to `sink` (none: dropped) with the
// system's text for its error: the code a std::system_error carries, else GetLastError().
// Unwinding itself may clear the last error (the run-time's TLS calls do), so code that fails
// on a system call throws std::system_error with the code to keep it.
void ReportCurrentFailure(ErrorSink* sink, int code);

} // namespace orv::ui
