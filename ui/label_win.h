#pragma once
// A fixed-size text label (STATIC), the one label of every form. A label made with a caption
// marks its access key with "&" as buttons do ("名前(&N):"); the key moves the focus to the
// control made after it (the dialog's WM_NEXTDLGCTL). A label made without a caption is
// filled at run time with data (a path, a number, a drive type) and shows "&" as it is.
#include "ui/control_win.h"

namespace orv::ui {

class Label : public Control {
  public:
    enum class Align { Left, Right };
    bool Create(HWND parent, int id, const Rect96& pixels, Align align = Align::Left,
                const std::wstring& caption = {}) {
        DWORD style = (caption.empty() ? SS_NOPREFIX : 0) |
                      (align == Align::Right ? SS_RIGHT : SS_LEFT);
        return CreateChild(parent, L"STATIC", style | WS_VISIBLE, 0, id, pixels, caption);
    }
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ControlKind::Label && kind != ControlKind::RightLabel &&
            kind != ControlKind::TrailingLabel)
            WrongKind("label");
        return Create(parent, id, pixels,
                      kind == ControlKind::RightLabel ? Align::Right : Align::Left, caption);
    }
    // Whether an "&" of the text marks an access key.
    bool AccessKeys() const { return !(GetWindowLongW(Handle(), GWL_STYLE) & SS_NOPREFIX); }
};

} // namespace orv::ui
