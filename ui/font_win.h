#pragma once
// The face every form uses ("MS UI Gothic"), at a point size and DPI; where that face is
// missing the system's message font face stands in, so that Japanese text never falls to a
// face without its glyphs.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"

#include <string>

namespace orv::ui {

platform::UniqueFont CreateFormFont(int dpi, int pointSize = 9);
// The face a font really got from the system (GetTextFace).
std::wstring RealFace(HFONT font);

} // namespace orv::ui
