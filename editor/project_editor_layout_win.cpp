// The layout the editor keeps in the registry: its place and size, the columns of the list and
// the bands of the tool bar.
#include "editor/project_editor_win.h"

#include "editor/project_editor_parts_win.h"

#include "platform/registry_win.h"
#include "ui/dpi.h"

#include <cstdint>

namespace orv::editor {

using namespace detail;

void TfrmProject::ReadLayout() {
    platform::TQRegEx reg;
    if (!reg.OpenKey(host_.layoutKey, true)) return;
    auto readInt = [&](const std::string& name, int32_t def) {
        int32_t v = def;
        try {
            reg.ReadIntegerDef(name, v, def);
        } catch (const platform::RegistryError&) {
            v = def;
        }
        return v;
    };
    // Column widths are kept in 96-DPI pixels, so that they read the same at any DPI; the
    // list's own codes (negative: fit the texts) pass as they are.
    for (int c = 0; c < kItemColumnCount; ++c) {
        const int32_t stored = readInt(ColumnValue(c), INT32_MIN);
        if (stored != INT32_MIN)
            lsvFileList.SetColumnWidth(c, stored < 0 ? stored : ui::ScaleForDpi(stored, dpi_));
    }
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The X names hold the vertical values and the Y names the horizontal ones.
    int top = readInt("ProjectPositionX", sh / 4);
    int left = readInt("ProjectPositionY", sw / 4);
    int height = readInt("ProjectSizeX", sh / 2);
    int width = readInt("ProjectSizeY", sw / 2);
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int b = 0; b < 3; ++b) {
        const std::string text = kBandTexts[b];
        int at = clbToolBar.IndexOfText(text);
        ui::BandPlace place = clbToolBar.Place(at);
        place.order = readInt("BandOrder" + text, b);
        place.width = readInt("BandWidth" + text, place.width);
        bool brk = b != 0;
        try {
            reg.ReadBoolDef("BandBreak" + text, brk, b != 0);
        } catch (const platform::RegistryError&) {
            brk = b != 0;
        }
        place.brk = brk;
        clbToolBar.Apply(text, place);
    }
}

void TfrmProject::WriteLayout() {
    if (!lsvFileList.Handle()) return;
    platform::TQRegEx reg;
    if (!reg.OpenKey(host_.layoutKey, true)) return;
    for (int c = 0; c < kItemColumnCount; ++c)
        reg.WriteInteger(ColumnValue(c), ui::UnscaleForDpi(lsvFileList.ColumnWidth(c), dpi_));
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(Handle(), &wp);
    RECT r = wp.rcNormalPosition;
    reg.WriteInteger("ProjectPositionX", r.top);
    reg.WriteInteger("ProjectPositionY", r.left);
    reg.WriteInteger("ProjectSizeX", r.bottom - r.top);
    reg.WriteInteger("ProjectSizeY", r.right - r.left);
    for (int b = 0; b < 3; ++b) {
        const std::string text = kBandTexts[b];
        int at = clbToolBar.IndexOfText(text);
        if (at < 0) continue;
        ui::BandPlace place = clbToolBar.Place(at);
        reg.WriteInteger("BandOrder" + text, place.order);
        reg.WriteInteger("BandWidth" + text, place.width);
        reg.WriteBool("BandBreak" + text, place.brk);
    }
}

} // namespace orv::editor
