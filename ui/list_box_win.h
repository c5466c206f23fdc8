#pragma once
// A plain single-selection list box of texts. Indexes count from 0; -1 is no selection.
#include "ui/control_win.h"

#include "common/win_text_win.h"

namespace orv::ui {

class ListBox : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ControlKind::ListBox) WrongKind("list box");
        return CreateChild(parent, L"LISTBOX",
                           WS_TABSTOP | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY |
                               LBS_NOINTEGRALHEIGHT,
                           WS_EX_CLIENTEDGE, id, pixels);
    }
    int Add(const std::string& text) const { return Insert(-1, text); }
    int Insert(int index, const std::string& text) const {
        return static_cast<int>(SendMessageW(Handle(), LB_INSERTSTRING, index,
                                             reinterpret_cast<LPARAM>(Wide(text).c_str())));
    }
    void Delete(int index) const { SendMessageW(Handle(), LB_DELETESTRING, index, 0); }
    void Clear() const { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }
    int Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }
    int ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)); }
    void SetItemIndex(int index) const { SendMessageW(Handle(), LB_SETCURSEL, index, 0); }
    std::string ItemText(int index) const {
        auto n = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
        if (n < 0) return {};
        std::wstring w(static_cast<size_t>(n) + 1, L'\0');
        SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(w.data()));
        w.resize(static_cast<size_t>(n));
        return Narrow(w);
    }
};

} // namespace orv::ui
