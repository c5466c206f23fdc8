#pragma once
// A push button, with text or with a glyph.
#include "ui/control_win.h"

namespace orv::ui {

class Button : public Control {
  public:
    bool Create(HWND parent, int id, const Rect96& pixels, const std::wstring& text = {}) {
        return CreateChild(parent, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, id,
                           pixels, text);
    }
    bool CreateGlyph(HWND parent, int id, const Rect96& pixels, HICON glyph) {
        if (!CreateChild(parent, L"BUTTON", BS_PUSHBUTTON | BS_ICON | WS_TABSTOP | WS_VISIBLE, 0,
                         id, pixels))
            return false;
        SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph));
        return true;
    }
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ControlKind::Button && kind != ControlKind::DefaultButton) WrongKind("button");
        DWORD style = (kind == ControlKind::DefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                      WS_TABSTOP | WS_VISIBLE;
        return CreateChild(parent, L"BUTTON", style, 0, id, pixels, caption);
    }
    void Click() const { SendMessageW(Handle(), BM_CLICK, 0, 0); }
};

} // namespace orv::ui
