#include "ui/list_view_win.h"

#include "common/win_text_win.h"
#include "ui/dpi.h"
#include "ui/dpi_win.h"

#include <algorithm>

namespace orv::ui {

namespace {

std::wstring TextOf(HWND list, int index, int column) {
    // LVM_GETITEMTEXT does not tell the length; the buffer grows until the text fits.
    std::wstring w(128, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = w.data();
        item.cchTextMax = static_cast<int>(w.size());
        auto n = static_cast<size_t>(
            SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item)));
        if (n + 1 < w.size()) {
            w.resize(n);
            return w;
        }
        w.assign(w.size() * 2, L'\0');
    }
}

} // namespace

bool ListView::CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                          const std::wstring&) {
    if (kind != ControlKind::ListView) WrongKind("list view");
    if (!CreateChild(parent, WC_LISTVIEWW, WS_TABSTOP | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                     WS_EX_CLIENTEDGE, id, pixels))
        return false;
    SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return true;
}

int ListView::AddColumn(const std::string& caption, int width, int format) const {
    std::wstring w = Wide(caption);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.fmt = format;
    c.cx = width;
    c.pszText = w.data();
    int at = ColumnCount();
    return static_cast<int>(
        SendMessageW(Handle(), LVM_INSERTCOLUMNW, at, reinterpret_cast<LPARAM>(&c)));
}

int ListView::TextWidth(const std::string& text) const {
    const std::wstring w = Wide(text);
    return static_cast<int>(
        SendMessageW(Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(w.c_str())));
}

void ListView::WidenFor(int column, std::span<const std::string_view> texts, int extra,
                        int dpi) const {
    int widest = 0;
    for (std::string_view t : texts)
        widest = std::max(widest, TextWidth(std::string(t)));
    // The list's margins on either side of a cell's text.
    const int wanted = widest + extra + ScaleForDpi(12, dpi ? dpi : DpiOf(Handle()));
    if (ColumnWidth(column) < wanted) SetColumnWidth(column, wanted);
}

void ListView::WidenToText(int column) const {
    const int before = ColumnWidth(column);
    // The list's own measure of its rows, with its margins and the first column's image.
    SetColumnWidth(column, LVSCW_AUTOSIZE);
    SetColumnWidth(column, std::max(before, ColumnWidth(column)));
    wchar_t caption[256]{};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = caption;
    c.cchTextMax = 255;
    if (SendMessageW(Handle(), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&c))) {
        const std::string header = Narrow(caption);
        const std::string_view texts[] = {header};
        WidenFor(column, texts);
    }
}

int ListView::ColumnCount() const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int ListView::InsertItem(int index, const std::string& text, int image, LPARAM data) const {
    std::wstring w = Wide(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index < 0 ? Count() : std::min(index, Count());
    item.pszText = w.data();
    item.iImage = image;
    item.lParam = data;
    return static_cast<int>(
        SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ListView::SetItemText(int index, int column, const std::string& text) const {
    std::wstring w = Wide(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = w.data();
    return SendMessageW(Handle(), LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item)) != 0;
}

std::string ListView::ItemText(int index, int column) const {
    return Narrow(TextOf(Handle(), index, column));
}

void ListView::SetItemImage(int index, int image) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = image;
    SendMessageW(Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int ListView::ItemImage(int index) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    if (!SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
    return item.iImage;
}

LPARAM ListView::ItemData(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

void ListView::SetItemData(int index, LPARAM data) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = data;
    SendMessageW(Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int ListView::MoveItem(int from, int to) const {
    int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return from;
    std::vector<std::wstring> texts;
    int columns = std::max(1, ColumnCount());
    for (int c = 0; c < columns; ++c) texts.push_back(TextOf(Handle(), from, c));
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = from;
    item.stateMask = static_cast<UINT>(-1);
    SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    BeginUpdate();
    SendMessageW(Handle(), LVM_DELETEITEM, from, 0);
    LVITEMW put = item;
    put.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    put.iItem = to;
    put.pszText = texts[0].data();
    int at = static_cast<int>(
        SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&put)));
    for (int c = 1; c < columns; ++c) {
        LVITEMW sub{};
        sub.iSubItem = c;
        sub.pszText = texts[static_cast<size_t>(c)].data();
        SendMessageW(Handle(), LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
    }
    LVITEMW state{};
    state.stateMask = item.stateMask;
    state.state = item.state;
    SendMessageW(Handle(), LVM_SETITEMSTATE, at, reinterpret_cast<LPARAM>(&state));
    EndUpdate();
    return at;
}

std::vector<int> ListView::SelectedIndexes() const {
    std::vector<int> out;
    for (int i = NextItem(-1, LVNI_SELECTED); i >= 0; i = NextItem(i, LVNI_SELECTED))
        out.push_back(i);
    return out;
}

bool ListView::IsSelected(int index) const {
    return (SendMessageW(Handle(), LVM_GETITEMSTATE, index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void ListView::Select(int index, bool selected) const {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED : 0;
    SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

void ListView::SelectOnly(int index) const {
    ClearSelection();
    if (index < 0) return;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    EnsureVisible(index);
}

void ListView::SetFocused(int index) const {
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED;
    state.state = LVIS_FOCUSED;
    SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

bool ListView::Checked(int index) const {
    auto s = static_cast<UINT>(SendMessageW(Handle(), LVM_GETITEMSTATE, index, LVIS_STATEIMAGEMASK));
    return ((s & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void ListView::SetChecked(int index, bool checked) const {
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
}

int ListView::HitTest(POINT client, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = client;
    int at = static_cast<int>(SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return at;
}

RECT ListView::ItemRect(int index, int code) const {
    RECT r{};
    r.left = code;
    SendMessageW(Handle(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

void ListView::EndUpdate() const {
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool CheckListBox::CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                              const std::wstring&) {
    if (kind != ControlKind::CheckListBox && kind != ControlKind::CheckListBoxColumns)
        WrongKind("check list");
    columns_ = kind == ControlKind::CheckListBoxColumns;
    DWORD style = WS_TABSTOP | WS_VISIBLE | LVS_SHOWSELALWAYS | LVS_SINGLESEL |
                  (columns_ ? LVS_LIST : LVS_REPORT | LVS_NOCOLUMNHEADER);
    if (!CreateChild(parent, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, id, pixels)) return false;
    SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    if (!columns_) AddColumn("", 0);
    FitColumn();
    return true;
}

int CheckListBox::Add(const std::string& text, bool checked) const {
    int at = InsertItem(-1, text);
    if (at >= 0) SetChecked(at, checked);
    return at;
}

std::vector<int> CheckListBox::CheckedIndexes() const {
    std::vector<int> out;
    for (int i = 0, n = Count(); i < n; ++i)
        if (Checked(i)) out.push_back(i);
    return out;
}

void CheckListBox::CheckAll(bool checked) const {
    for (int i = 0, n = Count(); i < n; ++i) SetChecked(i, checked);
}

void CheckListBox::Place(const Rect96& pixels) {
    ListView::Place(pixels);
    FitColumn();
}

void CheckListBox::FitColumn() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    int width = client.right - client.left;
    if (columns_)
        SetColumnWidth(0, std::max(1, width / 2 - 2));
    else
        SetColumnWidth(0, std::max(1, width - GetSystemMetrics(SM_CXVSCROLL)));
}

} // namespace orv::ui
