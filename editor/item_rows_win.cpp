#include "editor/item_rows_win.h"
#include "editor/item_rows.h"

#include "common/win_text_win.h"

#include "ui/dpi.h"

#include <windows.h>

#include <cstdint>
#include <stdexcept>

namespace orv::editor {

int UserLocaleCompare(std::string_view a, std::string_view b) {
    std::wstring wa = Wide(a), wb = Wide(b);
    int r = CompareStringW(LOCALE_USER_DEFAULT, 0, wa.data(), static_cast<int>(wa.size()),
                           wb.data(), static_cast<int>(wb.size()));
    // 0 is a failure (bad arguments only); ordinal order keeps the sort well defined then.
    if (r == 0) return OrdinalCompare(a, b);
    return r - CSTR_EQUAL;
}

void AddItemListColumns(const ui::ListView& list, int dpi) {
    for (const ItemColumnSpec& c : kItemListColumns) {
        const int column =
            list.AddColumn(std::string(c.Header),
                           ui::ScaleForDpi(c.Width > 0 ? c.Width : kStandardColumnWidth, dpi));
        // The widths are 96-DPI guesses; every header and every word of the lists' tables
        // shows whole in the list's font.
        list.WidenFor(column, std::span<const std::string_view>(&c.Header, 1), 0, dpi);
    }
    list.WidenFor(0, CategoryTable(), ui::ScaleForDpi(20, dpi), dpi); // the category's icon
    list.WidenFor(kColTiming + 1, TimingTable(), 0, dpi);
    for (int c : {kColSubFolder, kColUseTable, kColCompression})
        list.WidenFor(c + 1, YesNoTable(), 0, dpi);
    list.WidenFor(kColSynchronize + 1, ModeTable(), 0, dpi);
}

size_t ListViewRowList::Count() const {
    return static_cast<size_t>(list_.Count());
}

ItemRow ListViewRowList::Row(size_t index) const {
    const int i = static_cast<int>(index);
    if (i >= list_.Count()) throw std::out_of_range("ListViewRowList: no such row");
    ItemRow row;
    row.Caption = list_.ItemText(i, 0);
    for (int c = 0; c < kItemSubItemCount; ++c)
        row.SubItems[static_cast<size_t>(c)] = list_.ItemText(i, c + 1);
    row.ImageIndex = list_.ItemImage(i);
    return row;
}

void ListViewRowList::SetRow(size_t index, const ItemRow& row) {
    const int i = static_cast<int>(index);
    if (i >= list_.Count()) throw std::out_of_range("ListViewRowList: no such row");
    list_.SetItemText(i, 0, row.Caption);
    for (int c = 0; c < kItemSubItemCount; ++c)
        list_.SetItemText(i, c + 1, row.SubItems[static_cast<size_t>(c)]);
    list_.SetItemImage(i, row.ImageIndex);
}

size_t ListViewRowList::AddRow() {
    int at = list_.InsertItem(-1, "");
    if (at < 0) throw std::runtime_error("ListViewRowList: the row could not be added");
    return static_cast<size_t>(at);
}

void ListViewRowList::Reorder(const std::vector<size_t>& order) {
    // Row k of the new order is taken to position k from wherever it stands now.
    std::vector<size_t> where(order.size()); // current position of each old row
    std::vector<size_t> at(order.size());    // old row now at each position
    for (size_t i = 0; i < order.size(); ++i)
        where[i] = at[i] = i;
    list_.BeginUpdate();
    for (size_t k = 0; k < order.size(); ++k) {
        size_t from = where[order[k]];
        if (from == k) continue;
        list_.MoveItem(static_cast<int>(from), static_cast<int>(k));
        // Rows k .. from - 1 moved down by one.
        for (size_t p = from; p > k; --p) {
            at[p] = at[p - 1];
            where[at[p]] = p;
        }
        at[k] = order[k];
        where[order[k]] = k;
    }
    list_.EndUpdate();
}

unsigned long ListViewRowList::Owner() const {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(list_.Handle()));
}

} // namespace orv::editor
