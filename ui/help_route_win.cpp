#include "ui/help_route_win.h"

namespace orv::ui {

unsigned HelpPageFor(HWND window, const HELPINFO& info, unsigned windowPage) {
    if (info.iContextType != HELPINFO_WINDOW) return windowPage;
    for (HWND h = static_cast<HWND>(info.hItemHandle); h && h != window; h = GetParent(h)) {
        if (h != window && !IsChild(window, h)) break; // not one of this window's controls
        if (DWORD page = GetWindowContextHelpId(h)) return page;
    }
    return windowPage;
}

bool HelpKey(MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1 || !msg.hwnd) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &gui) &&
        (gui.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)))
        return false; // a menu's own help
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (!root || GetWindowThreadProcessId(root, nullptr) != GetCurrentThreadId()) return false;
    wchar_t cls[16] = {};
    GetClassNameW(root, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) return false; // a box of the system: its own help
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = msg.hwnd;
    info.iCtrlId = GetDlgCtrlID(msg.hwnd);
    info.dwContextId = GetWindowContextHelpId(msg.hwnd);
    GetCursorPos(&info.MousePos);
    SendMessageW(root, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return true;
}

} // namespace orv::ui
