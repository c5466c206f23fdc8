// Restoring under Wine from copies the real engine made: from the destination, from a plain
// history generation and from a compressed one; into the original place (the replace
// question answered both ways) and into another folder. The restored files are identical
// with their times and attributes, and nothing is ever deleted.
#include "restore/restore_window_win.h"

#include "common/file_io.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "strings/orvane_string.h"
#include "support/key_trial.h"
#include "support/help_keys_win.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace test;
namespace pc = ui::prompt_code;

// Keeps the full 100-nanosecond precision, which the comparison after a plain restore relies on.
FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a{};
    GetFileAttributesExW(WinPath(path).c_str(), GetFileExInfoStandard, &a);
    return a.ftLastWriteTime;
}

// A FILETIME counts in steps of 100 nanoseconds, so ten million make a second. The high half is
// widened before the shift, which would otherwise lose it.
int64_t Seconds(const FILETIME& t) {
    return static_cast<int64_t>(((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
                                10000000ull);
}

struct RestoreTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string his = work / "his";
    std::string projectPath = work / "r.ovp";
    ProjectDraft draft = NewProject(projectPath, work / "dst");
    ui::ScriptedPrompter prompter;
    std::vector<std::string> log;
    FILETIME v2Time{};

    void SetUp() override {
        draft.project.Name = "復元テスト";
        draft.project.HistoryDestination = his;
        draft.execute.MaxHistory = 3;
        draft.items = {FolderItem(src, "docs")};
    }
    void Run(bool complete) {
        draft.execute.PerfectInterval = complete ? 0 : 5;
        draft.execute.NormalDone = 0;
        WriteProject(draft);
        const EngineRun run = program.Run({projectPath, ""});
        ASSERT_EQ(run.EndCode(), 0) << (run.reports.empty() ? "" : run.reports.back().text);
    }
    // Three cycles: "v1", then "v2" and "v3" of a.txt, each closed by a complete run, so that
    // generation 2 holds v2 and generation 1 and the destination hold v3.
    void MakeHistory() {
        MakeFile(src + "\\a.txt", "v1");
        MakeFile(src + "\\sub\\b.txt", "bee");
        SetLocalWriteTime(src + "\\sub\\b.txt", 2024, 5, 6, 7, 8, 10);
        Run(false);
        for (const char* v : {"v2 longer", "v3 longest of all"}) {
            MakeFile(src + "\\a.txt", v);
            SetLocalWriteTime(src + "\\a.txt", 2025, 1, v[1] == '2' ? 2 : 3, 10, 20, 30);
            if (v[1] == '2') v2Time = WriteTime(src + "\\a.txt");
            Run(false);
            Run(true);
        }
    }
    std::unique_ptr<TfrmRestore> Open() {
        RestoreServices s;
        s.prompter = &prompter;
        s.writeLog = [this](const std::vector<std::string>& lines) {
            log.insert(log.end(), lines.begin(), lines.end());
        };
        auto form = std::make_unique<TfrmRestore>(s, draft.project, draft.items);
        form->FormCreate(96);
        return form;
    }
    void ExpectDone(int restored, int same, int kept, int failed) {
        prompter.ExpectMessage(std::string(str::kRestoreDoneCaption),
                               str::FormatAll(str::kRestoreDoneText,
                                              {std::to_string(restored), std::to_string(same),
                                               std::to_string(kept), std::to_string(failed)}),
                               failed ? MB_ICONWARNING : MB_ICONINFORMATION, IDOK);
    }
};

TEST_F(RestoreTest, FromTheDestinationBackToWhereItCameFrom) {
    MakeHistory();
    MakeFile(src + "\\sub\\b.txt", "bee, read-only");
    SetLocalWriteTime(src + "\\sub\\b.txt", 2024, 6, 7, 8, 9, 12);
    SetAttributes(src + "\\sub\\b.txt", FILE_ATTRIBUTE_READONLY);
    Run(false); // the copy is read-only too
    // Read after the run that copied the file and before the deletion: this is the time the
    // restored file must have again.
    const FILETIME original = WriteTime(src + "\\sub\\b.txt");
    // Windows refuses to delete a read-only file, so the attribute has to go first.
    SetAttributes(src + "\\sub\\b.txt", FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(DeleteFileW(WinPath(src + "\\sub\\b.txt").c_str())); // lost by the user
    // Made after the last run, so no copy of it exists. It shows that restoring the folder does
    // not clear out files the backup does not know.
    MakeFile(src + "\\sub\\mine.txt", "the user's own file");

    auto form = Open();
    ASSERT_EQ(form->Places().size(), 3u); // the destination and two generations
    ASSERT_TRUE(form->SelectFolder(0, "sub"));
    ExpectDone(1, 0, 0, 0);
    RestoreOutcome out = form->btnRestoreClick();
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(out.restored, 1);
    EXPECT_EQ(Content(src + "\\sub\\b.txt"), "bee, read-only");
    const FILETIME restored = WriteTime(src + "\\sub\\b.txt");
    // A plain copy must bring the time back exactly, not just to the second.
    EXPECT_EQ(CompareFileTime(&original, &restored), 0);
    EXPECT_TRUE(Attributes(src + "\\sub\\b.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Content(src + "\\sub\\mine.txt"), "the user's own file"); // nothing deleted
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("復    元: 復元テスト", 0), 0u) << log[0];
    EXPECT_EQ(log[2], str::Format1(str::kRestoreLogRestored, src + "\\sub\\b.txt"));

    // Restoring again finds the same file and leaves it.
    ExpectDone(0, 1, 0, 0);
    EXPECT_EQ(form->btnRestoreClick().same, 1);
    EXPECT_EQ(prompter.Verdict(), "");
}

// The file is rewritten without a set time, which leaves it newer than the stored v2 of 2 January
// 2025, so the replace question is due. Place 2 is generation 2, because index 0 is the
// destination.
TEST_F(RestoreTest, ANewerFileIsReplacedOnlyWhenTheUserSaysSo) {
    MakeHistory();
    MakeFile(src + "\\a.txt", "edited after the backup");
    auto form = Open();
    form->SelectPlace(2); // generation 2: v2
    ASSERT_TRUE(form->SelectFolder(0, ""));
    form->SelectFiles({"a.txt"});
    // The order matters: "no" leaves the edited file, so the same question comes again for "yes".
    // The other way round the file would already equal the copy and nothing would be asked.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        prompter.Expect({ui::PromptKind::Message, std::string(str::kRestoreReplaceCaption),
                         std::nullopt, MB_ICONQUESTION | MB_YESNOCANCEL, {answer, ""}});
        // The comparisons become 1 or 0, so the answer decides whether the file is counted as
        // restored or as kept.
        ExpectDone(answer == IDYES, 0, answer == IDNO, 0);
        form->btnRestoreClick();
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(Content(src + "\\a.txt"), answer == IDYES ? "v2 longer" : "edited after the backup");
    }
    // The question shows the file and both sizes.
    const std::string& text = prompter.Requests()[0].text;
    EXPECT_NE(text.find(src + "\\a.txt"), std::string::npos) << text;
    // 23 bytes is the length of "edited after the backup", 9 that of "v2 longer".
    EXPECT_NE(text.find("23 バイト"), std::string::npos) << text;
    EXPECT_NE(text.find("9 バイト"), std::string::npos) << text;
    EXPECT_EQ(Seconds(WriteTime(src + "\\a.txt")) % 2, 0); // 10:20:30, the stored time
}

TEST_F(RestoreTest, FromAPlainAndACompressedGenerationIntoAnotherFolder) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        TempDir round;
        src = round / "src";
        his = round / "his";
        projectPath = round / "r.ovp";
        draft = NewProject(projectPath, round / "dst");
        SetUp();
        draft.project.Compression = compressed;
        MakeHistory();
        if (compressed) {
            ASSERT_TRUE(Exists(his + "\\2\\docs\\Orvane.lzh"));
        }
        const std::string other = round / "elsewhere";
        MakeFile(other + "\\keep.txt", "canary");

        auto form = Open();
        form->SelectPlace(2);
        ASSERT_TRUE(form->SelectFolder(0, ""));
        prompter.ExpectValue(ui::PromptKind::Folder, other);
        // Generation 2 holds what the first cycle stored: a.txt as v2 and sub\\b.txt.
        ASSERT_EQ(FilesUnder(form->Items()[0], "").size(), 2u);
        ExpectDone(2, 0, 0, 0);
        RestoreOutcome out = form->btnRestoreToClick();
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(out.restored, 2);
        EXPECT_EQ(Content(other + "\\a.txt"), "v2 longer");
        EXPECT_EQ(Content(other + "\\sub\\b.txt"), "bee");
        EXPECT_EQ(Seconds(WriteTime(other + "\\a.txt")), Seconds(v2Time));
        EXPECT_EQ(Content(other + "\\keep.txt"), "canary");
        EXPECT_EQ(Content(src + "\\a.txt"), "v3 longest of all"); // the source untouched
    }
}

// An archive that cannot be read when the files are restored (another program holds it):
// each of its files is reported with the archive's own failure, not as a file not found.
TEST_F(RestoreTest, AnArchiveThatCannotBeReadGivesItsOwnReason) {
    draft.project.Compression = true;
    MakeHistory();
    const std::string archive = his + "\\2\\docs\\Orvane.lzh";
    ASSERT_TRUE(Exists(archive));
    auto form = Open();
    form->SelectPlace(2);
    ASSERT_TRUE(form->SelectFolder(0, ""));
    ASSERT_EQ(FilesUnder(form->Items()[0], "").size(), 2u);
    const std::string other = work / "elsewhere";
    prompter.ExpectValue(ui::PromptKind::Folder, other);
    prompter.Expect({ui::PromptKind::Message, std::string(str::kRestoreDoneCaption), std::nullopt,
                     MB_ICONWARNING, {IDOK, ""}});
    HANDLE held = CreateFileW(WinPath(archive).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RestoreOutcome out = form->btnRestoreToClick();
    CloseHandle(held);
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(out.failed, 2);
    ASSERT_EQ(prompter.Requests().size(), 2u);
    const std::string& text = prompter.Requests()[1].text;
    EXPECT_EQ(text.find(SystemErrorText(ERROR_FILE_NOT_FOUND)), std::string::npos) << text;
    const std::string reason = "(" + SystemErrorText(ERROR_SHARING_VIOLATION) + ")";
    size_t n = 0;
    for (size_t at = text.find(reason); at != std::string::npos; at = text.find(reason, at + 1))
        ++n;
    EXPECT_EQ(n, 2u) << text;
}

// Every version of a file, found by a search across the places and restored, back to its place
// and elsewhere, from a plain history and from an archived one: its bytes and time are the
// version's.
TEST_F(RestoreTest, ASearchListsEveryVersionOfAFileAndAnyOfThemIsRestored) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        TempDir round;
        src = round / "src";
        his = round / "his";
        projectPath = round / "r.ovp";
        draft = NewProject(projectPath, round / "dst");
        SetUp();
        draft.project.Compression = compressed;
        MakeHistory();
        const FILETIME v3Time = WriteTime(src + "\\a.txt");

        auto form = Open();
        // Found without regard to case, with a wildcard; b.txt only by its own name.
        ASSERT_EQ(form->Search("A.*"), 1u);
        EXPECT_EQ(form->lsvFiles.ItemText(0, 0), "a.txt");
        EXPECT_EQ(form->lsvFiles.ItemText(0, 3), src + "\\a.txt");
        EXPECT_EQ(form->lsvFiles.ItemText(0, 1), "17"); // the newest version's size
        form->SelectFiles({"a.txt"});
        // The destination and generation 1 hold v3, generation 2 holds v2: newest first.
        ASSERT_EQ(form->lsvVersions.Count(), 3);
        const std::vector<std::string> places{std::string(str::kRestoreCurrent),
                                              std::string(str::kRestoreGenerationNewest),
                                              str::Format1(str::kRestoreGeneration, "2")};
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(form->lsvVersions.ItemText(row, 0),
                      places[static_cast<size_t>(row)] +
                          (compressed && row > 0 ? " " + std::string(str::kRestoreArchived) : ""));
            EXPECT_EQ(form->lsvVersions.ItemText(row, 2), row < 2 ? "17" : "9");
            EXPECT_EQ(form->lsvVersions.ItemText(row, 1).empty(), row == 0); // a generation's date
        }
        EXPECT_EQ(form->Versions()[2].entry->inArchive, compressed);

        // Generation 2's version over the newer file in its place: asked, then replaced.
        form->SelectVersions({2});
        prompter.Expect({ui::PromptKind::Message, std::string(str::kRestoreReplaceCaption),
                         std::nullopt, MB_ICONQUESTION | MB_YESNOCANCEL, {IDYES, ""}});
        ExpectDone(1, 0, 0, 0);
        EXPECT_EQ(form->btnRestoreClick().restored, 1);
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(Content(src + "\\a.txt"), "v2 longer");
        EXPECT_EQ(Seconds(WriteTime(src + "\\a.txt")), Seconds(v2Time));
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1], str::Format1(str::kRestoreLogFrom, his + "\\2\\"));

        // The newest history version into another folder, at its path below the source.
        const std::string other = round / "elsewhere";
        form->SelectVersions({1});
        prompter.ExpectValue(ui::PromptKind::Folder, other);
        ExpectDone(1, 0, 0, 0);
        EXPECT_EQ(form->btnRestoreToClick().restored, 1);
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(Content(other + "\\a.txt"), "v3 longest of all");
        EXPECT_EQ(Seconds(WriteTime(other + "\\a.txt")), Seconds(v3Time));
        EXPECT_FALSE(Exists(other + "\\sub")); // one version, not the folder

        // A hit without a version chosen restores its newest; a folder's name finds nothing,
        // and an empty search goes back to the folder's files.
        form->SelectVersions({});
        ExpectDone(1, 0, 0, 0);
        EXPECT_EQ(form->btnRestoreClick().restored, 1);
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(Content(src + "\\a.txt"), "v3 longest of all");
        EXPECT_EQ(form->Search("sub"), 0u);
        EXPECT_EQ(form->lsvFiles.Count(), 0);
        EXPECT_EQ(form->Search(""), 0u);
        EXPECT_EQ(form->lsvFiles.Count(), 1); // the destination's top folder: a.txt
        EXPECT_EQ(form->lsvVersions.Count(), 0);
        // In a folder of the tree too, a chosen file shows its versions.
        ASSERT_TRUE(form->SelectFolder(0, "sub"));
        form->SelectFiles({"b.txt"});
        EXPECT_EQ(form->lsvVersions.Count(), 2); // the destination and generation 2
        log.clear();
    }
}

// The summary names each file that was not restored with its reason: a folder of its name in
// the way, or a file held open by another program.
TEST_F(RestoreTest, TheSummaryNamesWhatWasNotRestoredAndWhy) {
    MakeHistory();
    ASSERT_TRUE(DeleteFileW(WinPath(src + "\\a.txt").c_str()));
    ASSERT_TRUE(CreateDirectoryW(WinPath(src + "\\a.txt").c_str(), nullptr));
    // b.txt held open without sharing, and older than its copy, so that it is replaced
    // without a question.
    SetLocalWriteTime(src + "\\sub\\b.txt", 2020, 1, 1, 0, 0, 0);
    HANDLE held = CreateFileW(WinPath(src + "\\sub\\b.txt").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto form = Open();
    ASSERT_TRUE(form->SelectFolder(0, ""));
    prompter.Expect({ui::PromptKind::Message, std::string(str::kRestoreDoneCaption), std::nullopt,
                     MB_ICONWARNING, {IDOK, ""}});
    RestoreOutcome out = form->btnRestoreClick();
    CloseHandle(held);
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(out.failed, 2);
    ASSERT_EQ(prompter.Requests().size(), 1u);
    const std::string& text = prompter.Requests()[0].text;
    const std::string counts = str::FormatAll(str::kRestoreDoneText, {"0", "0", "0", "2"});
    ASSERT_EQ(text.substr(0, counts.size()), counts);
    // Under the counts, each file with its reason: the system's text of the failure.
    const std::string failedB = "復元できませんでした: " + src + "\\sub\\b.txt  (";
    const std::string expectedStart = "\r\n\r\n復元できなかったファイル:\r\n" +
                                      str::Format1(str::kRestoreLogFolderInTheWay, src + "\\a.txt") +
                                      "\r\n" + failedB;
    ASSERT_EQ(text.substr(counts.size(), expectedStart.size()), expectedStart) << text;
    const std::string reason = text.substr(counts.size() + expectedStart.size());
    ASSERT_GE(reason.size(), 2u);
    EXPECT_EQ(reason.back(), ')');
    EXPECT_TRUE(reason == SystemErrorText(ERROR_SHARING_VIOLATION) + ")" ||
                reason == SystemErrorText(ERROR_ACCESS_DENIED) + ")")
        << reason;
}

// F1 on any control of the window opens the window's page (its controls have none of their
// own), as its help button does.
TEST_F(RestoreTest, F1OnAnyControlOpensTheRestorePage) {
    RecordingHelp help;
    RestoreServices s;
    s.prompter = &prompter;
    s.help = &help;
    s.helpFile = work / "Orvane.chm";
    TfrmRestore form(s, draft.project, draft.items);
    ASSERT_TRUE(form.FormCreate(96));
    ShowWindow(form.Handle(), SW_SHOW);
    SetForegroundWindow(form.Handle());
    for (ui::Control* c : std::initializer_list<ui::Control*>{&form.lsvFiles, &form.edtSearch,
                                                              &form.btnRestore, &form.cmbPlace}) {
        help.pages.clear();
        PressF1(c->Handle());
        EXPECT_EQ(help.pages, std::vector<unsigned>{TfrmRestore::kHelpContext});
    }
}

// Tab walks the window as it reads: the place and the search on the top line, the folders,
// the files and their versions, then the buttons from left to right, and round again.
TEST_F(RestoreTest, TabWalksTheControlsInTheOrderTheyRead) {
    TfrmRestore form({}, draft.project, draft.items);
    ASSERT_TRUE(form.FormCreate(96));
    const std::vector<const ui::Control*> order{
        &form.cmbPlace,   &form.edtSearch,  &form.btnSearch,    &form.tvwFolders,
        &form.lsvFiles,   &form.lsvVersions, &form.btnRestore,  &form.btnRestoreTo,
        &form.btnHelp,    &form.btnClose,   &form.cmbPlace};
    HWND at = order.front()->Handle();
    for (size_t i = 1; i < order.size(); ++i) {
        at = GetNextDlgTabItem(form.Handle(), at, FALSE);
        EXPECT_TRUE(order[i]->Owns(at)) << "tab stop " << i;
    }
}

// Each label's access key moves the focus to the control it labels, through the dialog keys
// of the program's loop, as the keyboard sends them.
TEST_F(RestoreTest, EachLabelsAccessKeyReachesItsControl) {
    TfrmRestore form({}, draft.project, draft.items);
    ASSERT_TRUE(form.FormCreate(96));
    ShowWindow(form.Handle(), SW_SHOW);
    SetForegroundWindow(form.Handle());
    form.lsvFiles.Focus();
    auto pump = [] {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            if (!ui::HandleDialogKeys(m)) DispatchMessageW(&m);
        }
    };
    const std::pair<char, const ui::Control*> keys[] = {{'s', &form.edtSearch},
                                                        {'v', &form.lsvVersions},
                                                        {'f', &form.tvwFolders},
                                                        {'l', &form.lsvFiles},
                                                        {'p', &form.cmbPlace}};
    for (auto [letter, control] : keys) {
        test::KeyTrial::Alt(letter);
        pump();
        EXPECT_TRUE(control->Owns(GetFocus())) << "Alt+" << letter;
    }
}

} // namespace
} // namespace orv
