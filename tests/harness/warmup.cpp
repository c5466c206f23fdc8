// Warm-up for a fresh wineserver, run once with every fd on /dev/null before ctest.
// The first Wine process of a server starts services.exe and its helpers, and the first
// window starts explorer /desktop; all of them inherit that process's fds and outlive it.
// Were a test first, ctest would wait forever for end-of-file on that test's output pipe.
#include <windows.h>

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"OrvWarmUp";
    if (!RegisterClassW(&wc))
        return 2;
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Orvane warm-up", WS_OVERLAPPEDWINDOW,
                                  0, 0, 160, 120, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 3; // no window driver: the prefix lacks Graphics=null
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    DestroyWindow(window);
    return 0;
}
