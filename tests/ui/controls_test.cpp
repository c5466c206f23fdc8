// The common controls made from a layout table under Wine: each kind is made by the control
// that takes it, scaled for the DPI, and each control's reading and writing round-trips.
#include "ui/controls_win.h"
#include "ui/layout_win.h"
#include "ui/tooltips_win.h"
#include "ui/window_win.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace orv::ui {
namespace {

// A window with one control for each row of its layout table, which the tests below fill and read.
// It keeps the notifications its controls send, so a test can check both a control's state and
// what the parent was told.
class Form : public Window {
  public:
    Label lblName;
    Edit edtName;
    CheckBox chkActive;
    RadioButton rdoFirst, rdoSecond;
    GroupBox grpBox;
    ComboBox cmbKind;
    SpinEdit speDay;
    ListBox lstPlain;
    CheckListBox clbProjects;
    CheckListBox clbWeekDay;
    ListView lsvFiles;
    TreeView tvwFolders;
    TabControl tbcTabs;
    DateTimePicker dtpTime;
    TrackBar trbValue;
    StatusBar stbStatus;
    Tooltips tips;
    std::vector<std::pair<int, int>> commands; // id, notification code

    bool Make(int dpi) {
        // The common control classes must be registered before the layout makes controls of them.
        InitCommonControlClasses();
        if (!Create(WindowClass{L"OrvControlsTestForm"}, L"controls", WS_OVERLAPPEDWINDOW, 0,
                    {0, 0, 640, 480}))
            return false;
        // Comes before the layout, which hands each control's hint to this tooltip window.
        tips.Create(Handle());
        using Row = LayoutRow<Form>;
        using K = ControlKind;
        // A row gives the kind, the member, the place and size at 96 DPI, then the text, the hint,
        // the help context and the id. The two radio buttons stand next to each other because the
        // first opens the group that the second belongs to.
        const std::array<Row, 17> rows{{
            {K::Label, &Form::lblName, {8, 8, 80, 16}, "名前(&N):"},
            {K::Edit, &Form::edtName, {90, 8, 200, 20}, "", "プロジェクトの名前です", 101, 11},
            {K::CheckBox, &Form::chkActive, {8, 32, 120, 20}, "有効(&A)", "", 0, 12},
            {K::RadioButtonFirst, &Form::rdoFirst, {8, 56, 80, 20}, "一", "", 0, 13},
            {K::RadioButton, &Form::rdoSecond, {90, 56, 80, 20}, "二", "", 0, 14},
            {K::GroupBox, &Form::grpBox, {300, 8, 200, 80}, "グループ"},
            {K::ComboList, &Form::cmbKind, {8, 80, 150, 22}, "", "", 0, 15},
            {K::SpinEdit, &Form::speDay, {170, 80, 60, 22}, "0", "", 0, 16},
            {K::ListBox, &Form::lstPlain, {8, 110, 100, 60}, "", "", 0, 17},
            {K::CheckListBox, &Form::clbProjects, {120, 110, 160, 80}, "", "", 0, 18},
            {K::CheckListBoxColumns, &Form::clbWeekDay, {290, 110, 200, 80}, "", "", 0, 19},
            {K::ListView, &Form::lsvFiles, {8, 200, 300, 120}, "", "", 0, 20},
            {K::TreeView, &Form::tvwFolders, {320, 200, 200, 120}, "", "", 0, 21},
            {K::TabControl, &Form::tbcTabs, {8, 330, 300, 30}, "", "", 0, 22},
            {K::TimePicker, &Form::dtpTime, {320, 330, 120, 22}, "", "", 0, 23},
            {K::TrackBar, &Form::trbValue, {450, 330, 150, 30}, "", "", 0, 24},
            {K::StatusBar, &Form::stbStatus, {0, 0, 0, 0}, "", "", 0, 25},
        }};
        CreateFromLayout<Form>(*this, Handle(), rows, dpi, nullptr, &tips);
        return true;
    }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The low word of wParam is the control's id and the high word the notification code. The
        // message still goes on to the default handling.
        if (msg == WM_COMMAND) commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return Default(msg, wParam, lParam);
    }
};

TEST(Controls, EveryKindIsMadeScaledWithItsHintAndHelp) {
    // At 96 DPI the sizes are those of the table. At 144 they grow by half, so the edit's left
    // edge moves from 90 to 135 and its width from 200 to 300.
    for (int dpi : {96, 144}) {
        Form form;
        ASSERT_TRUE(form.Make(dpi));
        RECT r = form.edtName.Bounds();
        EXPECT_EQ(r.left, ScaleForDpi(90, dpi));
        EXPECT_EQ(r.right - r.left, ScaleForDpi(200, dpi));
        EXPECT_EQ(form.lblName.Text(), "名前(&N):");
        EXPECT_EQ(form.chkActive.Text(), "有効(&A)");
        EXPECT_EQ(form.edtName.Hint(), "プロジェクトの名前です");
        EXPECT_EQ(form.edtName.HelpContext(), 101);
        EXPECT_EQ(form.edtName.Id(), 11);
        // Asks the tooltip window itself, which shows that the hint was registered for the edit's
        // handle and not just stored in the control.
        EXPECT_EQ(form.tips.Text(form.edtName.Handle()), "プロジェクトの名前です");
        form.Destroy();
    }
}

TEST(Controls, ARowOfAKindItsControlDoesNotTakeThrows) {
    Form form;
    ASSERT_TRUE(form.Make(96));
    // The row names the kind of an edit but points to a check box. The mismatch can't be seen by
    // the compiler, as the kind is a plain value in the table, so it has to show when the row is
    // used.
    const std::array<LayoutRow<Form>, 1> wrong{{
        {ControlKind::Edit, &Form::chkActive, {0, 0, 10, 10}},
    }};
    EXPECT_THROW(CreateFromLayout<Form>(form, form.Handle(), wrong, 96, nullptr),
                 std::logic_error);
    form.Destroy();
}

TEST(Controls, ValuesRoundTrip) {
    Form form;
    ASSERT_TRUE(form.Make(96));

    form.chkActive.Click();
    EXPECT_TRUE(form.chkActive.Checked());
    ASSERT_FALSE(form.commands.empty());
    // The notification is sent, not posted, so it is recorded by the time Click returns and no
    // message loop is needed. The id 12 is that of chkActive in the table.
    EXPECT_EQ(form.commands.back(), std::make_pair(12, int{BN_CLICKED}));
    // Checking the second button clears the first, which works only while both are in one group.
    form.rdoSecond.Click();
    EXPECT_TRUE(form.rdoSecond.Checked());
    EXPECT_FALSE(form.rdoFirst.Checked());

    form.cmbKind.Add("ファイル");
    form.cmbKind.Add("フォルダ");
    form.cmbKind.SetItemIndex(1);
    EXPECT_EQ(form.cmbKind.ItemIndex(), 1);
    EXPECT_EQ(form.cmbKind.ItemText(1), "フォルダ");
    EXPECT_EQ(form.cmbKind.Count(), 2);

    form.speDay.SetRange(0, 31);
    // A value outside the range is brought to its nearest end: 50 becomes 31.
    form.speDay.SetValue(50);
    EXPECT_EQ(form.speDay.Value(), 31);
    // Text that isn't a number reads as 0.
    form.speDay.SetText("abc");
    EXPECT_EQ(form.speDay.Value(), 0);
    form.speDay.SetValue(7);
    // Moves the arrows' own position from 7 to 8, as a click on them would, without touching the
    // edit directly.
    SendMessageW(form.speDay.UpDown(), UDM_SETPOS32, 0, 8);
    EXPECT_EQ(form.speDay.Value(), 8) << "the arrows write into the edit";

    form.lstPlain.Add("a");
    // Inserting at 0 pushes "a" to index 1, which is the entry selected next.
    form.lstPlain.Insert(0, "b");
    EXPECT_EQ(form.lstPlain.ItemText(0), "b");
    form.lstPlain.SetItemIndex(1);
    EXPECT_EQ(form.lstPlain.ItemIndex(), 1);

    form.tbcTabs.AddTab("一つ目");
    form.tbcTabs.AddTab("二つ目");
    form.tbcTabs.SetIndex(1);
    EXPECT_EQ(form.tbcTabs.Index(), 1);
    EXPECT_EQ(form.tbcTabs.TabText(1), "二つ目");

    ASSERT_TRUE(form.dtpTime.SetHourMinute(13, 45));
    SYSTEMTIME t = form.dtpTime.Time();
    EXPECT_EQ(t.wHour, 13);
    EXPECT_EQ(t.wMinute, 45);

    form.trbValue.SetRange(0, 100);
    form.trbValue.SetPosition(42);
    EXPECT_EQ(form.trbValue.Position(), 42);

    // The numbers are the right edges of the parts, not their widths, and -1 lets the last part
    // reach the window's edge.
    form.stbStatus.SetParts({100, -1});
    form.stbStatus.SetPartText(1, "準備完了");
    EXPECT_EQ(form.stbStatus.PartText(1), "準備完了");
    form.Destroy();
}

TEST(Controls, ListViewRowsMoveWithEverythingTheyCarry) {
    Form form;
    ASSERT_TRUE(form.Make(96));
    ListView& lv = form.lsvFiles;
    // The first tick boxes need this style, so it is set before SetChecked is used.
    lv.SetExtendedStyle(LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    lv.AddColumn("名前", 100);
    lv.AddColumn("場所", 150);
    EXPECT_EQ(lv.ColumnCount(), 2);
    for (int i = 0; i < 4; ++i) {
        // An index of -1 appends. The data of 100 + i stays with the row and tells it apart after
        // the move.
        int at = lv.InsertItem(-1, "項目" + std::to_string(i), -1, 100 + i);
        lv.SetItemText(at, 1, "C:\\場所\\" + std::to_string(i));
    }
    // Only row 0 gets a tick and the selection, so after the move both must be found on the new
    // index alone.
    lv.SetChecked(0, true);
    lv.SelectOnly(0);
    // The target is the index the row has afterwards: 0, 1, 2, 3 becomes 1, 2, 0, 3.
    int at = lv.MoveItem(0, 2);
    EXPECT_EQ(at, 2);
    std::vector<std::string> names;
    for (int i = 0; i < lv.Count(); ++i) names.push_back(lv.ItemText(i));
    EXPECT_EQ(names, (std::vector<std::string>{"項目1", "項目2", "項目0", "項目3"}));
    EXPECT_EQ(lv.ItemText(2, 1), "C:\\場所\\0");
    EXPECT_EQ(lv.ItemData(2), 100);
    EXPECT_TRUE(lv.Checked(2));
    EXPECT_FALSE(lv.Checked(0));
    EXPECT_EQ(lv.SelectedIndexes(), std::vector<int>{2});

    RECT r = lv.ItemRect(3);
    // The centre of the row's rectangle must lead back to the same row, so ItemRect and HitTest
    // have to use the same coordinates.
    POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(lv.HitTest(middle), 3);
    EXPECT_TRUE(lv.DeleteItem(1));
    EXPECT_EQ(lv.Count(), 3);
    form.Destroy();
}

TEST(Controls, CheckListsKeepChecksAndFlowIntoColumns) {
    Form form;
    ASSERT_TRUE(form.Make(96));
    CheckListBox& list = form.clbProjects;
    list.Add("日次", true);
    list.Add("週次", false);
    list.Add("月次", true);
    EXPECT_EQ(list.CheckedIndexes(), (std::vector<int>{0, 2}));
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    // Sent straight to the list, so neither the keyboard focus nor a message loop is needed. The
    // entry chosen just before is the one that changes.
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(list.Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(list.Checked(1)) << "space ticks the focused entry, as a user expects";
    list.CheckAll(false);
    EXPECT_TRUE(list.CheckedIndexes().empty());

    CheckListBox& days = form.clbWeekDay;
    for (const char* d : {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"})
        days.Add(d);
    // Seven entries are too many for the height of 80 given in the table, so the last one must
    // start further right than the first.
    RECT first = days.ItemRect(0);
    RECT last = days.ItemRect(6);
    EXPECT_GT(last.left, first.left) << "the later days flow into a second column";
    form.Destroy();
}

TEST(Controls, TreeViewHoldsItsItems) {
    Form form;
    ASSERT_TRUE(form.Make(96));
    TreeView& tv = form.tvwFolders;
    // The number before the last argument is the item's data, read back below as 2 for the second
    // item.
    HTREEITEM drive = tv.Insert(TVI_ROOT, "C:", -1, -1, 1, true);
    HTREEITEM docs = tv.Insert(drive, "文書", -1, -1, 2);
    tv.Insert(drive, "写真", -1, -1, 3);
    EXPECT_EQ(tv.Children(drive).size(), 2u);
    EXPECT_EQ(tv.ItemText(docs), "文書");
    EXPECT_EQ(tv.ItemData(docs), 2);
    EXPECT_EQ(tv.Parent(docs), drive);
    tv.Select(docs);
    EXPECT_EQ(tv.Selected(), docs);
    // Removes what is below the drive, the selected item included, but not the drive itself, which
    // is the one item still counted.
    tv.DeleteChildren(drive);
    EXPECT_TRUE(tv.Children(drive).empty());
    EXPECT_EQ(tv.Count(), 1);
    form.Destroy();
}

} // namespace
} // namespace orv::ui
