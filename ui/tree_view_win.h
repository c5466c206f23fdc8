#pragma once
// A tree view with buttons. Items are HTREEITEM handles; texts are UTF-8.
#include "ui/control_win.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace orv::ui {

class TreeView : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override;
    void SetStyle(DWORD remove, DWORD add) const;

    // Appends a child of `parent` (TVI_ROOT for the top level). `hasChildren` shows the
    // expand button before the children are filled in (filled on TVN_ITEMEXPANDING).
    HTREEITEM Insert(HTREEITEM parent, const std::string& text, int image = -1,
                     int selectedImage = -1, LPARAM data = 0, bool hasChildren = false) const;
    void Delete(HTREEITEM item) const {
        SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    }
    void DeleteChildren(HTREEITEM item) const;
    void Clear() const { Delete(TVI_ROOT); }
    std::string ItemText(HTREEITEM item) const;
    LPARAM ItemData(HTREEITEM item) const;
    HTREEITEM Selected() const { return Next(nullptr, TVGN_CARET); }
    void Select(HTREEITEM item) const {
        SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    HTREEITEM Root() const { return Next(nullptr, TVGN_ROOT); }
    HTREEITEM FirstChild(HTREEITEM item) const { return Next(item, TVGN_CHILD); }
    HTREEITEM NextSibling(HTREEITEM item) const { return Next(item, TVGN_NEXT); }
    HTREEITEM Parent(HTREEITEM item) const { return Next(item, TVGN_PARENT); }
    std::vector<HTREEITEM> Children(HTREEITEM item) const;
    bool Expand(HTREEITEM item, bool expand = true) const {
        return SendMessageW(Handle(), TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE,
                            reinterpret_cast<LPARAM>(item)) != 0;
    }
    bool Expanded(HTREEITEM item) const;
    HTREEITEM HitTest(POINT client) const;
    void SetImageList(HIMAGELIST images, int which = TVSIL_NORMAL) const {
        SendMessageW(Handle(), TVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(images));
    }
    int Count() const { return static_cast<int>(SendMessageW(Handle(), TVM_GETCOUNT, 0, 0)); }

  private:
    HTREEITEM Next(HTREEITEM item, UINT how) const {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(Handle(), TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
};

} // namespace orv::ui
