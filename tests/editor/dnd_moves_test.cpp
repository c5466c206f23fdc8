#include "editor/dnd_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::editor {
namespace {

using Press = DragGesture::Press;
constexpr uint32_t kDouble = 500;

TEST(DragGesture, ListViewPressStartsAfterTheThreshold) {
    DragGesture g;
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 10, 10, 1000, kDouble, 3), Press::Pending);
    EXPECT_FALSE(g.Move(12, 12)); // two pixels each way: not yet
    EXPECT_TRUE(g.Pending());
    EXPECT_TRUE(g.Move(10, 13)); // three pixels down
    EXPECT_TRUE(g.Dragging());
    EXPECT_FALSE(g.Move(50, 50)); // already running
    g.End();
    EXPECT_FALSE(g.Dragging());

    // Without a threshold the press itself starts the drag.
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 5000, kDouble, 0), Press::Started);
    EXPECT_TRUE(g.Dragging());
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 9000, kDouble, -1), Press::Started);
}

TEST(DragGesture, SecondClickOfADoubleClickCancels) {
    DragGesture g;
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 1000, kDouble, 0), Press::Started);
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 1499, kDouble, 0), Press::Cancelled);
    EXPECT_FALSE(g.Dragging());
    // Each press counts from the one before: a third quick press is again a second click.
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 1900, kDouble, 0), Press::Cancelled);
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 2400, kDouble, 0), Press::Started);

    // A press off the rows still counts as the last press.
    EXPECT_EQ(g.ListViewPress(true, 5, true, false, 0, 0, 9000, kDouble, 0), Press::Ignored);
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 9100, kDouble, 0), Press::Cancelled);
    // The right button neither drags nor cancels, and counts too.
    EXPECT_EQ(g.ListViewPress(true, 5, false, true, 0, 0, 20000, kDouble, 0), Press::Ignored);
    EXPECT_EQ(g.LastPress(), 20000u);

    // After a dialog: the next press is taken as a second click.
    g.InitDrag(30000);
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 30100, kDouble, 0), Press::Cancelled);

    // Across the tick count's wrap.
    g.InitDrag(0xFFFFFF00u);
    EXPECT_EQ(g.ListViewPress(true, 5, true, true, 0, 0, 0x10, kDouble, 0), Press::Cancelled);
}

TEST(DragGesture, OffOrTooFewRowsKeepsTheLastPress) {
    DragGesture g;
    g.InitDrag(100);
    EXPECT_EQ(g.ListViewPress(false, 5, true, true, 0, 0, 5000, kDouble, 0), Press::Ignored);
    EXPECT_EQ(g.ListViewPress(true, 1, true, true, 0, 0, 6000, kDouble, 0), Press::Ignored);
    EXPECT_EQ(g.LastPress(), 100u);
    EXPECT_FALSE(g.Dragging());
}

TEST(DragGesture, CheckListPress) {
    DragGesture g;
    EXPECT_EQ(g.CheckListPress(false, true, true, 0, 0), Press::Ignored);
    EXPECT_EQ(g.CheckListPress(true, false, true, 0, 0), Press::Ignored);
    EXPECT_EQ(g.CheckListPress(true, true, false, 0, 0), Press::Ignored);
    EXPECT_EQ(g.CheckListPress(true, true, true, 5, 5), Press::Pending);
    EXPECT_FALSE(g.Move(7, 3));
    EXPECT_TRUE(g.Move(2, 5));
}

// Moves applied to the rows "0".."4", as the list view's drop does.
std::string Drop(int moved, int target, bool afterLast) {
    std::string rows = "01234";
    auto at = ListViewDropIndex(moved, target, 5, afterLast);
    if (!at) return "-";
    char c = rows[static_cast<size_t>(moved)];
    rows.erase(static_cast<size_t>(moved), 1);
    rows.insert(static_cast<size_t>(*at), 1, c);
    return rows;
}

TEST(ListViewDrop, WhereTheRowLands) {
    EXPECT_EQ(Drop(1, 3, false), "02134"); // before the fourth: it becomes the third
    EXPECT_EQ(Drop(3, 1, false), "03124");
    EXPECT_EQ(Drop(1, 4, true), "02341");  // on the last row, "after it"
    EXPECT_EQ(Drop(1, 4, false), "02314"); // on the last row, "before it"
    EXPECT_EQ(Drop(0, 1, false), "01234"); // before the next row: where it was
    EXPECT_EQ(Drop(4, 0, false), "40123");
    EXPECT_EQ(Drop(2, 2, false), "-");
    EXPECT_EQ(Drop(2, -1, false), "-");
    EXPECT_TRUE(DropAsksForPlace(1, 4, 5));
    EXPECT_FALSE(DropAsksForPlace(1, 3, 5));
    EXPECT_FALSE(DropAsksForPlace(4, 4, 5));
    EXPECT_FALSE(DropAsksForPlace(1, -1, 5));
}

TEST(Selection, AfterDeleteAndMoveNext) {
    struct Case {
        int deleted, remaining;
        bool previous;
        int selected;
    } cases[] = {
        {2, 4, false, 2}, {4, 4, false, 3}, {0, 0, false, -1}, {2, 4, true, 1},
        {0, 4, true, 0},  {0, 0, true, -1}, {3, 3, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionAfterDelete(c.deleted, c.remaining, c.previous), c.selected)
            << c.deleted << "/" << c.remaining << " " << c.previous;
    EXPECT_EQ(MoveNextPartner(1, 3, true), 2);
    EXPECT_EQ(MoveNextPartner(1, 3, false), 0);
    EXPECT_EQ(MoveNextPartner(2, 3, true), std::nullopt);
    EXPECT_EQ(MoveNextPartner(0, 3, false), std::nullopt);
    EXPECT_EQ(MoveNextPartner(-1, 3, true), std::nullopt);
}

} // namespace
} // namespace orv::editor
