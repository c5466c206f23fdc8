/*
 * Creates a STATIC child window whose text alignment follows from the control kind, for use by the
 * table-driven layout or directly through Create.
 */
#pragma once
// A fixed-size text label (STATIC). Ampersands show as they are.
#include "ui/control.h"

namespace orv::ui {

class Label : public Control {
  public:
    enum class Align { Left, Right };
    bool Create(HWND parent, int id, const Rect96& pixels, Align align = Align::Left) {
        DWORD style = SS_NOPREFIX | (align == Align::Right ? SS_RIGHT : SS_LEFT);
        return CreateChild(parent, L"STATIC", style | WS_VISIBLE, 0, id, pixels);
    }
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ControlKind::Label && kind != ControlKind::RightLabel) WrongKind("label");
        if (!Create(parent, id, pixels,
                    kind == ControlKind::RightLabel ? Align::Right : Align::Left))
            return false;
        // Create makes the label without text, so the caption is set once the window exists; a
        // failed creation returns before this.
        SetWindowTextW(Handle(), caption.c_str());
        return true;
    }
};

} // namespace orv::ui
