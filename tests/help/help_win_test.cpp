// Every context number the programs open: the topic the help service builds for it (checked
// by page name, anchor and the page's title), that page inside the compiled file, and the
// real viewer opened at it, its contents and index readable.
#include "help/chm_file.h"
#include "help/help_pages.h"
#include "help/help_topics.h"
#include "platform/help_win.h"

#include "common/win_text_win.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <regex>

namespace orv::platform {
namespace {

struct Expected {
    unsigned context;
    const char* page;
    const char* title; // the page's title, for the windows' own topics
};

// The windows' help buttons and menu entries.
const Expected kWindows[] = {
    {1, "index.htm", "Orvane のヘルプ"},
    {3, "tray.htm", "タスクトレイのアイコン"},
    {4, "editor.htm", "プロジェクト編集"},
    {5, "item_properties.htm", "アイテムのプロパティ"},
    {6, "project_properties.htm", "プロジェクトのプロパティ"},
    {7, "program_properties.htm", "Orvane のプロパティ"},
    {8, "new_project.htm", "新規プロジェクト"},
    {9, "wizard.htm", "ソースアイテムの追加ウィザード"},
    {11, "select_run.htm", "選択して実行"},
    {12, "time_setting.htm", "時刻条件の設定"},
    {13, "admin.htm", "管理者モード"},
    {80, "restore.htm", "ファイルの復元"},
    {81, "preview.htm", "実行内容の確認"},
};

// The controls' context help: the numbers and the page of the window that holds them.
struct ControlRange {
    unsigned first, last;
    const char* page;
};
const ControlRange kControls[] = {
    {2, 2, "item_properties.htm"},
    {10, 10, "project_properties.htm"},
    {14, 36, "project_properties.htm"},
    {51, 75, "program_properties.htm"},
    {101, 105, "new_project.htm"},
    {151, 152, "wizard.htm"},
    {161, 167, "wizard.htm"},
    {171, 173, "wizard.htm"},
    {201, 205, "time_setting.htm"},
    {211, 211, "select_run.htm"},
    {301, 306, "admin.htm"},
};

std::string Chm() {
    std::string p = std::string(ORV_BINARY_DIR) + "/engine/Orvane.chm";
    if (p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

TEST(HelpTopics, EveryWindowNumberOpensItsOwnPage) {
    const auto pages = test::ReadHelpPages();
    for (const Expected& e : kWindows) {
        EXPECT_EQ(help::HelpTopic(e.context), e.page) << e.context;
        EXPECT_EQ(HelpTopicUrl("C:\\p\\Orvane.chm", help::HelpTopic(e.context)),
                  std::string("C:\\p\\Orvane.chm::/") + e.page);
        ASSERT_TRUE(pages.count(e.page)) << e.page;
        EXPECT_EQ(pages.at(e.page).title, e.title) << e.context;
    }
}

TEST(HelpTopics, EveryControlNumberOpensItsSectionOnItsWindowsPage) {
    const auto pages = test::ReadHelpPages();
    size_t n = 0;
    for (const ControlRange& r : kControls)
        for (unsigned c = r.first; c <= r.last; ++c, ++n) {
            const std::string anchor = "c" + std::to_string(c);
            EXPECT_EQ(help::HelpTopic(c), std::string(r.page) + "#" + anchor);
            ASSERT_TRUE(pages.count(r.page));
            EXPECT_TRUE(pages.at(r.page).anchors.count(anchor)) << r.page << "#" << anchor;
        }
    EXPECT_EQ(n, 79u);
    // A number nobody uses opens the contents rather than nothing.
    for (unsigned c : {0u, 37u, 100u, 999u, 0xFFFFFFFFu})
        EXPECT_EQ(help::HelpTopic(c), "index.htm");
}

TEST(HelpTopics, EveryTopicIsInsideTheCompiledFile) {
    const std::string bytes = test::ReadFile(Chm());
    std::optional<help::ChmDirectory> d = help::ReadChmDirectory(bytes);
    ASSERT_TRUE(d);
    for (unsigned c = 0; c <= 320; ++c) {
        std::string topic = help::HelpTopic(c);
        topic = topic.substr(0, topic.find('#'));
        EXPECT_TRUE(d->Find("/" + topic)) << c << " " << topic;
    }
}

TEST(HelpViewer, OpensAtEveryNumberTheProgramsUse) {
    HtmlHelpService help(help::HelpTopic);
    std::vector<unsigned> numbers;
    for (const Expected& e : kWindows)
        numbers.push_back(e.context);
    for (const ControlRange& r : kControls)
        for (unsigned c = r.first; c <= r.last; ++c)
            numbers.push_back(c);
    for (unsigned c : numbers)
        EXPECT_TRUE(help.ShowContext(0, Chm(), c)) << c;
    // Wine's viewer opens any topic of a file it can read (it has no renderer to fail), so
    // the topics themselves are checked against the compiled file above; what the answers
    // above show is that the viewer read this file, as it refuses one that is not there.
    EXPECT_FALSE(help.ShowContext(0, "C:\\no-such-folder\\Orvane.chm", 1));
    help.CloseAll();
}

// The names the contents file gives, depth first.
std::vector<std::string> ContentsNames() {
    const std::string text = test::ReadFile(std::string(ORV_SOURCE_DIR) + "/help/Orvane.hhc");
    const std::regex name("<param name=\"Name\" value=\"([^\"]*)\">");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it)
        out.push_back(test::Unescaped((*it)[1]));
    return out;
}

HWND FindChild(HWND parent, const wchar_t* cls) {
    struct Search {
        const wchar_t* cls;
        HWND found = nullptr;
    } search{cls};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t name[64] = {};
            GetClassNameW(h, name, 64);
            if (lstrcmpiW(name, s->cls) == 0) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void TreeTexts(HWND tree, HTREEITEM item, std::vector<std::string>& out) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[260] = {};
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 260;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        out.push_back(Narrow(text));
        TreeTexts(tree, TreeView_GetChild(tree, item), out);
    }
}

// The viewer's contents and index panes show each entry's Japanese name as the contents and
// index files give it (the viewer decodes both files with the help's code page, so files in
// another code page read as garbage).
TEST(HelpViewer, ContentsAndIndexPanesShowTheirNames) {
    HtmlHelpService help(help::HelpTopic);
    ASSERT_TRUE(help.ShowContext(0, Chm(), 1));
    // This process's viewer (another test's may be open as well).
    HWND viewer = nullptr;
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(h, &process);
            wchar_t name[64] = {};
            GetClassNameW(h, name, 64);
            if (process != GetCurrentProcessId() || lstrcmpW(name, L"HH Parent") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(p) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&viewer));
    ASSERT_TRUE(viewer);
    HWND tree = FindChild(viewer, WC_TREEVIEWW);
    ASSERT_TRUE(tree);
    std::vector<std::string> shown;
    TreeTexts(tree, TreeView_GetRoot(tree), shown);
    EXPECT_EQ(shown, ContentsNames());
    HWND index = FindChild(viewer, WC_LISTVIEWW);
    ASSERT_TRUE(index);
    std::vector<std::string> keywords;
    const int n = ListView_GetItemCount(index);
    for (int i = 0; i < n; ++i) {
        wchar_t text[260] = {};
        ListView_GetItemText(index, i, 0, text, 260);
        keywords.push_back(Narrow(text));
    }
    std::vector<std::string> expected;
    for (const auto& [name, local] : test::IndexEntries())
        if (expected.empty() || expected.back() != name) expected.push_back(name);
    EXPECT_EQ(keywords.size(), expected.size());
    for (size_t i = 0; i < keywords.size() && i < expected.size(); ++i)
        EXPECT_EQ(keywords[i], expected[i]) << i;
    help.CloseAll();
}

} // namespace
} // namespace orv::platform
