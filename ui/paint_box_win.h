#pragma once
// An area the form paints itself: an owner-drawn STATIC, painted on WM_DRAWITEM.
#include "ui/control_win.h"

namespace orv::ui {

class PaintBox : public Control {
  public:
    bool Create(HWND parent, int id, const Rect96& pixels) {
        return CreateChild(parent, L"STATIC", SS_OWNERDRAW | WS_VISIBLE, 0, id, pixels);
    }
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ControlKind::PaintBox) WrongKind("paint box");
        return Create(parent, id, pixels);
    }
    void Invalidate() const { InvalidateRect(Handle(), nullptr, FALSE); }
};

} // namespace orv::ui
