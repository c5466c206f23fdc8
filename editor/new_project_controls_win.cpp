/*
 * Derives a bold font from a given one, or none when that font cannot be read.
 */
#include "editor/new_project_controls_win.h"

namespace orv {

platform::UniqueFont BoldFontOf(HFONT font) {
    LOGFONTW lf{};
    if (!font || !GetObjectW(font, sizeof lf, &lf)) return platform::UniqueFont();
    lf.lfWeight = FW_BOLD;
    return platform::UniqueFont(CreateFontIndirectW(&lf));
}

} // namespace orv
