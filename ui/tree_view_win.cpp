#include "ui/tree_view_win.h"

#include "common/win_text_win.h"

namespace orv::ui {

bool TreeView::CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                          const std::wstring&) {
    if (kind != ControlKind::TreeView) WrongKind("tree view");
    return CreateChild(parent, WC_TREEVIEWW,
                       WS_TABSTOP | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS |
                           TVS_HASLINES,
                       WS_EX_CLIENTEDGE, id, pixels);
}

void TreeView::SetStyle(DWORD remove, DWORD add) const {
    LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>((style & ~remove) | add));
}

HTREEITEM TreeView::Insert(HTREEITEM parent, const std::string& text, int image,
                           int selectedImage, LPARAM data, bool hasChildren) const {
    std::wstring w = Wide(text);
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    if (image >= 0) {
        ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        ins.item.iImage = image;
        ins.item.iSelectedImage = selectedImage >= 0 ? selectedImage : image;
    }
    ins.item.pszText = w.data();
    ins.item.lParam = data;
    ins.item.cChildren = hasChildren ? 1 : 0;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

void TreeView::DeleteChildren(HTREEITEM item) const {
    for (HTREEITEM c = FirstChild(item); c;) {
        HTREEITEM next = NextSibling(c);
        Delete(c);
        c = next;
    }
}

std::string TreeView::ItemText(HTREEITEM item) const {
    wchar_t buffer[1024];
    TVITEMW t{};
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.pszText = buffer;
    t.cchTextMax = static_cast<int>(std::size(buffer));
    if (!SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t))) return {};
    return Narrow(buffer);
}

LPARAM TreeView::ItemData(HTREEITEM item) const {
    TVITEMW t{};
    t.mask = TVIF_PARAM;
    t.hItem = item;
    if (!SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t))) return 0;
    return t.lParam;
}

std::vector<HTREEITEM> TreeView::Children(HTREEITEM item) const {
    std::vector<HTREEITEM> out;
    for (HTREEITEM c = FirstChild(item); c; c = NextSibling(c)) out.push_back(c);
    return out;
}

bool TreeView::Expanded(HTREEITEM item) const {
    return (SendMessageW(Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                         TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

HTREEITEM TreeView::HitTest(POINT client) const {
    TVHITTESTINFO info{};
    info.pt = client;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

} // namespace orv::ui
