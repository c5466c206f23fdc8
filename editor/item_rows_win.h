#pragma once
// The item rows of a real list view: the editor's lsvFileList seen as an ItemRowList, so that
// the placement rules and the column sort work on the control itself.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "editor/item_rows.h"
#include "ui/list_view_win.h"

namespace orv::editor {

// The standard width of a column whose form sets none, in 96-DPI pixels.
inline constexpr int kStandardColumnWidth = 50;

// Adds the ten columns of the item list with their headers and widths, scaled for `dpi`.
void AddItemListColumns(const ui::ListView& list, int dpi);

class ListViewRowList : public ItemRowList {
  public:
    explicit ListViewRowList(const ui::ListView& list) : list_(list) {}
    size_t Count() const override;
    ItemRow Row(size_t index) const override;
    void SetRow(size_t index, const ItemRow& row) override;
    size_t AddRow() override;
    // The rows move with their check and selection.
    void Reorder(const std::vector<size_t>& order) override;
    unsigned long Owner() const override;

  private:
    const ui::ListView& list_;
};

} // namespace orv::editor
