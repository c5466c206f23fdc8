#pragma once
// F1 as the user presses it in a window of the program: the key goes to the control that has
// the focus and through the loop as the program's loops run it (with the resident program's
// pre-translate step for help), and the help seam records the pages asked for.
#include "platform/help_win.h"
#include "ui/help_route_win.h"
#include "ui/message_loop_win.h"

#include <windows.h>

#include <string>
#include <vector>

namespace orv::test {

struct RecordingHelp : platform::Help {
    std::vector<unsigned> pages;
    bool ShowContext(unsigned long, const std::string&, unsigned context) override {
        pages.push_back(context);
        return true;
    }
    void CloseAll() override {}
};

// Presses F1 in `control` and runs the loop until the queue is empty.
inline void PressF1(HWND control) {
    ui::PreTranslateHandler help([](MSG& m) { return ui::HelpKey(m); });
    SetFocus(control);
    PostMessageW(control, WM_KEYDOWN, VK_F1, 1);
    PostMessageW(control, WM_KEYUP, VK_F1, 0xC0000001);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (ui::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace orv::test
