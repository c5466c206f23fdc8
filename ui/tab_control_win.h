#pragma once
// A tab control (tabs only; the form shows the page that belongs to the chosen tab).
#include "ui/control_win.h"

#include "common/win_text_win.h"

#include <commctrl.h>

namespace orv::ui {

class TabControl : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ControlKind::TabControl) WrongKind("tab control");
        return CreateChild(parent, WC_TABCONTROLW, WS_TABSTOP | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                           id, pixels);
    }
    int AddTab(const std::string& text) const { return InsertTab(Count(), text); }
    int InsertTab(int index, const std::string& text) const {
        std::wstring w = Wide(text);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = w.data();
        return static_cast<int>(
            SendMessageW(Handle(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item)));
    }
    void SetTabText(int index, const std::string& text) const {
        std::wstring w = Wide(text);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = w.data();
        SendMessageW(Handle(), TCM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
    }
    std::string TabText(int index) const {
        wchar_t buffer[512]{};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 512;
        SendMessageW(Handle(), TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        return Narrow(buffer);
    }
    void DeleteTab(int index) const { SendMessageW(Handle(), TCM_DELETEITEM, index, 0); }
    void Clear() const { SendMessageW(Handle(), TCM_DELETEALLITEMS, 0, 0); }
    int Count() const { return static_cast<int>(SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0)); }
    int Index() const { return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)); }
    // Chooses a tab without the TCN_SELCHANGE a user's click sends.
    void SetIndex(int index) const { SendMessageW(Handle(), TCM_SETCURSEL, index, 0); }
    int HitTest(POINT client) const {
        TCHITTESTINFO info{};
        info.pt = client;
        return static_cast<int>(
            SendMessageW(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }
    // The page area in the parent's client coordinates.
    RECT PageRect() const {
        RECT r = Bounds();
        SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

} // namespace orv::ui
