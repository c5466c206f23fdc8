/*
 * Checks the rules that place, compare and sort item rows, first on a plain vector of rows and
 * then on a real list-view control. ListForm makes a window with one list view and the item
 * columns; ListViewRowList wraps that control, so SetListItem, SortOnColumnClick and Reorder work
 * on what the screen shows. Questions go to a ScriptedPrompter, whose expected answers have to be
 * queued before the call that asks.
 */
#include "editor/item_rows.h"
#include "editor/item_rows_win.h"

#include "strings/orvane_string.h"
#include "ui/layout_win.h"
#include "ui/scripted_prompter.h"
#include "ui/window_win.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace orv::editor {
namespace {

// The list sorts as the user's locale does, which is not the order of the bytes.
TEST(UserLocaleCompare, SortsTheRowsAsTheLocaleDoes) {
    EXPECT_LT(UserLocaleCompare("a", "B"), 0);
    // By bytes "a" (0x61) comes after "B" (0x42), so this pair tells the two comparisons apart.
    EXPECT_GT(OrdinalCompare("a", "B"), 0);
    EXPECT_EQ(UserLocaleCompare("データ", "データ"), 0);
    EXPECT_LT(UserLocaleCompare("a", "ab"), 0);
    EXPECT_NE(UserLocaleCompare("a", "A"), 0); // case-sensitive: no flags

    VectorRowList list;
    for (const char* address : {"c", "B", "a"}) {
        ItemRow row;
        row.SubItems[kColAddress] = address;
        list.rows.push_back(row);
    }
    ColumnSortState state;
    // Column 0 is the caption, so a sub-item stands one column after its index: the address is
    // column 2.
    SortOnColumnClick(list, state, 2, UserLocaleCompare);
    EXPECT_EQ(list.rows[0].SubItems[kColAddress], "a");
    EXPECT_EQ(list.rows[1].SubItems[kColAddress], "B");
    EXPECT_EQ(list.rows[2].SubItems[kColAddress], "c");
}

class ListForm : public ui::Window {
  public:
    ui::ListView lsvFileList;
    bool Make() {
        ui::InitCommonControlClasses();
        if (!Create(ui::WindowClass{L"OrvItemRowsTestForm"}, L"rows", WS_OVERLAPPEDWINDOW, 0,
                    {0, 0, 800, 400}))
            return false;
        const std::array<ui::LayoutRow<ListForm>, 1> rows{{
            {ui::ControlKind::ListView, &ListForm::lsvFileList, {0, 0, 780, 360}},
        }};
        // The layout row ties the control to its member pointer, so lsvFileList can be used from
        // here on and the columns have to come after it.
        ui::CreateFromLayout<ListForm>(*this, Handle(), rows, 96, nullptr);
        AddItemListColumns(lsvFileList, 96);
        return true;
    }
};

TQItem Item(uint8_t category, std::string address, std::string subFolder) {
    TQItem item;
    item.Category = category;
    item.Address = std::move(address);
    item.DestinationSubFolder = std::move(subFolder);
    return item;
}

// The rules work on the control itself: rows placed, asked about, read back and sorted.
TEST(ListViewRowList, PlacesReadsAndSortsTheControlsRows) {
    ListForm form;
    ASSERT_TRUE(form.Make());
    ui::ListView& l = form.lsvFileList;
    ASSERT_EQ(l.ColumnCount(), 10);
    // The table's widths, widened where a header or a table's word needs more.
    EXPECT_GE(l.ColumnWidth(0), 60);
    EXPECT_GE(l.ColumnWidth(1), kStandardColumnWidth);
    EXPECT_GE(l.ColumnWidth(9), 100);

    ListViewRowList rows(l);
    ui::ScriptedPrompter prompter;
    // One question is scripted for the whole test: the second item wants "docs", which the folder
    // row has already. Yes gives it "docs2".
    prompter.ExpectMessage(std::string(str::kSubFolderTakenCaption),
                           std::string(str::kSubFolderTakenText), MB_ICONQUESTION | MB_YESNO,
                           IDYES);
    TQItem folder = Item(kCategoryFolder, "C:\\データ", "docs");
    folder.SubFolder = true;
    folder.FileMask = "*.*";
    EXPECT_EQ(SetListItem(rows, folder, std::nullopt, prompter), 0u);
    EXPECT_EQ(SetListItem(rows, Item(kCategoryFile, "C:\\b.txt", "docs"), std::nullopt, prompter),
              1u);
    EXPECT_EQ(SetListItem(rows, Item(kCategoryRegistry, "HKEY_CURRENT_USER\\A", "a.reg"),
                          std::nullopt, prompter),
              2u);
    // The address is in the list already, so no row is added and no question comes up, although
    // "x" is free.
    EXPECT_EQ(SetListItem(rows, Item(kCategoryFile, "C:\\b.txt", "x"), std::nullopt, prompter),
              std::nullopt);
    EXPECT_EQ(prompter.Verdict(), "");
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.ItemText(1, 0), "File");
    EXPECT_EQ(l.ItemText(1, 9), "docs2");
    EXPECT_EQ(l.ItemText(1, 3), "-");
    EXPECT_EQ(l.ItemImage(2), 2);
    // The question is owned by the list's window. The prompter notes the handle as an unsigned
    // long, hence the same narrowing here.
    EXPECT_EQ(prompter.Requests().at(0).owner,
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(l.Handle())));
    EXPECT_EQ(ListItemToItem(rows.Row(0)), folder);

    // Sorted by the address column; the selected row stays selected where it went.
    l.SelectOnly(0);
    ColumnSortState state;
    SortOnColumnClick(rows, state, 2, UserLocaleCompare);
    EXPECT_EQ(l.ItemText(0, 2), "C:\\b.txt");
    EXPECT_EQ(l.ItemText(1, 2), "C:\\データ");
    EXPECT_EQ(l.ItemText(2, 2), "HKEY_CURRENT_USER\\A");
    EXPECT_EQ(l.SelectedIndexes(), std::vector<int>{1});
    EXPECT_EQ(ListItemToItem(rows.Row(1)), folder);
    // A second click on the same column turns the order round: the file row goes from 0 to 2 and
    // takes its "docs2" along.
    SortOnColumnClick(rows, state, 2, UserLocaleCompare);
    EXPECT_EQ(l.ItemText(0, 2), "HKEY_CURRENT_USER\\A");
    EXPECT_EQ(l.ItemText(2, 2), "C:\\b.txt");
    EXPECT_EQ(l.ItemText(2, 9), "docs2") << "whole rows move";
    form.Destroy();
}

// Each order is applied to the result of the one before it, so the later rounds start from rows
// already mixed.
TEST(ListViewRowList, ReorderTakesAnyPermutation) {
    ListForm form;
    ASSERT_TRUE(form.Make());
    ListViewRowList rows(form.lsvFileList);
    for (int i = 0; i < 6; ++i) {
        ItemRow r;
        r.Caption = std::to_string(i);
        rows.SetRow(rows.AddRow(), r);
    }
    for (const std::vector<size_t>& order :
         {std::vector<size_t>{3, 5, 0, 4, 1, 2}, std::vector<size_t>{5, 4, 3, 2, 1, 0},
          std::vector<size_t>{0, 1, 2, 3, 4, 5}, std::vector<size_t>{1, 2, 3, 4, 5, 0}}) {
        std::string before, expected, after;
        for (size_t i = 0; i < 6; ++i)
            before += rows.Row(i).Caption;
        // order[i] is the old index of the row that ends at i: "012345" with {3,5,0,4,1,2} becomes
        // "350412", and the reversal after it gives "214053".
        for (size_t i : order)
            expected += before[i];
        rows.Reorder(order);
        for (size_t i = 0; i < 6; ++i)
            after += rows.Row(i).Caption;
        EXPECT_EQ(after, expected);
    }
    form.Destroy();
}

} // namespace
} // namespace orv::editor
