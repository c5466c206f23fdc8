// The editor's commands as data and the small rules of its commands, natively.
#include "editor/editor_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orv::editor {
namespace {

// Spells out the action table a second time, so a changed caption, hint, key or number of actions
// fails here. Rows are looked up by id and the sizes must agree, so a new action needs a row of
// its own before the test passes again.
TEST(EditorCommands, EveryActionHasItsCaptionHintAndKey) {
    struct Row {
        Command id;
        const char* caption;
        const char* hint;
        const char* key;
    };
    const Row rows[] = {
        {actNewProject, "新規プロジェクト(&N)...",
         "新規プロジェクト|新規プロジェクト作成ダイアログを表示します", "Ctrl+N"},
        {actSaveProject, "プロジェクトの保存(&S)",
         "プロジェクトの保存|現在編集中のプロジェクトを保存します", "Ctrl+S"},
        {actSaveAs, "プロジェクトを別名で保存(&A)...",
         "別名で保存|現在編集中のプロジェクトに名前を付けて保存します(リストには影響ありません)",
         ""},
        {actCopy, "コピー(&C)", "コピー|選択しているアイテムをコピーします", "Ctrl+C"},
        {actCut, "切り取り(&T)", "切り取り|選択指定あるアイテムを切り取ります", "Ctrl+X"},
        {actPaste, "貼り付け(&P)", "貼り付け|編集中のプロジェクトにアイテムを貼り付けます",
         "Ctrl+V"},
        {actDelete, "削除(&D)", "削除|選択しているアイテムを削除します", "Del"},
        {actSelectAll, "全て選択(&A)", "全て選択|編集中のプロジェクトのアイテムを全て選択します",
         "Ctrl+A"},
        {actItemProperty, "プロパティ(&R)",
         "アイテムのプロパティ|選択アイテムのプロパティを設定します", "Enter"},
        {actAddSourceItem, "ファイル/フォルダ アイテムの追加(&S)...",
         "ファイル/フォルダ アイテムの追加|ファイルまたはフォルダアイテムをリストへ追加します", ""},
        {actAddRegItem, "レジストリ アイテムの追加(&G)...",
         "レジストリアイテムの追加|レジストリアイテムをリストへ追加します", ""},
        {actUndo, "読込時の状態に戻す(&U)", "アンドゥ|読込時の状態へと戻します(アンドゥ相当)", ""},
        {actCheckSource, "無効なソースを削除(&C)",
         "無効なソースをチェック|無効なソースをチェックして，不要なアイテムを消去します", ""},
        {actActive, "アクティブ(&A)",
         "アクティブ|編集中のプロジェクトについてのアクティブ設定を切り替えます", ""},
        {actProjectProperty, "プロパティ(&R)",
         "プロジェクトのプロパティ|プロジェクトのプロパティを編集します", "Alt+Enter"},
        {actAutomatic, "自動実行モード(&A)",
         "自動実行モード|全てのプロジェクトについて自動実行するかどうかを設定します", ""},
        {actOrvaneProperty, "Orvane のプロパティ(&R)...",
         "Orvane のプロパティ|Orvane 全体のプロパティを設定します", ""},
        {actHelp, "ヘルプ(&H)", "ヘルプ|ヘルプの目次を表示します", "F1"},
    };
    ASSERT_EQ(Actions().size(), std::size(rows));
    for (const Row& r : rows) {
        // Captions are not unique: the item and the project properties both read プロパティ(&R), so the
        // lookup goes by id and the hint tells the two apart in a failure report.
        SCOPED_TRACE(r.caption);
        const ActionSpec* a = FindAction(r.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->caption, r.caption);
        EXPECT_EQ(a->hint, r.hint);
        EXPECT_EQ(ShortcutText(a->shortcut), r.key);
    }
}

// The key code and both modifiers make up one entry, so Enter and Alt+Enter count as different
// keys. Inserting an entry the set already holds gives false, and the failure names the later of
// the two actions.
TEST(EditorCommands, NoTwoActionsShareAKey) {
    std::set<std::tuple<uint16_t, bool, bool>> seen;
    for (const ActionSpec& a : Actions()) {
        // Actions without a shortcut would otherwise count as sharing key code 0.
        if (!a.shortcut.key) continue;
        EXPECT_TRUE(seen.insert({a.shortcut.key, a.shortcut.ctrl, a.shortcut.alt}).second)
            << a.name;
    }
}

// Every menu reaches each of its entries by a distinct letter, except where the form gave two
// entries one letter (the tool menu's two "(&L)"): Windows then cycles between them.
TEST(EditorCommands, MenusInTheirOrderWithAccessKeys) {
    const auto& menu = MainMenu();
    ASSERT_EQ(menu.size(), 5u);
    std::vector<std::string> titles;
    for (const MenuSpec& m : menu)
        titles.emplace_back(m.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"ファイル(&F)", "アイテム(&I)", "プロジェクト(&P)",
                                                "ツール(&T)", "ヘルプ(&H)"}));
    // Takes the ids of one level only, separators included, so the lists below fix the grouping as
    // well as the order; a submenu has to be compared on its own.
    auto ids = [](const std::vector<MenuEntry>& entries) {
        std::vector<int> out;
        for (const MenuEntry& e : entries)
            out.push_back(e.id);
        return out;
    };
    EXPECT_EQ(ids(menu[0].entries), (std::vector<int>{actNewProject, kSeparator, actSaveProject,
                                                      actSaveAs, kSeparator, C1, OrvaneQ1}));
    EXPECT_EQ(ids(menu[1].entries),
              (std::vector<int>{actCopy, actCut, actPaste, actDelete, kSeparator, actSelectAll,
                                kSeparator, mnuAccessItems, kSeparator, actItemProperty}));
    EXPECT_EQ(ids(menu[1].entries[7].submenu),
              (std::vector<int>{mnuAccessSource, mnuAccessDestination}));
    EXPECT_EQ(ids(menu[2].entries),
              (std::vector<int>{actAddSourceItem, actAddRegItem, kSeparator, actUndo,
                                actCheckSource, kSeparator, actActive, actProjectProperty,
                                kSeparator, mnuPreviewProject, mnuRestoreProject}));
    EXPECT_EQ(ids(menu[3].entries), (std::vector<int>{actAutomatic, mnuSelectProject, kSeparator,
                                                      L2, kSeparator, L1, actOrvaneProperty}));
    EXPECT_EQ(menu[4].entries[0].caption, "Orvane のヘルプ(&H)");
    EXPECT_EQ(ids(ItemPopupMenu()),
              (std::vector<int>{actAddSourceItem, actAddRegItem, kSeparator, actCopy, actCut,
                                actPaste, actDelete, kSeparator, actSelectAll, kSeparator,
                                mnuAccessRight, kSeparator, actItemProperty, kSeparator,
                                mnuPreviewItems}));
    for (const MenuSpec& m : menu) {
        // Counted afresh for each menu, because Windows matches an access key only against the
        // entries of the open menu: コピー(&C) and 無効なソースを削除(&C) may both use C.
        std::map<std::string, int> letters;
        for (const MenuEntry& e : m.entries) {
            if (e.id == kSeparator) continue;
            std::string caption(e.caption.empty() ? CommandCaption(e.id) : e.caption);
            size_t amp = caption.find('&');
            // Without this stop a caption lacking an ampersand would give npos, and npos + 1 wraps
            // to 0, so its first byte would be counted as the access key.
            ASSERT_NE(amp, std::string::npos) << caption;
            ++letters[caption.substr(amp + 1, 1)];
        }
        for (const auto& [letter, n] : letters)
            EXPECT_TRUE(n == 1 || (m.title == "ツール(&T)" && letter == "L")) << m.title << letter;
    }
    EXPECT_EQ(CommandHint(OrvaneQ1), "Orvane 自身を終了させます");
    EXPECT_EQ(CommandHint(mnuAccessDestinationRight),
              "選択アイテムのディスティネーションを開きます");
}

TEST(EditorCommands, ToolBarsInTheirOrder) {
    std::vector<int> main(MainToolButtons().begin(), MainToolButtons().end());
    EXPECT_EQ(main,
              (std::vector<int>{actNewProject, actSaveProject, kSeparator, actCopy, actCut,
                                actPaste, actDelete, kSeparator, actItemProperty, kSeparator,
                                actAddSourceItem, actAddRegItem, kSeparator, actProjectProperty,
                                mnuPreviewProject,
                                kSeparator, actOrvaneProperty, kSeparator, actHelp}));
    std::vector<int> tags;
    for (const ItemButtonSpec& b : ItemToolButtons())
        tags.push_back(b.tag);
    // A tag is not a position: the fifth button carries 2 again, like the third, and 4 does not
    // occur. A tag alone therefore does not tell those two buttons apart.
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 2, 5, 6, 7}));
    EXPECT_EQ(ItemToolButtons()[7].hint,
              "圧縮|選択しているアイテムを圧縮指定にします(レジストリアイテム以外)");
}

TEST(EditorCommands, StatusTextsFillNameAndCount) {
    // The name itself holds %d. It has to come through as it stands while 12 goes to the
    // template's own %d; filling in the name first and then searching for %d would put the count
    // inside the brackets, as 表12.
    EXPECT_EQ(FormatStatus("プロジェクト [%s] を開いています - %d 件含まれています", "表%d", 12),
              "プロジェクト [表%d] を開いています - 12 件含まれています");
}

TEST(EditorCommands, DestinationPaths) {
    struct Case {
        const char* destination;
        const char* sub;
        bool file;
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"V:\\Backup", "Data", true, "C:\\Data\\a.txt", "V:\\Backup\\Data\\a.txt"},
        {"V:\\Backup\\", "Data\\", true, "C:\\Data\\a.txt", "V:\\Backup\\Data\\a.txt"},
        {"V:\\Backup\\", "", true, "C:a.txt", "V:\\Backup\\a.txt"},
        {"V:\\Backup\\", "Docs", false, "C:\\Docs\\", "V:\\Backup\\Docs"},
        {"V:\\Backup", "", false, "C:\\Docs\\", "V:\\Backup"},
        {"V:\\表", "ソース", false, "C:\\ソース\\", "V:\\表\\ソース"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DestinationPathFor(c.destination, c.sub, c.file, c.address), c.expected)
            << c.expected;
}

TEST(EditorCommands, SaveAsNameAlwaysEndsInOvp) {
    EXPECT_EQ(SaveAsFileName("C:\\x\\backup.txt"), "C:\\x\\backup.ovp");
    EXPECT_EQ(SaveAsFileName("C:\\x\\backup"), "C:\\x\\backup.ovp");
    EXPECT_EQ(SaveAsFileName("C:\\x\\backup.ovp"), "C:\\x\\backup.ovp");
    // The dot belongs to the folder x.d, so the extension is added to the end and the path is not
    // cut there. In the next case only the last extension gives way: .gz goes and .tar stays.
    EXPECT_EQ(SaveAsFileName("C:\\x.d\\backup"), "C:\\x.d\\backup.ovp");
    EXPECT_EQ(SaveAsFileName("C:\\x\\控え.tar.gz"), "C:\\x\\控え.tar.ovp");
}

TEST(EditorCommands, WizardLinesBecomeItems) {
    NewItemInput in;
    in.lines = {"C:\\Data\\Docs", "C:\\Data\\Docs\\", "C:\\Data\\a.txt\\", "", "C:\\missing"};
    in.timing = 1;
    in.useTable = true;
    in.fileMask = "*.doc";
    auto probe = [](const std::string& p) {
        if (p.rfind("C:\\Data\\Docs", 0) == 0) return PathKind::Folder;
        if (p.rfind("C:\\Data\\a.txt", 0) == 0) return PathKind::File;
        return PathKind::Missing;
    };
    // With false the addresses are brought into one form: a folder gains a trailing backslash and
    // a file loses it. With true, further down, they stay as typed.
    TQItems added = ItemsFromPaths(in, false, probe);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].Address, "C:\\Data\\Docs\\");
    EXPECT_EQ(added[1].Address, "C:\\Data\\Docs\\") << "the same folder twice: placing drops one";
    EXPECT_EQ(added[0].DestinationSubFolder, "Data\\Docs");
    EXPECT_EQ(added[1].DestinationSubFolder, "Docs\\");
    EXPECT_EQ(added[0].FileMask, "*.doc");
    EXPECT_TRUE(added[0].UseTable);
    EXPECT_EQ(added[2].Category, kCategoryFile);
    EXPECT_EQ(added[2].Address, "C:\\Data\\a.txt");
    EXPECT_FALSE(added[2].UseTable);
    EXPECT_TRUE(added[2].Synchronize) << "a file takes the box as it is; the row drops it later";
    // A file's sub-folder is the last name in the folder part of its path. With the trailing
    // backslash that part is C:\Data\a.txt, hence a.txt and not Data.
    EXPECT_EQ(added[2].DestinationSubFolder, "a.txt")
        << "the sub-folder comes from the line as typed";
    TQItems dropped = ItemsFromPaths(in, true, probe);
    EXPECT_EQ(dropped[0].Address, "C:\\Data\\Docs");
    EXPECT_EQ(dropped[2].Address, "C:\\Data\\a.txt\\");
    TQItem reg = RegistryItemFrom(NewItemInput{});
    EXPECT_EQ(reg.Address, "HKEY_CURRENT_USER\\Software");
    // The file name comes from the key: the root is shortened to HKCU, the backslash becomes an
    // underscore and .reg is added.
    EXPECT_EQ(reg.DestinationSubFolder, "HKCU_Software.reg");
    EXPECT_EQ(reg.Timing, 0);
    EXPECT_EQ(reg.Category, kCategoryRegistry);
}

} // namespace
} // namespace orv::editor
