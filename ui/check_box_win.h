#pragma once
// Check boxes, radio buttons and group boxes (BUTTON styles). A check box or radio button
// changes its state itself when clicked; BN_CLICKED reaches the form after the change.
#include "ui/control_win.h"

namespace orv::ui {

class CheckBox : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ControlKind::CheckBox) WrongKind("check box");
        return CreateChild(parent, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, id,
                           pixels, caption);
    }
    bool Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void SetChecked(bool checked) const {
        SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // As a user's click: the state flips and the form hears BN_CLICKED.
    void Click() const { SendMessageW(Handle(), BM_CLICK, 0, 0); }
};

class RadioButton : public CheckBox {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ControlKind::RadioButton && kind != ControlKind::RadioButtonFirst)
            WrongKind("radio button");
        DWORD style = BS_AUTORADIOBUTTON | WS_VISIBLE |
                      (kind == ControlKind::RadioButtonFirst ? WS_GROUP | WS_TABSTOP : 0);
        return CreateChild(parent, L"BUTTON", style, 0, id, pixels, caption);
    }
};

class GroupBox : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ControlKind::GroupBox) WrongKind("group box");
        return CreateChild(parent, L"BUTTON", BS_GROUPBOX | WS_VISIBLE, 0, id, pixels, caption);
    }
};

} // namespace orv::ui
