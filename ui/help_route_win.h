#pragma once
// One answer to F1 and to the caption's help button for every window: the page of the control
// that WM_HELP names, from the control's own help number (kept with its window when the
// control is laid out, ui::Control::SetHelpContext), else that of its nearest parent with one,
// else the window's own page. A window lists none of its controls again.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

namespace orv::ui {

// The page that a WM_HELP `window` received asks for: see above. A menu's help (no control)
// is the window's page.
unsigned HelpPageFor(HWND window, const HELPINFO& info, unsigned windowPage);

// For the loops' pre-translate step: F1 pressed in a window of the program's thread sends
// WM_HELP to its top-level window, as the caption's help button does, naming the control that
// has the focus. Menus and the system's boxes keep their own F1. True when it was sent.
bool HelpKey(MSG& msg);

} // namespace orv::ui
