#pragma once
// What the tray tests share: a shell that records the notify data it is given (the null
// driver has no notification area), icons to tell apart, and a message pump that waits for a
// condition.
#include "common/win_text_win.h"
#include "ui/tray_icon_win.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::test {

struct NotifyCall {
    DWORD message = 0;
    HWND window = nullptr;
    UINT id = 0;
    UINT flags = 0;
    UINT callback = 0;
    HICON icon = nullptr;
    std::string tip, infoTitle, info;
    DWORD infoFlags = 0;
};

class RecordingShell : public ui::NotifyShell {
  public:
    bool Notify(DWORD message, const NOTIFYICONDATAW& d) override {
        NotifyCall c;
        c.message = message;
        c.window = d.hWnd;
        c.id = d.uID;
        c.flags = d.uFlags;
        c.callback = d.uCallbackMessage;
        c.icon = d.hIcon;
        c.tip = Narrow(d.szTip);
        if (d.uFlags & NIF_INFO) {
            c.infoTitle = Narrow(d.szInfoTitle);
            c.info = Narrow(d.szInfo);
            c.infoFlags = d.dwInfoFlags;
        }
        calls.push_back(c);
        return accept ? accept(message) : true;
    }
    // The calls since the last Take, which are then forgotten.
    std::vector<NotifyCall> Take() { return std::exchange(calls, {}); }
    std::vector<NotifyCall> calls;
    std::function<bool(DWORD)> accept;
};

// A 16 x 16 icon of one colour.
inline HICON SolidIcon(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, image);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{0, 0, 16, 16};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, image};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(image);
    return icon;
}

// Dispatches messages until `done` holds or `timeoutMs` has passed; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace orv::test
