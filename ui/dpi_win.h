#pragma once
// The DPI a window is drawn at: the window's own where the system knows it (Windows 10 and
// later), otherwise the screen's. Under Wine both give the server's LogPixels.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/dpi.h"

#include <windows.h>

namespace orv::ui {

int DpiOf(HWND window);
// The outer size of a window whose client area is `clientWidth` × `clientHeight` pixels.
SIZE OuterSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

} // namespace orv::ui
