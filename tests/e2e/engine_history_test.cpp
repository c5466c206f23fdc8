// History generations, table files and registry items end to end.
#include "common/file_io.h"
#include "common/text.h"
#include "common/win_text.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

struct HistoryTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string his = work / "his";
    std::string projectPath = work / "h.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);

    void SetUp() override {
        draft.project.HistoryDestination = his;
        draft.execute.MaxHistory = 3;
        draft.execute.PerfectInterval = 5;
    }
    EngineRun Standard() {
        draft.execute.PerfectInterval = 5;
        draft.execute.NormalDone = 0;
        WriteProject(draft);
        return program.Run({projectPath, ""});
    }
    EngineRun Complete() {
        draft.execute.PerfectInterval = 0;
        WriteProject(draft);
        return program.Run({projectPath, ""});
    }
    static Lines Only(const EngineRun& run, unsigned message, int64_t wParam) {
        Lines out;
        for (const auto& r : run.reports)
            if (r.message == message && r.wParam == wParam) out.push_back(r.text);
        return out;
    }
};

TEST_F(HistoryTest, ACycleOfStandardRunsFillsGenerationOneOnce) {
    MakeFile(src + "\\a.txt", "a1");
    MakeFile(src + "\\sub\\b.txt", "b1");
    draft.items = {FolderItem(src, "items")};
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(src + "\\a.txt", "a2"); // changed in the cycle: copied twice, stored once
    SetLocalWriteTime(src + "\\a.txt", 2030, 1, 1, 0, 0, 0);
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(src + "\\c.txt", "c1");
    ASSERT_EQ(Standard().EndCode(), 0);
    MakeFile(src + "\\untouched.txt", "not copied in this cycle");

    EngineRun complete = Complete();
    EXPECT_EQ(complete.EndCode(), 0);
    // The complete run copies untouched.txt too, so it goes into this generation as well.
    EXPECT_EQ(Tree(his),
              (Lines{"1\\", "1\\items\\", "1\\items\\a.txt", "1\\items\\c.txt", "1\\items\\sub\\",
                     "1\\items\\sub\\b.txt", "1\\items\\untouched.txt"}));
    EXPECT_EQ(Content(his + "\\1\\items\\a.txt"), "a2"); // as the source is at the end
    bool sawStep5 = false;
    for (const auto& l : complete.Lines())
        sawStep5 = sawStep5 || l == "ITEMSTEP 5 4";
    EXPECT_TRUE(sawStep5);
    EXPECT_EQ(ReadFile(work / "h.upd"), "");

    // The next cycle's complete run moves it to 2 and keeps only that cycle's files in 1.
    MakeFile(src + "\\c.txt", "c2");
    SetLocalWriteTime(src + "\\c.txt", 2031, 1, 1, 0, 0, 0);
    ASSERT_EQ(Standard().EndCode(), 0);
    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_EQ(Tree(his + "\\1"), (Lines{"items\\", "items\\c.txt"}));
    EXPECT_TRUE(Exists(his + "\\2\\items\\a.txt"));
}

void RemoveTree(const std::string& root) {
    Lines entries = Tree(root);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::wstring p = WinPath(root + "\\" + *it);
        if (it->back() == '\\')
            RemoveDirectoryW(p.c_str());
        else
            DeleteFileW(p.c_str());
    }
    RemoveDirectoryW(WinPath(root).c_str());
}

struct RotationCase {
    const char* name;
    int maxHistory;
    std::vector<int> present;       // generations before the complete run
    std::vector<std::string> after; // folders directly below the history destination
};

TEST_F(HistoryTest, RotationKeepsMaxHistoryGenerations) {
    const RotationCase cases[] = {
        {"max3_three_present", 3, {1, 2, 3}, {"1\\", "2\\", "3\\"}},
        {"lowered_5_to_2", 2, {1, 2, 3, 4, 5}, {"1\\", "2\\"}},
        {"max0_deletes_all", 0, {1, 2, 3}, {}},
    };
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    int year = 2030;
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLocalWriteTime(src + "\\f.txt", year++, 1, 1, 0, 0, 0); // copied, so stored
        for (int g : c.present)
            MakeFile(his + "\\" + std::to_string(g) + "\\mark" + std::to_string(g), "");
        draft.execute.MaxHistory = c.maxHistory;
        ASSERT_EQ(Complete().EndCode(), 0);
        Lines top;
        for (const auto& e : Tree(his))
            if (std::count(e.begin(), e.end(), '\\') == 1 && e.back() == '\\') top.push_back(e);
        EXPECT_EQ(top, c.after);
        if (c.maxHistory >= 2) {
            // Generation 1 became 2.
            EXPECT_TRUE(Exists(his + "\\2\\mark1"));
            EXPECT_FALSE(Exists(his + "\\1\\mark1"));
        }
        RemoveTree(his);
    }
}

TEST_F(HistoryTest, AGenerationThatCannotBeDeletedStaysAndRotationGoesOn) {
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    draft.execute.MaxHistory = 1;
    MakeFile(his + "\\1\\.hidden\\kept.txt", "kept"); // hidden folders are not entered
    MakeFile(his + "\\1\\plain.txt", "gone");
    MakeFile(his + "\\2\\x.txt", "x");
    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_TRUE(Exists(his + "\\1\\.hidden\\kept.txt"));
    EXPECT_FALSE(Exists(his + "\\2")); // the rotation went on past the stuck one
}

TEST_F(HistoryTest, AFileRecordedForTwoItemsIsStoredForEach) {
    MakeFile(src + "\\inner\\f.txt", "f");
    draft.items = {FolderItem(src, "outer"), FolderItem(src + "\\inner", "inner")};
    ASSERT_EQ(Standard().EndCode(), 0);
    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_EQ(Content(his + "\\1\\outer\\inner\\f.txt"), "f");
    EXPECT_EQ(Content(his + "\\1\\inner\\f.txt"), "f");
}

TEST_F(HistoryTest, NoHistoryDestinationMeansNoHistory) {
    MakeFile(src + "\\f.txt", "f");
    draft.items = {FolderItem(src, "i")};
    draft.project.HistoryDestination = "";
    ASSERT_EQ(Standard().EndCode(), 0);
    EngineRun complete = Complete();
    EXPECT_EQ(complete.EndCode(), 0);
    for (const auto& l : complete.Lines())
        EXPECT_NE(l.rfind("ITEMSTEP 5", 0), 0u) << l;
    EXPECT_FALSE(Exists("C:\\1"));
}

TEST_F(HistoryTest, TableListingIsKeptUntilTheNextCompleteRun) {
    MakeFile(src + "\\a.txt", "a");
    TQItem first = FolderItem(src, "t1");
    first.UseTable = true;
    TQItem second = FolderItem(src, "t2"); // the same folder: one shared block
    second.UseTable = true;
    draft.items = {first, second};
    ASSERT_EQ(Standard().EndCode(), 0);
    EXPECT_TRUE(Exists(dst + "\\t1\\a.txt"));
    EXPECT_TRUE(Exists(dst + "\\t2\\a.txt"));
    std::string index = ReadFile(work / "h.tat");
    EXPECT_EQ(index, src + "=0\r\n");

    MakeFile(src + "\\late.txt", "late");
    ASSERT_EQ(Standard().EndCode(), 0);
    EXPECT_FALSE(Exists(dst + "\\t1\\late.txt")); // not in the cached listing

    // A source deleted after its block was written is still listed: the copy fails with the
    // file-not-found code and the destination copy stays.
    DeleteFileW(WinPath(src + "\\a.txt").c_str());
    EngineRun gone = Standard();
    EXPECT_EQ(gone.EndCode(), 0);
    int64_t result = -1;
    for (size_t i = 0; i + 1 < gone.reports.size(); ++i)
        if (gone.reports[i].message == 1944 && gone.reports[i].text == src + "\\a.txt")
            result = gone.reports[i + 1].lParam;
    EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Exists(dst + "\\t1\\a.txt"));

    ASSERT_EQ(Complete().EndCode(), 0);
    EXPECT_TRUE(Exists(dst + "\\t1\\late.txt"));
    EXPECT_FALSE(Exists(dst + "\\t1\\a.txt"));

    // A damaged index offset ends the run with 999.
    draft.execute.PerfectInterval = 5;
    WriteFile(work / "h.tat", src + "=abc\r\n");
    WriteFile(work / "h.tbl", "garbage");
    WriteProject(draft);
    EXPECT_EQ(program.Run({projectPath, ""}).EndCode(), 999);
}

TEST_F(HistoryTest, RegistryItemIsExportedAndReplaced) {
    const std::wstring base = L"Software\\OrvaneTest" + std::to_wstring(GetCurrentProcessId());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\Exported").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"日本語の値";
    RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    struct Cleanup {
        std::wstring k;
        ~Cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str()); }
    } cleanup{base};

    TQItem reg = DefaultItem();
    reg.Category = kCategoryRegistry;
    reg.Address = "HKEY_CURRENT_USER\\" + Narrow(base) + "\\Exported";
    reg.DestinationSubFolder = "reg\\deep\\export.reg";
    draft.items = {reg};
    MakeFile(dst + "\\reg\\deep\\export.reg", "the previous export");
    EngineRun run = Complete();
    EXPECT_EQ(run.Lines(),
              (Lines{"PROJECTSTART '" + projectPath + "' 'テスト h.ovp'", "RUNMODE 1 1",
                     "ITEMSTEP 0 '" + reg.Address + "'",
                     "ITEMSTEP 6 '" + dst + "\\reg\\deep\\export.reg'", "PROJECTEND 0"}));
    std::string bytes = ReadFile(dst + "\\reg\\deep\\export.reg");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE"); // UTF-16LE
    std::string text = Narrow(
        std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
    EXPECT_NE(text.find("Windows Registry Editor Version 5.00"), std::string::npos);
    EXPECT_NE(text.find("日本語の値"), std::string::npos);
    // A standard run with only registry items writes no update list and no tables.
    EXPECT_FALSE(io::FileExists(work / "h.tbl"));
}

TEST_F(HistoryTest, RegistryKeyNameWithAQuoteCannotInjectArguments) {
    const std::wstring base = L"Software\\OrvaneQuote" + std::to_wstring(GetCurrentProcessId());
    for (const wchar_t* sub : {L"\\a", L"\\a\"b", L"\\other"}) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + sub).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        std::wstring marker = std::wstring(L"marker of ") + sub;
        RegSetValueExW(key, L"Marker", 0, REG_SZ, reinterpret_cast<const BYTE*>(marker.c_str()),
                       static_cast<DWORD>((marker.size() + 1) * 2));
        RegCloseKey(key);
    }
    struct Cleanup {
        std::wstring k;
        ~Cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, k.c_str()); }
    } cleanup{base};
    const std::string root = "HKEY_CURRENT_USER\\" + Narrow(base);
    TQItem quoted = DefaultItem();
    quoted.Category = kCategoryRegistry;
    quoted.Address = root + "\\a\"b";
    quoted.DestinationSubFolder = "q.reg";
    // An address made to close the quote and add a key of its own.
    TQItem inject = DefaultItem();
    inject.Category = kCategoryRegistry;
    inject.Address = root + "\\nothing\" \"" + root + "\\other";
    inject.DestinationSubFolder = "i.reg";
    draft.items = {quoted, inject};
    ASSERT_EQ(Complete().EndCode(), 0);

    auto exported = [&](const std::string& file) {
        std::string bytes;
        if (io::ReadWholeFile(file, bytes) != 0 || bytes.size() < 2) return std::string();
        return Narrow(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                                   (bytes.size() - 2) / 2));
    };
    // The key whose name holds the quote is exported as that key, and only it.
    std::string q = exported(dst + "\\q.reg");
    EXPECT_NE(q.find("[" + root + "\\a\"b]"), std::string::npos) << q;
    EXPECT_EQ(q.find("[" + root + "\\a]"), std::string::npos) << q;
    EXPECT_EQ(q.find("\\other]"), std::string::npos) << q;
    // The injected key is a missing key: nothing else is exported.
    EXPECT_EQ(exported(dst + "\\i.reg").find("\\other]"), std::string::npos);
}

} // namespace
} // namespace orv::test
