// The drag-and-drop lists driven as the mouse drives them: presses, moves and releases sent
// to the controls' windows, questions answered by a script, times from a test clock.
#include "editor/dnd_lists_win.h"

#include "strings/orvane_string.h"
#include "ui/layout_win.h"
#include "ui/scripted_prompter.h"
#include "ui/window_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace orv::editor {
namespace {

// The parent window of the three lists. Common controls send WM_NOTIFY to their parent, so the
// tests need a real one to see what the item list reports.
class Form : public ui::Window {
  public:
    TQDnDListView lsvFileList;
    TQDnDListView lsvOther;
    TQDnDCheckListBox clbProjectList;
    std::vector<UINT> notices; // WM_NOTIFY codes from lsvFileList

    bool Make() {
        // Has to come before the controls are created, since a window cannot be made from a class
        // that is not registered yet.
        ui::InitCommonControlClasses();
        if (!Create(ui::WindowClass{L"OrvDnDListsTestForm"}, L"dnd", WS_OVERLAPPEDWINDOW, 0,
                    {0, 0, 700, 500}))
            return false;
        using Row = ui::LayoutRow<Form>;
        using K = ui::ControlKind;
        const std::array<Row, 3> rows{{
            {K::ListView, &Form::lsvFileList, {8, 8, 300, 200}, "", "", 0, 11},
            {K::ListView, &Form::lsvOther, {320, 8, 300, 100}, "", "", 0, 12},
            {K::CheckListBox, &Form::clbProjectList, {8, 220, 200, 160}, "", "", 0, 13},
        }};
        ui::CreateFromLayout<Form>(*this, Handle(), rows, 96, nullptr);
        // Both item lists need the second column: FillRows writes a row's number there and Rows
        // reads it back.
        for (TQDnDListView* l : {&lsvFileList, &lsvOther}) {
            l->AddColumn("種別", 80);
            l->AddColumn("対象アドレス", 150);
        }
        return true;
    }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
        // Only codes from the item list are kept, and the message still goes on to Default, so
        // recording changes nothing in how it is handled.
        if (msg == WM_NOTIFY) {
            auto* h = reinterpret_cast<NMHDR*>(l);
            if (h->hwndFrom == lsvFileList.Handle()) notices.push_back(h->code);
        }
        return Default(msg, w, l);
    }
};

// The middle of a row's text in client coordinates, shifted by dx and dy. The shifts let a test
// stay under the drag threshold or pass it: with a threshold of 3, (2, 2) starts no drag and (0,
// 4) does.
POINT RowPoint(const ui::ListView& list, int row, int dx = 0, int dy = 0) {
    RECT r = list.ItemRect(row, LVIR_LABEL);
    return {(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy};
}
LPARAM L(POINT p) {
    return MAKELPARAM(p.x, p.y);
}
// SendMessageW returns only after the control has handled the message, so a test can check the
// drag state on the next line. Pass WM_LBUTTONDBLCLK as msg for the second press of a double
// click.
void Press(const ui::Control& c, POINT p, UINT msg = WM_LBUTTONDOWN) {
    SendMessageW(c.Handle(), msg, MK_LBUTTON, L(p));
}
void MoveTo(const ui::Control& c, POINT p) {
    SendMessageW(c.Handle(), WM_MOUSEMOVE, MK_LBUTTON, L(p));
}
void Release(const ui::Control& c, POINT p) {
    // The key state is 0 because the button is already up when this message arrives.
    SendMessageW(c.Handle(), WM_LBUTTONUP, 0, L(p));
}

// No entry selected or focused.
void Unselect(const ui::ListView& list) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // An item index of -1 applies the change to every item. The state bits are left zero while the
    // mask names both flags, so both are cleared.
    SendMessageW(list.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
}

// The second column of the rows, joined from top to bottom. With the single digits FillRows gives
// up to ten rows, each character is one row: "02134" means row 1 now stands third.
std::string Rows(const ui::ListView& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i)
        out += list.ItemText(i, 1);
    return out;
}
// Each entry's text with "+" when checked.
std::string Entries(const ui::CheckListBox& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i)
        out += list.ItemText(i) + (list.Checked(i) ? "+" : "") + " ";
    return out;
}

class DnDLists : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // form without windows.
        ASSERT_TRUE(form.Make());
        FillRows(form.lsvFileList, 5);
        FillRows(form.lsvOther, 3);
        auto& l = form.lsvFileList;
        l.DnDThreshold = 3;
        // The list reads the time from the test's own counter, so a test decides how far apart two
        // presses are without waiting.
        l.Clock = [this] { return now; };
        l.SetPrompter(&prompter);
        l.OnDnDSuccess = [this] { ++moves; };
        auto& c = form.clbProjectList;
        c.AcceptDnD = true;
        // Both lists count into the same counter, so a test can show that neither of them reported
        // a drop.
        c.OnDnDSuccess = [this] { ++moves; };
        for (const char* name : {"A", "B", "C", "D", "E"})
            c.Add(name, name[0] == 'B');
    }
    void TearDown() override {
        EXPECT_EQ(prompter.Verdict(), "");
        // Destroyed here while the prompter, clock and counter the lists refer to still exist; as
        // later members they would be gone before the form's own destructor runs.
        form.Destroy();
    }
    // Adds to the rows already there and numbers the new ones from 0 again, so call Clear first
    // when the numbers must be unique.
    static void FillRows(ui::ListView& list, int n) {
        for (int i = 0; i < n; ++i) {
            int at = list.InsertItem(-1, "File");
            list.SetItemText(at, 1, std::to_string(i));
        }
    }
    // A drag of row `from` of the item list dropped on row `to`, the press a while after
    // the one before.
    void Drag(int from, int to) {
        auto& l = form.lsvFileList;
        // Without this gap a second drag in the same test could be taken for the second click of a
        // double click, which starts no drag.
        now += 10000;
        Press(l, RowPoint(l, from));
        // Four pixels pass the threshold of 3 and turn the press into a drag; the next move then
        // brings it over the target row.
        MoveTo(l, RowPoint(l, from, 0, 4));
        MoveTo(l, RowPoint(l, to));
        Release(l, RowPoint(l, to));
    }
    // Call this before the drag: the question comes up while the drag's messages are being
    // handled, and the script must already hold the answer.
    void ExpectDropQuestion(int answer) {
        prompter.ExpectMessage(std::string(str::kDropAtEndCaption),
                               std::string(str::kDropAtEndText), MB_ICONQUESTION | MB_YESNO,
                               answer);
    }

    Form form;
    ui::ScriptedPrompter prompter;
    uint32_t now = 100000;
    int moves = 0;
};

TEST_F(DnDLists, ARowDroppedOnAnotherGoesBeforeIt) {
    auto& l = form.lsvFileList;
    Drag(1, 3);
    // Row 1 is taken out, leaving 0234, and put in before row 3. Its new index is 2, not 3,
    // because the rows after it moved up by one.
    EXPECT_EQ(Rows(l), "02134");
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(l.SelectedIndexes(), std::vector<int>{2});
    EXPECT_EQ(l.Focused(), 2);
    EXPECT_FALSE(l.Dragging());
    EXPECT_FALSE(l.ScrollTimerOn()) << "the end of the drag stops the scroll timer";
    EXPECT_NE(GetCapture(), l.Handle());

    Drag(4, 0);
    EXPECT_EQ(Rows(l), "40213");
    EXPECT_EQ(moves, 2);
}

TEST_F(DnDLists, TheLastRowAsksWhereToPutIt) {
    auto& l = form.lsvFileList;
    ExpectDropQuestion(IDYES);
    Drag(1, 4);
    // Yes puts the row after the last one.
    EXPECT_EQ(Rows(l), "02341");
    ExpectDropQuestion(IDNO);
    Drag(0, 4);
    // No puts the row before the last one: from 02341, row 0 lands in front of the final 1. Both
    // answers count as a successful move.
    EXPECT_EQ(Rows(l), "23401");
    EXPECT_EQ(moves, 2);
    ASSERT_EQ(prompter.Requests().size(), 2u);
    EXPECT_EQ(prompter.Requests()[0].owner,
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(l.Handle())));
}

TEST_F(DnDLists, NothingMovesWithoutAMoveToAnotherRow) {
    auto& l = form.lsvFileList;
    // Pressed and released on the spot: the threshold was never passed.
    now += 10000;
    Press(l, RowPoint(l, 1));
    EXPECT_TRUE(l.DragPending());
    EXPECT_TRUE(l.ScrollTimerOn());
    Release(l, RowPoint(l, 1));
    EXPECT_FALSE(l.DragPending());
    EXPECT_FALSE(l.ScrollTimerOn()) << "no scrolling outside a drag";
    // Moved two pixels only, then released over another row.
    now += 10000;
    Press(l, RowPoint(l, 1));
    MoveTo(l, RowPoint(l, 1, 2, 2));
    EXPECT_FALSE(l.Dragging());
    Release(l, RowPoint(l, 3));
    // Dropped on itself, and below the last row.
    Drag(2, 2);
    now += 10000;
    Press(l, RowPoint(l, 2));
    MoveTo(l, RowPoint(l, 2, 0, 40));
    EXPECT_TRUE(l.Dragging());
    RECT last = l.ItemRect(4);
    Release(l, {20, last.bottom + 30});
    EXPECT_EQ(Rows(l), "01234");
    EXPECT_EQ(moves, 0);
}

TEST_F(DnDLists, TheSecondClickOfADoubleClickStartsNoDrag) {
    auto& l = form.lsvFileList;
    now += 10000;
    Press(l, RowPoint(l, 1));
    Release(l, RowPoint(l, 1));
    now += 100; // within the double-click time
    Press(l, RowPoint(l, 1), WM_LBUTTONDBLCLK);
    EXPECT_FALSE(l.DragPending());
    EXPECT_FALSE(l.Dragging());
    EXPECT_TRUE(l.ScrollTimerOn());
    MoveTo(l, RowPoint(l, 3));
    Release(l, RowPoint(l, 3));
    EXPECT_FALSE(l.ScrollTimerOn());
    EXPECT_EQ(Rows(l), "01234");
    EXPECT_EQ(moves, 0);
    // The control's own double click still reaches the owner (the editor opens the item).
    EXPECT_NE(std::find(form.notices.begin(), form.notices.end(), UINT(NM_DBLCLK)),
              form.notices.end());

    // After InitDrag (a dialog closed) the next quick press is no drag's start either.
    now += 10000;
    l.InitDrag();
    now += 100;
    Press(l, RowPoint(l, 1));
    EXPECT_FALSE(l.DragPending());
    Release(l, RowPoint(l, 1));
}

TEST_F(DnDLists, NoDragWithOneRowOrWithDragsOff) {
    auto& l = form.lsvFileList;
    l.AcceptDnD = false;
    Drag(1, 3);
    EXPECT_FALSE(l.ScrollTimerOn());
    l.AcceptDnD = true;
    l.Clear();
    FillRows(l, 1);
    now += 10000;
    Press(l, RowPoint(l, 0));
    EXPECT_FALSE(l.DragPending());
    EXPECT_FALSE(l.ScrollTimerOn());
    Release(l, RowPoint(l, 0));
    EXPECT_EQ(moves, 0);
}

TEST_F(DnDLists, ADragFromAnotherListIsNotDroppedHere) {
    auto& c = form.clbProjectList;
    POINT p = RowPoint(c, 2);
    EXPECT_FALSE(c.DragOver(&form.lsvFileList, p.x, p.y));
    // Gives the list a current entry that a drop could move, so the unchanged order shows that the
    // foreign source was refused.
    c.SetItemIndex(0);
    c.DragDrop(&form.lsvFileList, p.x, p.y);
    EXPECT_EQ(Entries(c), "A B+ C D E ");
    // The item list takes rows of item lists only.
    auto& l = form.lsvFileList;
    EXPECT_TRUE(l.DragOver(&form.lsvOther, 10, 10));
    EXPECT_FALSE(l.DragOver(&c, 10, 10));
    l.SelectOnly(0);
    l.DragDrop(&c, RowPoint(l, 2).x, RowPoint(l, 2).y);
    EXPECT_EQ(Rows(l), "01234");
    EXPECT_EQ(moves, 0);
}

TEST_F(DnDLists, TheScrollTimerScrollsOnlyAboveOrBelow) {
    auto& l = form.lsvFileList;
    // Makes 65 rows with the five from SetUp, enough for the list to scroll.
    FillRows(l, 60);
    l.EnsureVisible(l.Count() - 1);
    int top = l.TopIndex();
    ASSERT_GT(top, 0);
    // A negative y lies above the client area and scrolls up by one row; the point below the
    // client area further down scrolls back by one.
    l.ScrollTimerTick({20, -5});
    EXPECT_EQ(l.TopIndex(), top - 1);
    l.ScrollTimerTick(RowPoint(l, top + 2)); // over a row: nothing
    EXPECT_EQ(l.TopIndex(), top - 1);
    RECT client{};
    GetClientRect(l.Handle(), &client);
    l.ScrollTimerTick({20, client.bottom + 5});
    EXPECT_EQ(l.TopIndex(), top);

    l.SetTimerInterval(40);
    EXPECT_EQ(l.TimerInterval(), 40);
}

TEST_F(DnDLists, DeleteItemSelectsANeighbour) {
    struct Case {
        int item;
        // True selects the row before the deleted one, false the row that takes its place. At
        // either end the choice falls back to the nearest row left: deleting row 4 of 5 with false
        // selects 3, deleting row 0 with true selects 0.
        bool previous;
        std::string rows;
        int selected;
    } cases[] = {
        {2, false, "0134", 2},
        {4, false, "0123", 3},
        {2, true, "0134", 1},
        {0, true, "1234", 0},
    };
    auto& l = form.lsvFileList;
    for (const Case& c : cases) {
        l.Clear();
        FillRows(l, 5);
        l.SelectOnly(c.item);
        EXPECT_TRUE(l.DeleteItem(c.item, c.previous));
        EXPECT_EQ(Rows(l), c.rows);
        EXPECT_EQ(l.SelectedIndexes(), std::vector<int>{c.selected}) << c.item << c.previous;
    }
    EXPECT_FALSE(l.DeleteItem(-1, false));
    l.Clear();
    FillRows(l, 1);
    // With the only row gone there is no neighbour, so the delete succeeds and nothing is
    // selected.
    EXPECT_TRUE(l.DeleteItem(0, true));
    EXPECT_EQ(l.SelectedCount(), 0);
}

TEST_F(DnDLists, ACheckedEntryMovesWithItsCheck) {
    auto& c = form.clbProjectList;
    Press(c, RowPoint(c, 1));
    EXPECT_TRUE(c.DragPending());
    MoveTo(c, RowPoint(c, 1, 0, 4));
    MoveTo(c, RowPoint(c, 3));
    EXPECT_EQ(c.MarkedIndex(), 3);
    Release(c, RowPoint(c, 3));
    // Dragged down, the entry takes the index of the one it was dropped on, so B ends after D. The
    // item list differs: there the same drag, 1 to 3, ends before the target at index 2.
    EXPECT_EQ(Entries(c), "A C D B+ E ");
    EXPECT_EQ(c.ItemIndex(), 3);
    EXPECT_EQ(c.MarkedIndex(), -1);
    EXPECT_EQ(moves, 1);

    // Off: the press is the check list's own only.
    c.AcceptDnD = false;
    Press(c, RowPoint(c, 0));
    EXPECT_FALSE(c.DragPending());
    MoveTo(c, RowPoint(c, 4));
    Release(c, RowPoint(c, 4));
    EXPECT_EQ(Entries(c), "A C D B+ E ");
    EXPECT_EQ(moves, 1);
}

TEST_F(DnDLists, APressOnACheckBoxStillTogglesIt) {
    auto& c = form.clbProjectList;
    RECT label = c.ItemRect(2, LVIR_LABEL);
    RECT whole = c.ItemRect(2, LVIR_BOUNDS);
    ASSERT_GT(label.left, whole.left) << "the check box stands left of the text";
    // Halfway between the row's left edge and its text. RowPoint would hit the text, where a press
    // followed by moves drags the entry.
    POINT box{(whole.left + label.left) / 2, (label.top + label.bottom) / 2};
    Press(c, box);
    Release(c, box);
    EXPECT_EQ(Entries(c), "A B+ C+ D E ");
    EXPECT_EQ(moves, 0);
}

TEST_F(DnDLists, MoveNextAndSelectedDelete) {
    auto& c = form.clbProjectList;
    Unselect(c);
    EXPECT_FALSE(c.MoveNext(true));
    c.SetItemIndex(1);
    // True moves the current entry down and false moves it up. The selection goes with it, so the
    // two calls with false carry B from index 2 to the top.
    EXPECT_TRUE(c.MoveNext(true));
    EXPECT_EQ(Entries(c), "A C B+ D E ");
    EXPECT_EQ(c.ItemIndex(), 2);
    EXPECT_TRUE(c.MoveNext(false));
    EXPECT_TRUE(c.MoveNext(false));
    EXPECT_EQ(Entries(c), "B+ A C D E ");
    EXPECT_TRUE(c.MoveNext(false)); // at the top: true, nothing moves
    EXPECT_EQ(Entries(c), "B+ A C D E ");
    c.SetItemIndex(4);
    // The last entry cannot go further down; as at the top, the call returns true and the order
    // stays.
    EXPECT_TRUE(c.MoveNext(true));
    EXPECT_EQ(Entries(c), "B+ A C D E ");

    c.SetItemIndex(1);
    c.SelectedDelete();
    EXPECT_EQ(Entries(c), "B+ C D E ");
    // The entry that moved up into the gap becomes current. When the last one is deleted, as next,
    // it is the new last entry instead.
    EXPECT_EQ(c.ItemIndex(), 1);
    c.SetItemIndex(3);
    c.SelectedDelete();
    EXPECT_EQ(Entries(c), "B+ C D ");
    EXPECT_EQ(c.ItemIndex(), 2);
    Unselect(c);
    c.SelectedDelete();
    EXPECT_EQ(Entries(c), "B+ C D ");
    // MoveNext and SelectedDelete do not call OnDnDSuccess; only drops do.
    EXPECT_EQ(moves, 0);
}

} // namespace
} // namespace orv::editor
