// A new project's records, the files its caller writes, the first start of a folder without a
// project list, and the lines of the add-item wizard's path box.
#include "editor/new_item.h"
#include "editor/new_project.h"
#include "newproject/expected_files.h"

#include "common/datetime.h"
#include "common/file_io.h"
#include "common/paths.h"
#include "common/text.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace orv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace pc = ui::prompt_code;

// The literals here are UTF-8 while the project file is in code page 932, so expected bytes have
// to be converted before a search.
std::string Cp932(const std::string& utf8) {
    return Utf8ToCp932(utf8).value();
}

TEST(ProposedSavePath, TakesTheFirstNumberWithoutAFile) {
    TempDir dir;
    const std::string folder = dir.path() + TempDir::Sep();
    EXPECT_EQ(ProposedSavePath(folder, io::FileExists), folder + "Project1.ovp");
    WriteFile(dir / "Project1.ovp", "");
    WriteFile(dir / "Project2.ovp", "");
    // With 1, 2 and 4 taken the answer is 3: the first gap counts, not the number after the
    // highest.
    WriteFile(dir / "Project4.ovp", "");
    EXPECT_EQ(ProposedSavePath(folder, io::FileExists), folder + "Project3.ovp");
    // A folder of that name is no project file, but it is taken all the same.
    EXPECT_EQ(io::CreateDirectories(dir / "Project3.ovp"), 0);
    // The function passed in decides what is taken, and io::FileExists says no to a folder, so the
    // number 3 is proposed again.
    EXPECT_EQ(ProposedSavePath(folder, io::FileExists), folder + "Project3.ovp");
}

// The time is a fixed value handed in, so both dates can be compared exactly. The two destinations
// come from the folder of the save path: "C:\Program Files\Orvane\" plus "Backup\" or "History\".
TEST(DefaultNewProject, HoldsEveryDefaultWithTheDestinationsBesideTheSavePath) {
    const DateTime now = 46000.25;
    const NewProjectRecords r = DefaultNewProject("C:\\Program Files\\Orvane\\Project3.ovp", now);
    TQProjectSection p;
    p.ProjectPath = "C:\\Program Files\\Orvane\\Project3.ovp";
    p.Active = true;
    p.Name = "新規プロジェクト";
    p.Version = 1;
    p.FirstCreatedDate = p.UpdateDate = now;
    p.Destination = "C:\\Program Files\\Orvane\\Backup\\";
    p.HistoryDestination = "C:\\Program Files\\Orvane\\History\\";
    p.ErrorRange = 3;
    // Compares the whole record, so a field not set above has to keep the value a fresh record
    // has.
    EXPECT_EQ(r.project, p);
    TQExecuteSection e;
    e.Appointment = kAppointInterval;
    e.Interval = 30;
    e.IdleTime = 5;
    e.PerfectInterval = 5;
    e.MaxHistory = 3;
    EXPECT_EQ(r.execute, e);
}

// Runs the first start without windows: the prompter plays scripted answers, and the services
// count their calls. The manager is built from list, and list from folder, so these members must
// stay in this order.
struct FirstStartFixture : ::testing::Test {
    TempDir dir;
    std::string folder = dir.path() + TempDir::Sep();
    std::string list = folder + "_orvane.prj";
    TQOrvaneProjectManager manager{list};
    ui::ScriptedPrompter prompter;
    int helpShown = 0, dialogShown = 0, changed = 0;
    // Empty stands for a cancelled dialog; a test that wants a project fills it before
    // RunFirstStart.
    std::optional<NewProjectRecords> dialogResult;
    FirstStartServices services;

    void SetUp() override {
        // Counts the manager's list notifications, which the test of a completed dialog checks.
        manager.OnListChanged = [this](auto*) { ++changed; };
        services.prompter = &prompter;
        services.owner = 0x1234;
        services.showHelp = [this] { ++helpShown; };
        services.newProject = [this] {
            ++dialogShown;
            // Checked at the moment the dialog opens, as a count afterwards could not show the
            // order.
            EXPECT_EQ(prompter.Remaining(), 0u) << "the dialog comes after the questions";
            return dialogResult;
        };
    }
    // Scripts the list question and, after a Yes only, the help notice that must follow it. Has to
    // be called before RunFirstStart.
    void ExpectQuestion(int answer) {
        prompter.ExpectMessage(std::string(str::kListMissingCaption),
                               std::string(str::kListMissingText),
                               pc::kIconQuestion | pc::kBoxYesNo, answer);
        if (answer == pc::kYes)
            prompter.ExpectMessage(std::string(str::kHtmlHelpNoticeCaption),
                                   std::string(str::kHtmlHelpNoticeText),
                                   pc::kIconInformation | pc::kBoxOk, pc::kOk);
    }
    // The list as the manager leaves it when it finds none.
    void ListJustCreated() { WriteFile(list, kListFileHeader); }
};

TEST_F(FirstStartFixture, TheQuestionBothWaysThenTheDialog) {
    for (int answer : {pc::kYes, pc::kNo}) {
        SCOPED_TRACE(answer);
        helpShown = dialogShown = 0;
        // Needed in each round, because the cancel at the end of the round before deleted the
        // list.
        ListJustCreated();
        ExpectQuestion(answer);
        EXPECT_EQ(RunFirstStart(services, manager), FirstStartResult::Cancelled);
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(helpShown, answer == pc::kYes ? 1 : 0);
        EXPECT_EQ(dialogShown, 1);
        // The owner given to the services has to reach each request, or a box would not belong to
        // the calling window.
        for (const ui::PromptRequest& r : prompter.Requests())
            EXPECT_EQ(r.owner, 0x1234u);
    }
}

TEST_F(FirstStartFixture, CancelledDeletesTheListTheManagerMadeAndNothingElse) {
    // Two bystanders in the same folder; their contents are compared afterwards, so rewriting them
    // would be noticed as well as deleting them.
    WriteFile(folder + "Orvane.ini", "[Admin]\r\n");
    WriteFile(folder + "Project1.ovp", "keep");
    ListJustCreated();
    ExpectQuestion(pc::kNo);
    EXPECT_EQ(RunFirstStart(services, manager), FirstStartResult::Cancelled);
    EXPECT_FALSE(io::FileExists(list));
    EXPECT_EQ(ReadFile(folder + "Orvane.ini"), "[Admin]\r\n");
    EXPECT_EQ(ReadFile(folder + "Project1.ovp"), "keep");
    EXPECT_FALSE(io::FileExists(folder + "Project2.ovp"));
}

TEST_F(FirstStartFixture, CancelledKeepsAListThatHeldMoreThanTheHeader) {
    // A list whose entries a user removed by hand: what is left is the user's.
    const std::string kept = std::string(kListFileHeader) + "[Lists]\r\n";
    WriteFile(list, kept);
    ExpectQuestion(pc::kNo);
    EXPECT_EQ(RunFirstStart(services, manager), FirstStartResult::Cancelled);
    EXPECT_EQ(ReadFile(list), kept);
}

TEST_F(FirstStartFixture, CompletedWritesTheProjectAndListsIt) {
    ListJustCreated();
    ExpectQuestion(pc::kNo);
    // A fixed time well apart from the clock's range below, so the creation date, which must match
    // exactly, cannot be confused with the run date stamped while writing.
    const DateTime created = 46012.5;
    const std::string path = ProposedSavePath(folder, io::FileExists);
    dialogResult = DefaultNewProject(path, created);
    dialogResult->project.Active = false; // "アクティブとして追加" unchecked: listed, not active
    const DateTime before = NowLocal();
    EXPECT_EQ(RunFirstStart(services, manager), FirstStartResult::Created);
    const DateTime after = NowLocal();
    EXPECT_EQ(prompter.Verdict(), "");

    EXPECT_EQ(ReadFile(list), std::string(kListFileHeader) + "[Lists]\r\n" + path + "=0\r\n");
    const std::string bytes = ReadFile(path);
    // The placeholders stand in for the times, so the rest of the file can be compared as a whole,
    // including the order of its keys.
    EXPECT_EQ(Placeheld(bytes, created, before, after), ExpectedProjectFile(ExtractFilePath(path)));
    // Searches for the UTF-8 bytes, which must be absent; the next check looks for the same name
    // in code page 932.
    EXPECT_EQ(bytes.find("新規"), std::string::npos) << "the name is stored in code page 932";
    EXPECT_NE(bytes.find(Cp932("新規プロジェクト")), std::string::npos);

    ASSERT_EQ(manager.ProjectSections.size(), 1u);
    EXPECT_EQ(manager.ProjectSections[0].Name, "新規プロジェクト");
    EXPECT_FALSE(manager.ProjectSections[0].Active);
    EXPECT_EQ(manager.ExecuteSections[0], dialogResult->execute);
    EXPECT_EQ(changed, 2) << "each of the two writes reloads the list";
}

TEST_F(FirstStartFixture, AnExistingProjectFileAtTheSavePathIsReusedWithoutItsItems) {
    ListJustCreated();
    ExpectQuestion(pc::kNo);
    const std::string path = folder + "old.ovp";
    // Each old value differs from its default, so a leftover would show: 2 items must become 0, an
    // interval of 90 must become 30, and Time0 must be gone.
    WriteFile(path,
              "[Project]\r\nName=古い\r\nSourceItems=2\r\nOwnKey=x\r\n[Item0]\r\nAddress=C:\\a\r\n"
              "[ExecuteOption]\r\nInterval=90\r\nTime0=0.5\r\n");
    dialogResult = DefaultNewProject(path, 46012.5);
    EXPECT_EQ(RunFirstStart(services, manager), FirstStartResult::Created);
    ASSERT_EQ(manager.ProjectSections.size(), 1u);
    EXPECT_EQ(manager.ProjectSections[0].SourceItems, 0);
    EXPECT_EQ(manager.ProjectSections[0].Name, "新規プロジェクト");
    EXPECT_TRUE(manager.ExecuteSections[0].Times.empty());
    EXPECT_EQ(manager.ExecuteSections[0].Interval, 30);
}

// The path box of the add-item wizard, line by line.
TEST(TextLines, SplitsAtEveryLineEnd) {
    using V = std::vector<std::string>;
    // Empty text has no lines at all, not one empty line.
    EXPECT_EQ(TextLines(""), V{});
    // A line end closes its line and starts no further one, so two lines come out and not three.
    EXPECT_EQ(TextLines("a\r\nb\r\n"), (V{"a", "b"}));
    // An empty line in the middle is kept.
    EXPECT_EQ(TextLines("a\r\n\r\nb"), (V{"a", "", "b"}));
    // A lone LF and a lone CR each end a line as well.
    EXPECT_EQ(TextLines("a\nb\rc"), (V{"a", "b", "c"}));
    // CR and LF together are one line end, so this is a single empty line.
    EXPECT_EQ(TextLines("\r\n"), (V{""}));
}

} // namespace
} // namespace orv
