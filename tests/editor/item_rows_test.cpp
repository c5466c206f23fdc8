/*
 * Checks how a backup item becomes a row of the editor's list and back, how an item is placed in
 * that list, and how its path helpers and column sort behave. Items turn into text columns through
 * ItemToRow and return through ListItemToItem, losing what their category does not show.
 * SetListItem works on a VectorRowList and puts its questions to a prompter, so a test queues the
 * whole dialogue before the call and reads Verdict() after it. The sort tests share the same rows
 * and compare whole lists, because the order of rows carries meaning.
 */
#include "editor/item_rows.h"

#include "common/compare.h"
#include "strings/orvane_string.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orv::editor {
namespace {

namespace pc = ui::prompt_code;

// Unexpected questions end the test at once: the placement loop asks again after every
// "no" and "cancel", which is what an unscripted question would otherwise answer forever.
class StrictPrompter : public ui::ScriptedPrompter {
  public:
    // The base class answers from the script first, and only then is the failure state known. The
    // exception leaves SetListItem from inside its question loop, so the test fails with the
    // verdict as its message.
    ui::PromptAnswer Ask(const ui::PromptRequest& request) override {
        ui::PromptAnswer a = ScriptedPrompter::Ask(request);
        if (Failed()) throw std::runtime_error(Verdict());
        return a;
    }
};

const std::string kTakenCaption(str::kSubFolderTakenCaption);
const std::string kTakenText(str::kSubFolderTakenText);
// The box offers Yes and No only. Backing out therefore takes two steps in a script: a "no" here,
// then a cancelled input box.
constexpr unsigned kTakenFlags = pc::kIconQuestion | pc::kBoxYesNo;

// Fields not passed keep the defaults of TQItem, so a test that depends on timing, masks or flags
// must set them itself.
TQItem Item(uint8_t category, std::string address, std::string subFolder) {
    TQItem item;
    item.Category = category;
    item.Address = std::move(address);
    item.DestinationSubFolder = std::move(subFolder);
    return item;
}

// A list whose rows were placed with no question asked.
VectorRowList ListOf(std::initializer_list<TQItem> items) {
    // Rows are pushed directly, past SetListItem. No address is compared and no name is tidied, so
    // a list can start with contents that a placement would have changed or refused.
    VectorRowList list;
    for (const TQItem& item : items)
        list.rows.push_back(ItemToRow(item, item.DestinationSubFolder));
    return list;
}

// A code is the index of the text in its table, and a text that is not found gives the number of
// entries: 3 for categories, 4 for timings, 2 for the other two tables. The whole text must match,
// so 完全 gives 4 although 完全のみ is entry 1.
TEST(ItemTextTables, CodesAndTexts) {
    struct Case {
        std::span<const std::string_view> table;
        std::string_view text;
        int code;
    } cases[] = {
        {CategoryTable(), "File", 0},     {CategoryTable(), "Folder", 1},
        {CategoryTable(), "Registry", 2}, {CategoryTable(), "folder", 3}, // exact comparison
        {CategoryTable(), "", 3},         {TimingTable(), "常時", 0},
        {TimingTable(), "完全のみ", 1},   {TimingTable(), "リアルタイム", 2},
        {TimingTable(), "しない", 3},     {TimingTable(), "完全", 4},
        {YesNoTable(), "いいえ", 0},      {YesNoTable(), "はい", 1},
        {YesNoTable(), "-", 2},           {ModeTable(), "保持", 0},
        {ModeTable(), "同期", 1},         {ModeTable(), "-", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToCode(c.table, c.text), c.code) << c.text;

    // Codes beyond a table survive the list as their number; other unknown texts give the
    // entry count.
    EXPECT_EQ(CategoryCaption(7), "7");
    // A number is read as a code only when it lies beyond the table. 7 passes the three categories
    // and comes back as itself, while "1" has a caption of its own and gives 3.
    EXPECT_EQ(CategoryFromCaption("7"), 7);
    EXPECT_EQ(CategoryFromCaption("1"), 3); // "1" is no caption the list writes for a code
    EXPECT_EQ(CategoryFromCaption("x7"), 3);
    EXPECT_EQ(TimingText(9), "9");
    EXPECT_EQ(TimingFromText("9"), 9);
    // Not every number is kept: 9 comes back as 9, but 999 gives 4, the same as an unknown text.
    EXPECT_EQ(TimingFromText("999"), 4);
}

// Each row is checked in both directions. A dash marks a column that does not apply to the
// category, which is different from いいえ, a real "no".
TEST(ItemRowMapping, RowLayoutPerCategory) {
    TQItem file = Item(kCategoryFile, "C:\\a.txt", "Data");
    file.Timing = kTimingNever;
    file.Compression = true;
    file.Synchronize = true; // not shown for a file, and lost on the way back
    // A file row shows a dash in the mask column, so this value must come back empty.
    file.FileMask = "*.txt";
    TQItem folder = Item(kCategoryFolder, "C:\\データ", "データ");
    folder.Timing = kTimingRealtime;
    folder.SubFolder = true;
    folder.FileMask = "*.*";
    folder.ExcludeMask = "*.tmp";
    folder.Synchronize = true;
    // False on a folder has to appear as いいえ and not as a dash, because the column does apply to
    // folders.
    folder.UseTable = false;
    folder.Compression = true;
    TQItem reg = Item(kCategoryRegistry, "HKEY_CURRENT_USER\\Software\\X", "x.reg");
    reg.Timing = kTimingCompleteOnly;
    reg.Compression = true;

    struct Case {
        TQItem item;
        ItemRow row;
    } cases[] = {
        {file, {"File", {"しない", "C:\\a.txt", "-", "-", "-", "-", "-", "はい", "Data"}, 0}},
        {folder,
         {"Folder",
          {"リアルタイム", "C:\\データ", "はい", "*.*", "*.tmp", "同期", "いいえ", "はい",
           "データ"},
          1}},
        {reg,
         {"Registry",
          {"完全のみ", "HKEY_CURRENT_USER\\Software\\X", "-", "-", "-", "-", "-", "-", "x.reg"},
          2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemToRow(c.item, c.item.DestinationSubFolder), c.row) << c.row.Caption;
        TQItem back = ListItemToItem(c.row);
        TQItem expected = c.item;
        // A folder comes back equal to what went in. Files and registry keys lose the folder-only
        // fields, so these are cleared in the expected item before the comparison.
        if (c.item.Category != kCategoryFolder) {
            expected.SubFolder = expected.Synchronize = expected.UseTable = false;
            expected.FileMask.clear();
            expected.ExcludeMask.clear();
        }
        // A file row still shows its compression, but a registry row has a dash there, so the true
        // set above returns as false.
        if (c.item.Category == kCategoryRegistry) expected.Compression = false;
        EXPECT_EQ(back, expected) << c.row.Caption;
    }
    EXPECT_FALSE(ListItemToItem(ItemToRow(file, "")).Synchronize);

    // A caption the list does not know reads like a registry row.
    ItemRow odd{"?", {"常時", "addr", "はい", "m", "e", "同期", "はい", "はい", "sub"}, -1};
    // Every yes/no column of this row says はい, so the flags can only come back false because the
    // caption decides which columns are read. The category becomes 3, the entry count, and the
    // sub-folder is still taken over.
    TQItem oddItem = ListItemToItem(odd);
    EXPECT_EQ(oddItem.Category, 3);
    EXPECT_FALSE(oddItem.SubFolder || oddItem.Synchronize || oddItem.UseTable ||
                 oddItem.Compression);
    EXPECT_EQ(oddItem.FileMask, "");
    EXPECT_EQ(oddItem.DestinationSubFolder, "sub");
}

// One placement: the rows before, the item and the row it overwrites (none: appended), the
// answers given, and the destination sub-folder the placed row ends with.
struct Answer {
    // Yes stands for one prompt. Rename and CancelInput each stand for two: a "no" to the
    // question, then the input box confirmed or cancelled.
    enum Kind { Yes, No, Rename, CancelInput } kind;
    std::string name = {};
};
struct PlacementCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it to be unique within the suite
    // and made of letters and digits.
    const char* name;
    std::vector<TQItem> before;
    TQItem item;
    std::optional<size_t> row;
    std::vector<Answer> answers;
    std::string subFolder;
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, SubFolderSettledAsAnswered) {
    const PlacementCase& c = GetParam();
    VectorRowList list;
    for (const TQItem& item : c.before)
        list.rows.push_back(ItemToRow(item, item.DestinationSubFolder));
    // An arbitrary non-zero handle. Finding it in every request further down shows that the
    // prompts are owned by the window the list belongs to.
    list.owner = 0x1234;
    const std::vector<ItemRow> untouched = list.rows;

    StrictPrompter prompter;
    std::vector<std::string> initials; // the input box shows the name in force
    // Follows the name as the dialogue goes on: a typed name replaces it, a cancelled input leaves
    // it alone. Yes needs no update, since no case has an answer after it.
    std::string current = c.item.DestinationSubFolder;
    for (const Answer& a : c.answers) {
        if (a.kind == Answer::Yes) {
            prompter.ExpectMessage(kTakenCaption, kTakenText, kTakenFlags, pc::kYes);
            continue;
        }
        // The taken question is expected again for every answer, so with Docs and the answers
        // cancel, cancel, yes the script holds five prompts: question, input, question, input,
        // question.
        prompter.ExpectMessage(kTakenCaption, kTakenText, kTakenFlags, pc::kNo);
        ui::ScriptStep input;
        input.kind = ui::PromptKind::Input;
        input.caption = std::string(str::kSubFolderReenterCaption);
        input.text = std::string(str::kSubFolderReenterPrompt);
        input.answer = a.kind == Answer::Rename ? ui::PromptAnswer{pc::kOk, a.name}
                                                : ui::PromptAnswer{pc::kCancel, ""};
        prompter.Expect(input);
        // Recorded before the typed name takes over, because the box opens with the old name. For
        // Docs renamed to Pics the expected initial text is Docs.
        initials.push_back(current);
        if (a.kind == Answer::Rename) current = a.name;
    }

    std::optional<size_t> placed = SetListItem(list, c.item, c.row, prompter);
    EXPECT_EQ(prompter.Verdict(), "");
    ASSERT_TRUE(placed.has_value());
    // An edited row keeps its position, and a new one lands at the old row count, which is the end
    // of the list.
    EXPECT_EQ(*placed, c.row ? *c.row : c.before.size());
    ASSERT_EQ(list.rows.size(), c.before.size() + (c.row ? 0 : 1));
    EXPECT_EQ(list.rows[*placed].SubItems[kColDestinationSubFolder], c.subFolder);
    EXPECT_EQ(list.rows[*placed].Caption, CategoryCaption(c.item.Category));
    for (size_t i = 0; i < untouched.size(); ++i)
        if (i != *placed) {
            // Settling a clash changes only the item being placed; the row that already holds the
            // name is never renamed.
            EXPECT_EQ(list.rows[i], untouched[i]) << "row " << i;
        }

    size_t input = 0;
    for (const ui::PromptRequest& r : prompter.Requests()) {
        EXPECT_EQ(r.owner, 0x1234u);
        if (r.kind == ui::PromptKind::Input) {
            EXPECT_EQ(r.initial, initials.at(input++));
        }
    }
}

// This row and the next share the sub-folder Docs and differ in category, which is what decides
// whether a new file is questioned: it is when it meets the folder row, and not when it meets the
// file row.
const TQItem kFolderDocs = Item(kCategoryFolder, "C:\\Docs", "Docs");
const TQItem kFileDocs = Item(kCategoryFile, "C:\\a.txt", "Docs");

// A new file is questioned when a folder row holds its name, or its name followed by 1: with Docs1
// in the list, Docs becomes Docs2. Numbers start at 2 and also skip names held by file rows, so
// Docs beside a folder Docs and a file Docs2 ends as Docs3. A new folder may join a file row
// silently, but an existing row edited into the same clash is questioned if it is a folder.
INSTANTIATE_TEST_SUITE_P(
    Rules, Placement,
    testing::Values(
        PlacementCase{"FolderRowTakenYesNumbers",
                      {kFolderDocs},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {{Answer::Yes}},
                      "Docs2"},
        PlacementCase{"FolderRowWithTheFirstNumberYes",
                      {Item(kCategoryFolder, "C:\\D1", "Docs1")},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {{Answer::Yes}},
                      "Docs2"},
        PlacementCase{"FileRowsOnlyAcceptedSilently",
                      {kFileDocs, Item(kCategoryFile, "C:\\c.txt", "Docs1"),
                       Item(kCategoryRegistry, "HKEY_CURRENT_USER\\X", "Docs2")},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {},
                      "Docs"},
        // A new folder item counts only through the rows it meets.
        PlacementCase{"NewFolderMeetingAFileRowAccepted",
                      {kFileDocs},
                      Item(kCategoryFolder, "C:\\Other", "Docs"),
                      std::nullopt,
                      {},
                      "Docs"},
        PlacementCase{"ThirdPassIsFree",
                      {kFolderDocs, Item(kCategoryFile, "C:\\c.txt", "Docs2")},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {{Answer::Yes}},
                      "Docs3"},
        // Folder names are the same whatever their case.
        PlacementCase{"CaseIgnored",
                      {kFolderDocs},
                      Item(kCategoryFile, "C:\\b.txt", "docs"),
                      std::nullopt,
                      {{Answer::Yes}},
                      "docs2"},
        PlacementCase{"EditedFolderRowMeetsAFileRow",
                      {kFileDocs, Item(kCategoryFolder, "C:\\Other", "Other")},
                      Item(kCategoryFolder, "C:\\Other", "Docs"),
                      1,
                      {{Answer::Yes}},
                      "Docs2"},
        PlacementCase{"EditedFileRowMeetsAFileRow",
                      {kFileDocs, Item(kCategoryFile, "C:\\b.txt", "Other")},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      1,
                      {},
                      "Docs"},
        PlacementCase{"EditedRowKeepsItsOwnName",
                      {Item(kCategoryFile, "C:\\b.txt", "Other"), kFolderDocs},
                      Item(kCategoryFolder, "C:\\Docs", "Docs"),
                      1,
                      {},
                      "Docs"},
        PlacementCase{"NoThenAFreeName",
                      {kFolderDocs},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {{Answer::Rename, "書類"}},
                      "書類"},
        PlacementCase{"NoThenATakenNameAsksAgain",
                      {kFolderDocs, Item(kCategoryFolder, "C:\\Pics", "Pics")},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {{Answer::Rename, "Pics"}, {Answer::Yes}},
                      "Pics2"},
        PlacementCase{"NoThenCancelAsksTheSameAgain",
                      {kFolderDocs, Item(kCategoryFile, "C:\\c.txt", "Docs2")},
                      Item(kCategoryFile, "C:\\b.txt", "Docs"),
                      std::nullopt,
                      {{Answer::CancelInput}, {Answer::CancelInput}, {Answer::Yes}},
                      "Docs3"},
        // The passes look at the name as it will be stored.
        PlacementCase{"UncTidiedBeforeTheCheck",
                      {Item(kCategoryFolder, "C:\\S", "srv\\x")},
                      Item(kCategoryFile, "C:\\b.txt", "\\\\srv\\x\\"),
                      std::nullopt,
                      {{Answer::Yes}},
                      "srv\\x2"},
        PlacementCase{"TrailingBackslashTidiedBeforeTheCheck",
                      {kFolderDocs},
                      Item(kCategoryFile, "C:\\b.txt", "DOCS\\"),
                      std::nullopt,
                      {{Answer::Yes}},
                      "DOCS2"},
        PlacementCase{"TrailingBackslashDropped",
                      {},
                      Item(kCategoryFolder, "C:\\Docs", "Docs\\"),
                      std::nullopt,
                      {},
                      "Docs"},
        PlacementCase{"OnlyOneTrailingBackslash",
                      {},
                      Item(kCategoryFile, "C:\\a.txt", "\\\\\\Docs\\\\"),
                      std::nullopt,
                      {},
                      "\\Docs\\"},
        PlacementCase{"NothingButBackslashes",
                      {},
                      Item(kCategoryFile, "C:\\a.txt", "\\\\\\"),
                      std::nullopt,
                      {},
                      ""},
        PlacementCase{"BlankFolderNameFromAddress",
                      {},
                      Item(kCategoryFolder, "C:\\Data\\Docs\\", ""),
                      std::nullopt,
                      {},
                      "CDataDocs"},
        PlacementCase{"EveryForbiddenCharacterLeft",
                      {},
                      Item(kCategoryFolder, "a\\/:,;*?\"<>|b\\写真", ""),
                      std::nullopt,
                      {},
                      "ab写真"},
        PlacementCase{"NothingLeftGivesFolder",
                      {},
                      Item(kCategoryFolder, "\\\\", ""),
                      std::nullopt,
                      {},
                      "Folder"},
        PlacementCase{"BlankKeptForAFolderName",
                      {},
                      Item(kCategoryFolder, "C:\\Data", " \t"),
                      std::nullopt,
                      {},
                      " \tCData"},
        PlacementCase{
            "BlankStaysForAFile", {}, Item(kCategoryFile, "C:\\a.txt", ""), std::nullopt, {}, ""}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The sub-folder typed again must stay below the destination, as the item properties demand.
TEST(SetListItem, AReenteredSubFolderOutsideTheDestinationIsRefused) {
    // Four ways out of the destination: climbing with .., starting at the root, naming a drive,
    // and a path that looks inside at first but goes down one level and up two.
    for (const char* outside : {"..\\escaped", "\\top", "D:\\elsewhere", "a\\..\\..\\b"}) {
        SCOPED_TRACE(outside);
        VectorRowList list = ListOf({kFolderDocs});
        StrictPrompter prompter;
        prompter.ExpectMessage(kTakenCaption, kTakenText, kTakenFlags, pc::kNo);
        prompter.ExpectValue(ui::PromptKind::Input, outside);
        prompter.ExpectMessage(std::string(str::kPropItemErrorCaption),
                               std::string(str::kPropSubFolderOutsideText),
                               pc::kIconError | pc::kBoxOk, pc::kOk);
        // After the error box the input box returns directly; the taken question is not repeated.
        // The name "inside" is free, so the dialogue ends there.
        prompter.ExpectValue(ui::PromptKind::Input, "inside");
        std::optional<size_t> placed =
            SetListItem(list, Item(kCategoryFile, "C:\\b.txt", "Docs"), std::nullopt, prompter);
        EXPECT_EQ(prompter.Verdict(), "");
        ASSERT_EQ(placed, 1u);
        EXPECT_EQ(list.rows[1].SubItems[kColDestinationSubFolder], "inside");
    }
}

TEST(SetListItem, DuplicateAddressAddsNothingAndAsksNothing) {
    VectorRowList list = ListOf({kFolderDocs, kFileDocs});
    const auto before = list.rows;
    StrictPrompter prompter;
    // The new item is a file and the row with this address is a folder, so addresses are compared
    // across categories. Its sub-folder is free, which leaves the address as the only reason for
    // the refusal.
    EXPECT_EQ(SetListItem(list, Item(kCategoryFile, "C:\\Docs", "Other"), std::nullopt, prompter),
              std::nullopt);
    EXPECT_EQ(list.rows, before);
    EXPECT_TRUE(prompter.Requests().empty());

    // Addresses name the same folder whatever their case and trailing backslash.
    for (const char* same : {"C:\\Docs\\", "c:\\docs", "C:\\DOCS\\"}) {
        SCOPED_TRACE(same);
        EXPECT_EQ(SetListItem(list, Item(kCategoryFolder, same, "D"), std::nullopt, prompter),
                  std::nullopt);
    }
    EXPECT_EQ(list.rows, before);
    // Loading keeps a repeated address that a file holds: it stays visible.
    EXPECT_EQ(
        SetListItem(list, Item(kCategoryFolder, "C:\\Docs\\", "D"), std::nullopt, prompter, true),
        2u);
    // Sharing a beginning with C:\Docs is not enough to count as the same address. The index is 3
    // because the repeated address loaded just before took row 2.
    EXPECT_EQ(SetListItem(list, Item(kCategoryFolder, "C:\\Docs2", "E"), std::nullopt, prompter),
              3u);
    // An edited row may keep its address.
    EXPECT_EQ(SetListItem(list, Item(kCategoryFolder, "C:\\Docs", "Z"), 0, prompter), 0u);
    EXPECT_EQ(prompter.Verdict(), "");
    // The list has four rows by now. A row number past the end throws instead of appending.
    EXPECT_THROW(SetListItem(list, kFolderDocs, 9, prompter), std::out_of_range);
}

// The item is a folder because that row shows all its columns, so two swapped arguments with
// different values would be noticed when the row is read back.
TEST(SetListItem, AddNewItemTakesTheValuesInOrder) {
    VectorRowList list;
    StrictPrompter prompter;
    ASSERT_EQ(AddNewItem(list, prompter, kCategoryFolder, kTimingCompleteOnly, "D:\\写真", true,
                         "*.jpg", "*.tmp", true, true, false, ""),
              0u);
    TQItem back = ListItemToItem(list.rows[0]);
    // The last value was passed empty and is made from the address D:\写真, with the colon and the
    // backslash removed.
    TQItem expected{
        kCategoryFolder, kTimingCompleteOnly, "D:\\写真", true, "*.jpg", "*.tmp", true, true, false,
        "D写真"};
    EXPECT_EQ(back, expected);
}

TEST(PathRules, DefaultSubFolder) {
    struct Case {
        const char* path;
        bool folder;
        const char* sub;
    } cases[] = {
        {"C:\\Data\\Docs", true, "Data\\Docs"},
        {"C:\\Docs", true, "Docs"},
        {"C:\\Data\\Docs\\", true, "Docs\\"},
        {"C:\\", true, ""},
        {"C:\\Data\\a.txt", false, "Data"},
        {"C:\\a.txt", false, ""},
        {"D:\\写真\\旅行\\京都", true, "旅行\\京都"},
        {"D:\\写真\\旅行\\a.jpg", false, "旅行"},
        {"\\\\srv\\share\\dir\\sub", true, "dir\\sub"},
        {"\\\\srv\\share\\a.txt", false, "share"},
        {"\\\\srv\\share", true, "\\\\srv\\share"}, // another drive part
        {"C:", true, ""},
        {"relative\\x", true, "relative\\x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultSubFolder(c.path, c.folder), c.sub) << c.path;
}

TEST(PathRules, FolderPartDriveAndRelativePath) {
    struct DirCase {
        const char* path;
        const char* dir;
        const char* drive;
    } dirs[] = {
        {"C:\\Data\\a.txt", "C:\\Data", "C:"},
        {"C:\\a.txt", "C:\\", "C:"},
        {"C:a.txt", "C:", "C:"},
        {"\\a.txt", "\\", ""},
        {"a.txt", "", ""},
        {"\\\\srv\\share\\a", "\\\\srv\\share", "\\\\srv\\share"},
        {"\\\\srv\\", "\\\\srv", "\\\\srv"},
        {"C:\\x\\\\y", "C:\\x\\\\", "C:"},
        {"C:\\表\\a", "C:\\表", "C:"},
    };
    // The closing backslash is dropped unless it is the root's or follows another one: C:\a.txt
    // gives C:\, and C:\x\\y keeps both. In Shift-JIS the second byte of 表 equals a backslash, yet
    // the path has to be cut at the real separator. For a network path the drive is the server and
    // share together.
    for (const DirCase& c : dirs) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileDrive(c.path), c.drive) << c.path;
    }
    struct RelCase {
        const char* base;
        const char* target;
        const char* rel;
    } rels[] = {
        {"C:\\a\\b\\x.txt", "C:\\a\\c\\y.txt", "..\\c\\y.txt"},
        {"C:\\a\\b\\c\\", "C:\\a\\y.txt", "..\\..\\y.txt"},
        {"C:\\A\\B\\x", "c:\\a\\b\\y", "y"}, // names and drives without regard to case
        {"C:\\a\\x", "D:\\a\\y", "D:\\a\\y"},
        {"\\\\srv\\one\\x", "\\\\srv\\two\\x", "\\\\srv\\two\\x"},
        {"\\\\SRV\\one\\x", "\\\\srv\\ONE\\d\\x", "d\\x"},
    };
    for (const RelCase& c : rels)
        EXPECT_EQ(ExtractRelativePath(c.base, c.target), c.rel) << c.base << " -> " << c.target;
}

// Click flips the flag of its column and returns the new value, true for ascending. A cleared flag
// means both "descending" and "not sorted", which is why a column starts ascending again after
// another one was clicked.
TEST(ColumnSort, FlagsPerColumn) {
    ColumnSortState state;
    EXPECT_TRUE(state.Click(2));  // first click: ascending
    EXPECT_FALSE(state.Click(2)); // again: descending
    EXPECT_TRUE(state.Click(2));
    EXPECT_TRUE(state.Click(5)); // another column clears the others
    EXPECT_FALSE(state.Flag(2));
    EXPECT_TRUE(state.Click(2));
    EXPECT_TRUE(state.Click(0));
    EXPECT_FALSE(state.Click(0));
    // Valid columns are 0 to 9: the caption and the nine sub-items.
    EXPECT_THROW(state.Click(10), std::out_of_range);
}

// Column 0 is the caption and column n is sub-item n - 1, so the address, the second sub-item, is
// column 2.
TEST(ColumnSort, RowsByCaptionOrSubItemWithTheComparisonGiven) {
    auto addresses = [](const VectorRowList& list) {
        std::vector<std::string> out;
        for (const ItemRow& r : list.rows)
            out.push_back(r.SubItems[kColAddress]);
        return out;
    };
    VectorRowList list = ListOf({Item(kCategoryRegistry, "b", "s1"), Item(kCategoryFile, "B", "s2"),
                                 Item(kCategoryFolder, "a", "s3"), Item(kCategoryFile, "A", "s4")});
    ColumnSortState state;

    // Ordinal order puts capitals before small letters, hence A, B, a, b. The next click on the
    // same column turns the order round.
    SortOnColumnClick(list, state, 2, OrdinalCompare); // the address column
    EXPECT_EQ(addresses(list), (std::vector<std::string>{"A", "B", "a", "b"}));
    SortOnColumnClick(list, state, 2, OrdinalCompare);
    EXPECT_EQ(addresses(list), (std::vector<std::string>{"b", "a", "B", "A"}));

    // The order is the comparison's: without regard to case, equal rows keep their order.
    auto noCase = [](std::string_view a, std::string_view b) { return CompareNoCase(a, b); };
    // The third click is ascending again and starts from b, a, B, A. Since a and A are now equal,
    // a stays in front as it was, and so does b before B.
    SortOnColumnClick(list, state, 2, noCase);
    EXPECT_EQ(addresses(list), (std::vector<std::string>{"a", "A", "b", "B"}));

    // The state still holds column 2, so this first click on another column sorts ascending.
    SortOnColumnClick(list, state, 0, OrdinalCompare); // captions
    std::vector<std::string> captions;
    for (const ItemRow& r : list.rows)
        captions.push_back(r.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"File", "File", "Folder", "Registry"}));
    // Whole rows move, not just the column.
    EXPECT_EQ(list.rows[2], ItemToRow(Item(kCategoryFolder, "a", "s3"), "s3"));
}

// Row order is item order (the order the engine runs them in), so rows whose keys are equal
// keep their relative order in both directions.
TEST(ColumnSort, EqualRowsKeepTheirOrderBothWays) {
    auto noCase = [](std::string_view a, std::string_view b) { return CompareNoCase(a, b); };
    struct Case {
        const char* what;
        int column;
        bool ascending;
        TextCompare compare;
        std::vector<std::string> addresses;
    };
    // Descending is not the ascending result read backwards. For the sub-folders that would give
    // f3, d2, f2, r1, f1, d1, but the three rows with b must stay as f2, d2, f3 and the two with a
    // as f1, r1.
    const Case cases[] = {
        {"captions ascending", 0, true, OrdinalCompare, {"f1", "f2", "f3", "d1", "d2", "r1"}},
        {"captions descending", 0, false, OrdinalCompare, {"r1", "d1", "d2", "f1", "f2", "f3"}},
        {"sub-folders ascending", 9, true, OrdinalCompare, {"d1", "f1", "r1", "f2", "d2", "f3"}},
        {"sub-folders descending", 9, false, OrdinalCompare, {"f2", "d2", "f3", "f1", "r1", "d1"}},
        {"sub-folders without regard to case, ascending",
         9,
         true,
         noCase,
         {"f1", "d1", "r1", "f2", "d2", "f3"}},
        {"sub-folders without regard to case, descending",
         9,
         false,
         noCase,
         {"f2", "d2", "f3", "f1", "d1", "r1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is built anew for each case, because the order of equal rows depends on the
        // order before the sort.
        VectorRowList list =
            ListOf({Item(kCategoryFile, "f1", "a"), Item(kCategoryFolder, "d1", "A"),
                    Item(kCategoryFile, "f2", "b"), Item(kCategoryRegistry, "r1", "a"),
                    Item(kCategoryFolder, "d2", "b"), Item(kCategoryFile, "f3", "b")});
        SortRows(list, c.column, c.ascending, c.compare);
        std::vector<std::string> addresses;
        for (const ItemRow& r : list.rows)
            addresses.push_back(r.SubItems[kColAddress]);
        EXPECT_EQ(addresses, c.addresses);
    }
}

} // namespace
} // namespace orv::editor
