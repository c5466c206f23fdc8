#pragma once
// A one-line edit (plain, password or read-only) or a multi-line memo.
#include "ui/control_win.h"

namespace orv::ui {

class Edit : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        DWORD style = WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL;
        switch (kind) {
        case ControlKind::Edit: break;
        case ControlKind::PasswordEdit: style |= ES_PASSWORD; break;
        case ControlKind::ReadOnlyEdit: style |= ES_READONLY; break;
        case ControlKind::Memo:
            style = WS_TABSTOP | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                    WS_VSCROLL;
            break;
        default: WrongKind("edit");
        }
        return CreateChild(parent, L"EDIT", style, WS_EX_CLIENTEDGE, id, pixels, caption);
    }
    void SetReadOnly(bool readOnly) const {
        SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
    }
    bool ReadOnly() const { return (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }
    void SetMaxLength(int chars) const { SendMessageW(Handle(), EM_LIMITTEXT, chars, 0); }
    void SelectAll() const { SendMessageW(Handle(), EM_SETSEL, 0, -1); }
    bool Modified() const { return SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0; }
    void SetModified(bool modified) const { SendMessageW(Handle(), EM_SETMODIFY, modified, 0); }
};

} // namespace orv::ui
