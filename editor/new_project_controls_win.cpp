#include "editor/new_project_controls_win.h"

#include "ui/dpi.h"
#include "ui/dpi_win.h"

namespace orv {

platform::UniqueFont BoldFontOf(HFONT font) {
    LOGFONTW lf{};
    if (!font || !GetObjectW(font, sizeof lf, &lf)) return platform::UniqueFont();
    lf.lfWeight = FW_BOLD;
    return platform::UniqueFont(CreateFontIndirectW(&lf));
}

RECT CentredPlace(int clientWidth96, int clientHeight96, DWORD style, DWORD exStyle, int dpi) {
    SIZE outer = ui::OuterSizeFor(ui::ScaleForDpi(clientWidth96, dpi),
                                  ui::ScaleForDpi(clientHeight96, dpi), style, exStyle, dpi);
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - outer.cx) / 2;
    const int y = work.top + (work.bottom - work.top - outer.cy) / 2;
    return RECT{x, y, x + outer.cx, y + outer.cy};
}

int HelpContextFor(const HELPINFO& info, std::initializer_list<const ui::Control*> controls,
                   int formContext) {
    if (info.iContextType == HELPINFO_WINDOW)
        for (const ui::Control* c : controls)
            if (c->Handle() == info.hItemHandle && c->HelpContext() != 0) return c->HelpContext();
    return formContext;
}

} // namespace orv
