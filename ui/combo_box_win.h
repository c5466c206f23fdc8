#pragma once
// A combo box: a drop-down list, or an edit with a drop-down list. Indexes count from 0;
// -1 is no selection.
#include "ui/control_win.h"

#include "common/win_text_win.h"

namespace orv::ui {

class ComboBox : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override {
        DWORD style = WS_TABSTOP | WS_VISIBLE | WS_VSCROLL | CBS_AUTOHSCROLL;
        if (kind == ControlKind::ComboList)
            style |= CBS_DROPDOWNLIST;
        else if (kind == ControlKind::ComboEdit)
            style |= CBS_DROPDOWN;
        else
            WrongKind("combo box");
        // The height given is the closed box; the list drops below it.
        Rect96 r = pixels;
        r.height = pixels.height * 8;
        return CreateChild(parent, L"COMBOBOX", style, 0, id, r, caption);
    }
    int Add(const std::string& text) const {
        return static_cast<int>(
            SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str())));
    }
    void Clear() const { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }
    int Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }
    int ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }
    void SetItemIndex(int index) const { SendMessageW(Handle(), CB_SETCURSEL, index, 0); }
    std::string ItemText(int index) const {
        auto n = SendMessageW(Handle(), CB_GETLBTEXTLEN, index, 0);
        if (n < 0) return {};
        std::wstring w(static_cast<size_t>(n) + 1, L'\0');
        SendMessageW(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(w.data()));
        w.resize(static_cast<size_t>(n));
        return Narrow(w);
    }
};

} // namespace orv::ui
