#include "editor/item_rows.h"

#include <gtest/gtest.h>

namespace orv::editor {
namespace {

// The list sorts as the user's locale does, which is not the order of the bytes.
TEST(UserLocaleCompare, SortsTheRowsAsTheLocaleDoes) {
    EXPECT_LT(UserLocaleCompare("a", "B"), 0);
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
    SortOnColumnClick(list, state, 2, UserLocaleCompare);
    EXPECT_EQ(list.rows[0].SubItems[kColAddress], "a");
    EXPECT_EQ(list.rows[1].SubItems[kColAddress], "B");
    EXPECT_EQ(list.rows[2].SubItems[kColAddress], "c");
}

} // namespace
} // namespace orv::editor
