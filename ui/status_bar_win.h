#pragma once
// A status bar at the bottom of its parent, in parts or as one simple text (hints).
#include "ui/control_win.h"

#include "common/win_text_win.h"

#include <commctrl.h>

#include <vector>

namespace orv::ui {

class StatusBar : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ControlKind::StatusBar) WrongKind("status bar");
        return CreateChild(parent, STATUSCLASSNAMEW, WS_VISIBLE | SBARS_SIZEGRIP, 0, id, pixels);
    }
    // Right edges of the parts in pixels; -1 runs to the right edge.
    void SetParts(const std::vector<int>& rightEdges) const {
        SendMessageW(Handle(), SB_SETPARTS, rightEdges.size(),
                     reinterpret_cast<LPARAM>(rightEdges.data()));
    }
    void SetPartText(int part, const std::string& text) const {
        SendMessageW(Handle(), SB_SETTEXTW, part, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    }
    std::string PartText(int part) const {
        auto n = LOWORD(SendMessageW(Handle(), SB_GETTEXTLENGTHW, part, 0));
        std::wstring w(static_cast<size_t>(n) + 1, L'\0');
        SendMessageW(Handle(), SB_GETTEXTW, part, reinterpret_cast<LPARAM>(w.data()));
        w.resize(n);
        return Narrow(w);
    }
    // The simple mode shows one text over the whole bar (a hint), then the parts again.
    void SetSimple(bool simple) const { SendMessageW(Handle(), SB_SIMPLE, simple, 0); }
    void SetSimpleText(const std::string& text) const {
        SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID,
                     reinterpret_cast<LPARAM>(Wide(text).c_str()));
    }
    // Follows the parent's new size (call from the parent's WM_SIZE).
    void FitParent() const { SendMessageW(Handle(), WM_SIZE, 0, 0); }
};

} // namespace orv::ui
