#include "editor/new_project_controls_win.h"

namespace orv {

Font BoldFontOf(HFONT font) {
    LOGFONTW lf{};
    if (!font || !GetObjectW(font, sizeof lf, &lf)) return Font();
    lf.lfWeight = FW_BOLD;
    return Font(CreateFontIndirectW(&lf));
}

} // namespace orv
