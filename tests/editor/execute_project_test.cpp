// The resident program's select-and-run command in a main form of its own: the dialog is
// answered by the modal script and every project it hands over reaches the launcher, in list
// order. The program folder holds no engine, so each run ends at once in the launcher's
// "engine missing" box, whose words name the project: the boxes tell which projects ran.
#include "common/ini.h"
#include "common/win_text_win.h"
#include "e2e/project_builder.h"
#include "editor/project_editor_win.h"
#include "editor/select_project_win.h"
#include "platform/registry_win.h"
#include "properties/property_form_win.h"
#include "resident/main_form_win.h"
#include "resident/tray_menu.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "ui/modal_runner_win.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

class NoShell : public platform::Shell {
  public:
    bool Open(const std::string&, const std::string&) override { return true; }
};

class ExecuteProjectTest : public testing::Test {
  protected:
    void SetUp() override {
        settingsKey =
            "\\Software\\Tarvix\\OrvaneExecuteTest" + std::to_string(GetCurrentProcessId());
        TQOrvaneProjectManager list(dir / "_orvane.prj");
        for (const char* name : {"一番目", "二番目", "三番目"}) {
            test::ProjectDraft d =
                test::NewProject(dir / (std::string(name) + ".ovp"), dir / "dst");
            d.project.Name = name;
            d.execute.ExecuteOnStarting = false;
            test::WriteProject(d);
            list.AddToList(d.project.ProjectPath);
        }
        TQProjectSection second = list.ProjectSections.at(1);
        second.Active = false;
        list.WriteProjectSection(second);

        services.prompter = &prompter;
        services.modalRunner = &runner;
        services.shell = &shell;
        services.programDir = dir.path() + "\\";
        services.programFile = dir / "Orvane.exe";
        services.settingsKey = settingsKey;
        // A user who has run the program before, with its help file beside it.
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(settingsKey, true));
        reg.CloseKey();
        ASSERT_TRUE(CopyFileW(WinPath(test::FromBuild(ORV_HELP_CHM)).c_str(),
                              WinPath(dir / "Orvane.chm").c_str(), FALSE));
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(settingsKey.substr(1)).c_str());
    }

    // Pumps messages until `count` runs have ended in the launcher's box (a generous guard
    // as the limit); returns the projects named by the boxes, in order.
    std::vector<std::string> RunsEnded(size_t count) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            if (Ran().size() >= count) break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return Ran();
    }
    std::vector<std::string> Ran() const {
        std::vector<std::string> names;
        for (const ui::PromptRequest& r : prompter.Requests()) {
            if (r.caption != str::kEngineMissingCaption) continue;
            for (const char* name : {"一番目", "二番目", "三番目"})
                if (r.text.find(std::string("名前:\t") + name) != std::string::npos)
                    names.push_back(name);
        }
        return names;
    }
    void ExpectRuns(int n) {
        for (int i = 0; i < n; ++i) {
            ui::ScriptStep step;
            step.caption = std::string(str::kEngineMissingCaption);
            step.answer.button = IDOK;
            prompter.Expect(step);
        }
    }

    test::TempDir dir;
    std::string settingsKey;
    ui::ScriptedPrompter prompter;
    ui::ScriptedModalRunner runner;
    NoShell shell;
    MainFormServices services;
};

TEST_F(ExecuteProjectTest, OkRunsTheTickedProjectsInListOrder) {
    TfrmMain form(services);
    ASSERT_TRUE(form.CreateForm());
    ExpectRuns(2);
    runner.Expect(
        [](ui::ModalForm& f) {
            auto& d = static_cast<editor::TfrmSelectProject&>(f);
            ASSERT_EQ(d.clbProjectList.Count(), 3);
            EXPECT_EQ(d.CheckedProjects(), (std::vector<int>{0, 2})) << "the active ones";
            d.clbProjectList.SetChecked(0, false);
            d.clbProjectList.SetChecked(1, true);
            d.btnOk.Click();
        },
        IDCANCEL);
    form.ExecuteProject(nullptr);
    EXPECT_EQ(Ran().size(), 1u) << "the first request reaches the launcher inside the call";
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(RunsEnded(2), (std::vector<std::string>{"二番目", "三番目"}));
    EXPECT_EQ(prompter.Verdict(), "");
    form.Destroy();
}

TEST_F(ExecuteProjectTest, AllRunsEveryProjectAndCancelNone) {
    TfrmMain form(services);
    ASSERT_TRUE(form.CreateForm());
    runner.Expect(
        [](ui::ModalForm& f) { static_cast<editor::TfrmSelectProject&>(f).btnCancel.Click(); },
        IDOK);
    runner.Expect([](ui::ModalForm& f) { SendMessageW(f.FormHandle(), WM_CLOSE, 0, 0); }, IDOK);
    form.ExecuteProject(nullptr);
    form.ExecuteProject(nullptr);
    // A request reaches the launcher at once (its first box comes inside the call).
    EXPECT_EQ(RunsEnded(0), std::vector<std::string>{}) << "nothing after Cancel and the close box";

    ExpectRuns(3);
    runner.Expect(
        [](ui::ModalForm& f) { static_cast<editor::TfrmSelectProject&>(f).btnAll.Click(); },
        IDCANCEL);
    form.ExecuteProject(nullptr);
    EXPECT_EQ(RunsEnded(3), (std::vector<std::string>{"一番目", "二番目", "三番目"}));
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(prompter.Verdict(), "");
    form.Destroy();
}

TEST_F(ExecuteProjectTest, ARunRequestWritesOnlyItsStartIntoTheProjectAsItIsNow) {
    TfrmMain form(services);
    ASSERT_TRUE(form.CreateForm());
    const std::string first = dir / "一番目.ovp";
    IniDocument before;
    ASSERT_EQ(LoadIniFile(first, before), 0);
    ExpectRuns(1);
    runner.Expect(
        [&](ui::ModalForm& f) {
            // The editor saves two items into the first project while the dialog is open.
            TQOrvaneProjectManager editor(dir / "_orvane.prj");
            ASSERT_TRUE(editor.LoadProjects());
            TQItems items(2);
            items[0].Address = "C:\\データ\\";
            items[1].Address = "C:\\写真\\";
            editor.WriteItemSections(items, editor.ProjectSections.at(0));
            auto& d = static_cast<editor::TfrmSelectProject&>(f);
            for (int i = 0; i < d.clbProjectList.Count(); ++i)
                d.clbProjectList.SetChecked(i, i == 0);
            d.btnOk.Click();
        },
        IDCANCEL);
    form.ExecuteProject(nullptr);
    EXPECT_EQ(RunsEnded(1), std::vector<std::string>{"一番目"});
    IniDocument after;
    ASSERT_EQ(LoadIniFile(first, after), 0);
    EXPECT_EQ(after.GetString("Project", "SourceItems"), "2");
    EXPECT_EQ(after.GetString("Item1", "Address"), "C:\\写真\\");
    EXPECT_NE(after.GetString("Project", "PreviousExecuted"),
              before.GetString("Project", "PreviousExecuted"))
        << "the request's start is written";
    EXPECT_EQ(after.GetString("Project", "UpdateDate"), before.GetString("Project", "UpdateDate"));
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(prompter.Verdict(), "");
    form.Destroy();
}

// The editor open with an unsaved change to the second project; the program properties
// opened from the tray delete the first project and close; the editor, still following the
// list, saves into the project on screen (not into the one that has taken its position).
TEST_F(ExecuteProjectTest, TheEditorFollowsTheListThroughProgramPropertiesFromTheTray) {
    const std::string second = dir / "二番目.ovp", third = dir / "三番目.ovp";
    for (const std::string& path : {second, third}) {
        test::ProjectDraft d = test::ReadProject(path);
        d.items = {test::FolderItem(dir / "src", "src")};
        d.project.SourceItems = 1;
        test::WriteProject(d);
    }
    TfrmMain form(services);
    ASSERT_TRUE(form.CreateForm());
    const std::string thirdBefore = test::ReadFile(third);
    prompter.ExpectMessage(
        "プロジェクトの削除",
        "プロジェクト [一番目] を削除します\r\nこの操作では，実際のファイル自身は"
        "削除されません\r\n\r\nリストから削除してよろしいですか？",
        MB_YESNO | MB_ICONINFORMATION, IDYES);
    runner.Expect(
        [&](ui::ModalForm& f) {
            auto& editor = static_cast<editor::TfrmProject&>(f);
            ASSERT_TRUE(editor.SwitchTab(1));
            editor.lsvFileList.Select(0);
            editor.Execute(editor::tlbExecNone);
            ASSERT_TRUE(editor.Changed());
            form.TrayCommand(kCmdOrvanePorperty);
            EXPECT_EQ(editor.tbcProjectEditor.Count(), 2) << "the editor heard the deletion";
            EXPECT_EQ(editor.tbcProjectEditor.TabText(editor.CurrentTab()), "二番目");
            editor.Execute(editor::actSaveProject);
            SendMessageW(editor.Handle(), WM_CLOSE, 0, 0);
        },
        IDOK);
    runner.Expect(
        [&](ui::ModalForm& f) {
            auto& props = static_cast<TfrmProperty&>(f);
            props.clbProjectList.SetItemIndex(0);
            props.btnDeleteProjectClick();
            props.btnCancelClick();
        },
        IDCANCEL);
    form.TrayCommand(kCmdProjectEditor);
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(prompter.Verdict(), "");
    TQOrvaneProjectManager list(dir / "_orvane.prj");
    ASSERT_TRUE(list.LoadProjects());
    ASSERT_EQ(list.ProjectSections.size(), 2u);
    ASSERT_TRUE(list.LoadItems(list.ProjectSections[0]));
    EXPECT_EQ(list.ProjectSections[0].Name, "二番目");
    EXPECT_EQ(list.Items.at(0).Timing, kTimingNever) << "saved into the project on screen";
    EXPECT_EQ(test::ReadFile(third), thirdBefore);
    form.Destroy();
}

// 「関連付けの再登録(&L)」 of the editor as the program opens it registers the file type with
// this program's path.
TEST_F(ExecuteProjectTest, TheEditorsReRegistrationWritesTheFileType) {
    TfrmMain form(services);
    ASSERT_TRUE(form.CreateForm());
    const std::string icon = "\\Software\\Classes\\OrvaneProject\\DefaultIcon";
    platform::TQRegEx().DeleteKey(icon);
    runner.Expect(
        [&](ui::ModalForm& f) {
            auto& editor = static_cast<editor::TfrmProject&>(f);
            editor.Execute(editor::L1);
            SendMessageW(editor.Handle(), WM_CLOSE, 0, 0);
        },
        IDOK);
    form.TrayCommand(kCmdProjectEditor);
    EXPECT_EQ(runner.Verdict(), "");
    platform::TQRegEx reg;
    ASSERT_TRUE(reg.OpenKey(icon, false)) << "the file type was registered";
    EXPECT_EQ(reg.ReadString(""), services.programFile + ",1");
    platform::TQRegEx ext;
    ASSERT_TRUE(ext.OpenKey("\\Software\\Classes\\.ovp", false));
    EXPECT_EQ(ext.ReadString(""), "OrvaneProject");
    form.Destroy();
}

TEST_F(ExecuteProjectTest, NothingWhileTheAdministratorDisabledRuns) {
    TfrmMain form(services);
    ASSERT_TRUE(form.CreateForm());
    form.Settings.AdminMode = true;
    form.Settings.AdminDisabledExecute = true;
    form.ExecuteProject(nullptr);
    EXPECT_EQ(runner.Runs(), 0) << "no dialog";
    // Administrator mode alone does not stop it.
    form.Settings.AdminDisabledExecute = false;
    runner.Expect(
        [](ui::ModalForm& f) { static_cast<editor::TfrmSelectProject&>(f).btnCancel.Click(); },
        IDOK);
    form.ExecuteProject(nullptr);
    EXPECT_EQ(runner.Runs(), 1);
    // The tray menu's command is this one.
    runner.Expect(
        [](ui::ModalForm& f) { static_cast<editor::TfrmSelectProject&>(f).btnCancel.Click(); },
        IDOK);
    form.TrayCommand(kCmdSelectProject);
    EXPECT_EQ(runner.Runs(), 2);
    EXPECT_EQ(runner.Verdict(), "");
    form.Destroy();
}

} // namespace
} // namespace orv
