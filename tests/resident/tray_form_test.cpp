// The resident program's tray as the main form runs it, in this process, with real engine
// runs: the icon's image through a batch, the failure state a failed copy turns on and the
// log's opening turns off, one balloon per batch, the menu and the double click under the
// administrator's restrictions, the shell's restart, the version box and the update entry.
#include "common/file_io.h"
#include "common/ini.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "platform/registry_win.h"
#include "project/settings_lock.h"
#include "resident/main_form_win.h"
#include "resident/tray_test_support.h"
#include "resident/version_box_win.h"
#include "strings/orvane_string.h"
#include "support/locale_pattern.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"
#include "ui/tray_tip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

namespace orv::test {
namespace {

struct OpenedFile {
    std::string file, folder;
};
class RecordingOpen : public platform::Shell {
  public:
    bool Open(const std::string& file, const std::string& folder) override {
        opened.push_back({file, folder});
        return succeed;
    }
    std::vector<OpenedFile> opened;
    bool succeed = true; // false: as when no program opens the file
};

// The scripted prompter with a hook that runs while a box is open, as the program's own
// messages (reports, timers) run inside a real box's modal loop.
class HookedPrompter : public ui::ScriptedPrompter {
  public:
    ui::PromptAnswer Ask(const ui::PromptRequest& request) override {
        if (during) std::exchange(during, nullptr)(request);
        return ScriptedPrompter::Ask(request);
    }
    std::function<void(const ui::PromptRequest&)> during;
};

struct HelpRequest {
    std::string file;
    unsigned context;
};
class RecordingHelp : public platform::Help {
  public:
    bool ShowContext(unsigned long, const std::string& chm, unsigned context) override {
        requests.push_back({chm, context});
        return true;
    }
    void CloseAll() override {}
    std::vector<HelpRequest> requests;
};

// One menu entry as the system holds it: its id, or 0 for a separator, -1 for a submenu.
std::vector<int> MenuIds(HMENU menu) {
    std::vector<int> out;
    // GetMenuItemCount gives -1 for an invalid handle, so the loop does not run and a missing menu
    // compares as an empty list.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        // The three fields read below are filled in just because this mask asks for them.
        mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
        GetMenuItemInfoW(menu, i, TRUE, &mi);
        // The submenu test comes first, since an item that opens a submenu can carry an id as well
        // and would otherwise pass for a command.
        out.push_back(mi.hSubMenu ? -1 : (mi.fType & MFT_SEPARATOR) ? 0 : int(mi.wID));
    }
    return out;
}

// The progress window as far as the tray sees it: whether its menu was opened.
class FakeProgress : public ProgressWindow {
  public:
    // Keeps a reference to the fixture's list, not a list of its own, so the recorded openings can
    // still be counted after the form has let this window go.
    explicit FakeProgress(std::vector<POINT>& menus) : menus_(menus) {}
    void SetCurrentPath(const std::string&) override {}
    void SetProjectName(const std::string&) override {}
    void SetRunMode(uint8_t) override {}
    void SetItemCount(int32_t) override {}
    void SetItemNumber(int32_t) override {}
    void SetItemName(const std::string&) override {}
    // The one setter that keeps its value, because Step() has to give it back to the caller.
    void SetStep(uint32_t s) override { step_ = s; }
    void SetStepPosition(int32_t) override {}
    void SetStepTotal(int32_t) override {}
    uint32_t Step() const override { return step_; }
    void SetShowInDetail(bool) override {}
    void SetDisplayPosition(uint8_t) override {}
    void SetShown(bool) override {}
    void PopupMenuAt(int x, int y) override { menus_.push_back({x, y}); }
    unsigned long WindowHandle() const override { return 0; }

  private:
    std::vector<POINT>& menus_;
    uint32_t step_ = 0;
};

class TrayFormTest : public ::testing::Test {
  protected:
    // If an assertion fails here the test body is skipped, but TearDown still runs and copes with
    // a form that was never made.
    void SetUp() override {
        ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_ENGINE_EXE)).c_str(),
                              WinPath(program / "orvengine.exe").c_str(), FALSE));
        // The program starts only beside its own help file.
        ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_HELP_CHM)).c_str(),
                              WinPath(program / "Orvane.chm").c_str(), FALSE));
        // The process id in the lock's name keeps this run apart from another test process, or an
        // installed program, working at the same time.
        SetEnvironmentVariableW(
            kSettingsLockNameVariable,
            (L"OrvaneTrayTest" + std::to_wstring(GetCurrentProcessId())).c_str());
        platform::TQRegEx reg;
        // Process ids are reused, so an earlier run that broke off may have left values under
        // these very keys.
        reg.DeleteKey(key);
        reg.DeleteKey(updateKey);
        // Not the first start: the program's key is there (empty, so every value is its
        // default), and no first-start question is asked.
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.CloseKey();
    }
    void TearDown() override {
        // The form goes first: it works with the keys and holds pointers to the recorders, so the
        // keys are deleted and the prompter is judged once it can no longer touch them.
        form.reset();
        platform::TQRegEx reg;
        reg.DeleteKey(key);
        reg.DeleteKey(updateKey);
        EXPECT_EQ(prompter.Verdict(), "");
    }

    // Writes a value as the stored settings hold it. Tests call it before StartForm; once the form
    // runs they change form->Settings instead. A failed assertion leaves this helper but not the
    // test that called it.
    void Setting(const std::string& name, int32_t value) {
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteInteger(name, value);
    }

    // A project of one folder with a.txt and b.txt, listed in the program's list.
    // Another project (`file` other than tray.ovp) copies the same sources elsewhere.
    void MakeProject(bool runAtStart, const std::string& file = "tray.ovp") {
        MakeFile(src + "\\a.txt", "alpha");
        MakeFile(src + "\\b.txt", "beta");
        const std::string path = work / file;
        // The destination takes its name from the project file, so tray.ovp copies to dst-tray.ovp
        // and second.ovp to dst-second.ovp, and a test can tell which of them ran.
        ProjectDraft d = NewProject(path, work / ("dst-" + file));
        d.execute.ExecuteOnStarting = runAtStart;
        d.items = {FolderItem(src, "docs")};
        WriteProject(d);
        TQOrvaneProjectManager list(program / "_orvane.prj");
        list.AddToList(path);
        // The name is remembered for tray.ovp alone, so adding second.ovp afterwards does not
        // change the text the tests expect in the tip and the balloon.
        if (path == projectPath) projectName = d.project.Name;
    }

    void StartForm() {
        MainFormServices s;
        s.prompter = &prompter;
        s.shell = &opened;
        s.help = &help;
        s.programDir = program.path() + "\\";
        s.programFile = program / "Orvane.exe";
        s.settingsKey = key;
        s.notifyShell = &notify;
        s.modalRunner = &modal;
        s.updateEntryKey = updateKey;
        s.clock = clock;
        s.createProgressWindow = [this](const ProgressHost&) -> std::unique_ptr<ProgressView> {
            return std::make_unique<FakeProgress>(progressMenus);
        };
        form = std::make_unique<TfrmMain>(s);
        ASSERT_TRUE(form->CreateForm());
    }

    // Returns false when the batch is still running after 120000 ms, so a hung engine fails the
    // test rather than blocking it.
    bool WaitForBatchEnd() {
        return PumpUntil([&] { return !form->Batching(); }, 120000);
    }
    // Runs tray.ovp once more on a form that is already started. The project is read from its file
    // each time, and the batch must count as running as soon as StartMirroring returns.
    void RunBatch() {
        form->StartMirroring(form.get(), ReadProject(projectPath).project, "");
        ASSERT_TRUE(form->Batching());
        ASSERT_TRUE(WaitForBatchEnd());
    }

    HICON Image(TrayImage i) const { return form->TrayPictures().Get(i); }
    // The image the shell shows now, from the calls it was sent.
    HICON ShownIcon() const {
        // Searches from the newest call back and passes over those that carry no image. After an
        // add with image a and a change of the tip alone, the answer is still a; with no image
        // sent at all it is null.
        for (auto c = notify.calls.rbegin(); c != notify.calls.rend(); ++c)
            if (c->flags & NIF_ICON) return c->icon;
        return nullptr;
    }
    // Counts over the whole list of calls, so the number is a total since the start as long as the
    // test does not empty the list with Take().
    int Balloons() const {
        return static_cast<int>(
            std::count_if(notify.calls.begin(), notify.calls.end(),
                          [](const NotifyCall& c) { return c.flags & NIF_INFO; }));
    }
    std::string LastBalloon() const {
        for (auto c = notify.calls.rbegin(); c != notify.calls.rend(); ++c)
            if (c->flags & NIF_INFO) return c->info;
        return {};
    }

    TempDir program;
    TempDir work;
    const std::string src = work / "src";
    const std::string projectPath = work / "tray.ovp";
    std::string projectName;
    const std::string key =
        "\\Software\\Tarvix\\OrvaneTrayTest" + std::to_string(GetCurrentProcessId());
    const std::string updateKey =
        "\\Software\\Tarvix\\OrvaneTrayUpdateTest" + std::to_string(GetCurrentProcessId());
    RecordingShell notify;
    HookedPrompter prompter;
    RecordingOpen opened;
    RecordingHelp help;
    ui::ScriptedModalRunner modal;
    std::vector<POINT> progressMenus; // where the progress window's menu was opened
    std::function<DateTime()> clock;  // empty: the system's
    std::unique_ptr<TfrmMain> form;
};

// Three batches of one project: two in which a.txt is locked, then one in which it is free. The
// list of calls is never emptied, so the balloon count runs 1, 2, 2.
TEST_F(TrayFormTest, AFailedCopyShowsTheFailureUntilTheLogIsOpenedWithOneBalloonPerBatch) {
    MakeProject(true);
    // Automatic mode also decides which image comes back once the failure has been seen.
    Setting("Automatic", 1);
    Setting("LogCreation", 1);
    // Held without sharing, as a program writing it would: its copy fails.
    HANDLE held = CreateFileW(WinPath(src + "\\a.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    StartForm();
    ASSERT_TRUE(form->Batching()) << "the project runs at start";
    ASSERT_FALSE(notify.calls.empty());
    EXPECT_EQ(notify.calls[0].message, DWORD(NIM_ADD));
    EXPECT_EQ(ShownIcon(), form->TrayPictures().Frames()[0]) << "the batch animates the icon";
    EXPECT_TRUE(form->triTray.Animating());
    ASSERT_TRUE(WaitForBatchEnd());
    // One locked file does not stop the project: the other file of the folder is still copied.
    EXPECT_TRUE(Exists(work / "dst-tray.ovp\\docs\\b.txt"));
    EXPECT_FALSE(Exists(work / "dst-tray.ovp\\docs\\a.txt"));

    // Batch 1 ended with one failed copy.
    EXPECT_FALSE(form->triTray.Animating());
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));
    EXPECT_EQ(form->triTray.Tip(), "[" + projectName + "] の実行で 1 件失敗しました - Orvane");
    EXPECT_EQ(Balloons(), 1);
    EXPECT_EQ(LastBalloon(), "[" + projectName +
                                 "] の実行で 1 件の失敗がありました\r\n"
                                 "トレイメニューの [ログ表示] で内容を確認して下さい");
    // The tooltip a mouse move sets says the same.
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_MOUSEMOVE);
    EXPECT_EQ(form->triTray.Tip(), "[" + projectName + "] の実行で 1 件失敗しました - Orvane");

    // The log opened from the tray menu: the mode image is back.
    form->TrayCommand(kCmdDisplayLog);
    // Asserted, not expected, because the next line reads the first element.
    ASSERT_EQ(opened.opened.size(), 1u);
    EXPECT_EQ(opened.opened[0].file, program / "logfile.txt");
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Automatic));
    EXPECT_EQ(form->triTray.Tip(), "自動実行モードで待機中です - Orvane");

    // Batch 2 fails again: one more balloon, the failure again.
    RunBatch();
    EXPECT_EQ(Balloons(), 2);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));

    // Batch 3 copies everything: no balloon, and the failure of batch 2 stays until it is seen.
    CloseHandle(held);
    RunBatch();
    EXPECT_TRUE(Exists(work / "dst-tray.ovp\\docs\\a.txt"));
    EXPECT_EQ(Balloons(), 2);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));
    // One failure, not two or three: opening the log cleared that of batch 1, batch 2 added its
    // own and batch 3 added none.
    EXPECT_EQ(form->Failures().Count(), 1);
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Automatic));
    EXPECT_EQ(Balloons(), 2);
}

TEST_F(TrayFormTest, DuringABatchTheTipNamesTheRunAndTheLeftButtonOpensTheProgressMenu) {
    MakeProject(true);
    MakeProject(true, "second.ovp");
    Setting("Automatic", 1);
    StartForm();
    ASSERT_TRUE(form->Batching());
    // Sent, not posted, so the handler has finished when the tip is read, and no messages are
    // pumped in between that could move the batch on.
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_MOUSEMOVE);
    // Two projects run at start: the first is in progress and second.ovp is the one still waiting,
    // hence the 1 in the text.
    EXPECT_EQ(form->triTray.Tip(), "[" + projectName + "] を実行中 (1 件待機)");
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(progressMenus.size(), 1u);

    ASSERT_TRUE(WaitForBatchEnd());
    // The second project's own destination proves that the batch went on to the waiting project
    // before it ended.
    EXPECT_TRUE(Exists(work / "dst-second.ovp\\docs\\a.txt"));
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(progressMenus.size(), 1u) << "no progress window, no menu for the left button";
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_MOUSEMOVE);
    EXPECT_EQ(form->triTray.Tip(), "自動実行モードで待機中です - Orvane");
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Automatic));
    EXPECT_EQ(Balloons(), 0);
}

TEST_F(TrayFormTest, TheMenuAndTheDoubleClickFollowTheRestrictions) {
    MakeProject(false);
    StartForm();
    int editorOpened = 0, adminOpened = 0, propertiesOpened = 0;
    form->TrayHooks.projectEditor = [&] { ++editorOpened; };
    form->TrayHooks.adminMode = [&] { ++adminOpened; };
    form->TrayHooks.programProperties = [&] { ++propertiesOpened; };

    const int P = kCmdProjectEditor, A = kCmdAutomatic, S = kCmdSelectProject, D = kCmdAdminMode,
              R = kCmdOrvanePorperty, G = kCmdDisplayLog, X = kCmdTerminate;
    struct Case {
        bool adminMode, setting, execute;
        std::vector<int> ids; // 0 a separator, -1 a submenu (restore, help)
    } cases[] = {
        {false, true, true, {P, 0, A, S, 0, D, R, G, -1, 0, -1, 0, X}},
        {true, false, false, {P, 0, A, S, 0, D, R, G, -1, 0, -1, 0, X}},
        {true, true, false, {S, G, 0, -1, 0, X}},
        {true, false, true, {P, 0, A, 0, D, R, G, 0, -1}},
        {true, true, true, {G, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adminMode << c.setting << c.execute);
        form->Settings.AdminMode = c.adminMode;
        form->Settings.AdminDisabledSetting = c.setting;
        form->Settings.AdminDisabledExecute = c.execute;
        ui::PopupMenu menu = form->ppmMenuPopup();
        EXPECT_EQ(MenuIds(menu.Get()), c.ids);
        HMENU helpMenu = GetSubMenu(menu.Get(), GetMenuItemCount(menu.Get()) -
                                                    (c.execute && c.adminMode ? 1 : 3));
        EXPECT_EQ(MenuIds(helpMenu),
                  (std::vector<int>{kCmdOrvaneHelp, kCmdTrayIconHelp, 0, kCmdAbout}));
        if (c.ids.size() == 13) { // the listed project's files can be restored
            EXPECT_EQ(MenuIds(GetSubMenu(menu.Get(), 8)), std::vector<int>{kCmdRestoreFirst});
        }
        const bool settings = !(c.adminMode && c.setting);
        if (settings) {
            EXPECT_EQ(GetMenuDefaultItem(menu.Get(), FALSE, 0), UINT(P));
            EXPECT_EQ(menu.Caption(P), "プロジェクト編集(&P)...");
            EXPECT_EQ(menu.Image(P), form->TrayPictures().MenuImage(0));
            EXPECT_EQ(menu.Image(A), nullptr) << "the mode item has its check mark, no image";
        }
        EXPECT_EQ(menu.Image(G), form->TrayPictures().MenuImage(4));

        // The double click opens the editor only when settings are allowed.
        const int before = editorOpened;
        SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_LBUTTONDBLCLK);
        EXPECT_EQ(editorOpened - before, settings ? 1 : 0);
    }

    // The items reach what they open; the check mark follows the mode.
    form->Settings = TQOrvaneProperty{};
    form->Settings.LogPath = program / "logfile.txt";
    form->TrayCommand(kCmdAdminMode);
    form->TrayCommand(kCmdOrvanePorperty);
    EXPECT_EQ(adminOpened, 1);
    EXPECT_EQ(propertiesOpened, 1);
    form->ppmMenuPopup();
    form->TrayCommand(kCmdRestoreFirst);
    ASSERT_NE(form->RestoreWindow(), nullptr) << "the restore item opens the project's restore";
    EXPECT_EQ(form->RestoreWindow()->Places().size(), 1u); // the destination, no history
    EXPECT_FALSE(form->ppmMenuPopup().Checked(A));
    form->TrayCommand(kCmdAutomatic);
    EXPECT_TRUE(form->Settings.Automatic);
    EXPECT_TRUE(form->ppmMenuPopup().Checked(A));
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Automatic));
    form->TrayCommand(kCmdAutomatic);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Manual));
    form->TrayCommand(kCmdOrvaneHelp);
    form->TrayCommand(kCmdTrayIconHelp);
    ASSERT_EQ(help.requests.size(), 2u);
    EXPECT_EQ(help.requests[0].context, 1u);
    EXPECT_EQ(help.requests[1].context, 3u);
    EXPECT_EQ(help.requests[1].file, program / "Orvane.chm");
    // Commands without their window yet do nothing harmful.
    form->TrayHooks = {};
    form->TrayCommand(kCmdProjectEditor);
    form->TrayCommand(kCmdSelectProject);
    form->TrayCommand(kCmdAdminMode);
    form->TrayCommand(kCmdOrvanePorperty);
    // The exit is refused while the administrator has disabled it.
    form->Settings.AdminMode = form->Settings.AdminDisabledExecute = true;
    form->TrayCommand(kCmdTerminate);
    PumpUntil([] { return false; }, 200);
    EXPECT_NE(form->Handle(), nullptr);
}

TEST_F(TrayFormTest, TheAdministratorCanWithdrawTheIconAndANewShellGetsItBack) {
    MakeProject(false);
    Setting("AdminMode", 1);
    Setting("AdminDisabledTaskTray", 1);
    StartForm();
    // The one-second check refreshes nothing that is not shown.
    PumpUntil([] { return false; }, 1500);
    // Each stray call is reported with its message number, which says more than a failed count.
    for (const NotifyCall& c : notify.calls)
        ADD_FAILURE() << "sent while withdrawn: " << c.message;
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(notify.Take().empty());

    // Shown again (as after the administrator's OK): the check refreshes it every second, and
    // a restarted shell gets it added again.
    form->Settings.AdminDisabledTaskTray = false;
    // Changing the setting does not itself bring the icon back; this call applies it.
    form->UpdateTrayVisibility();
    ASSERT_EQ(notify.calls.size(), 1u);
    EXPECT_EQ(notify.Take()[0].message, DWORD(NIM_ADD));
    // Three seconds leave room for the one-second check on a slow machine. The list was emptied
    // just before, so whatever arrives was sent by the check.
    ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }, 3000));
    EXPECT_EQ(notify.Take()[0].message, DWORD(NIM_MODIFY));
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::TaskbarCreatedMessage(), 0, 0);
    std::vector<NotifyCall> c = notify.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_ADD));
    // One add call carries image and tip together, so the new shell needs nothing else to show the
    // icon as it was.
    EXPECT_EQ(c[0].icon, Image(TrayImage::Manual));
    EXPECT_EQ(c[0].tip, "手動実行モードで待機中です - Orvane");
}

TEST_F(TrayFormTest, TheVersionBoxShowsBothProgramsVersionsFromTheirResources) {
    MakeProject(false);
    StartForm();
    const FileVersion built = BuiltVersion();
    const std::string version =
        VersionText(built) + " (ビルド " + std::to_string(built.build) + ")";
    std::vector<std::string> seen;
    // Run by the modal runner in place of a user. It collects the label texts in a fixed order, so
    // seen[2] is the engine's line, and then presses OK.
    auto read = [&](ui::ModalForm& f) {
        // The cast to a reference throws if another form comes up, so a wrong window cannot pass
        // for the version box.
        auto& box = dynamic_cast<TfrmVersion&>(f);
        EXPECT_TRUE(IsWindowVisible(box.Handle()));
        for (ui::Label* l : {&box.lblProduct, &box.lblResident, &box.lblEngine, &box.lblCopyright})
            seen.push_back(l->Text());
        box.btnOK.Click();
        EXPECT_TRUE(box.ModalEnded()) << "OK ends the box";
    };
    modal.Expect(read, IDCANCEL).Expect(read, IDCANCEL);
    form->TrayCommand(kCmdAbout);
    EXPECT_EQ(seen, (std::vector<std::string>{"Orvane for Windows 9x/NT",
                                              "常駐プログラム  バージョン " + version,
                                              "ミラーリングエンジン  バージョン " + version,
                                              std::string(str::kCopyright)}));
    // Without an engine beside the program the box says it cannot read its version.
    ASSERT_TRUE(DeleteFileW(WinPath(program / "orvengine.exe").c_str()));
    seen.clear();
    // The engine's version is read again at each opening; a value kept from the first box would
    // still show here.
    form->TrayCommand(kCmdAbout);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], "ミラーリングエンジン  バージョン情報を読めません");
    // TearDown judges the prompter but not the modal runner, so that is done here.
    EXPECT_EQ(modal.Verdict(), "");
}

TEST(TrayPictures, ThePictureAndMenuResourcesLoadAtTheSmallIconSize) {
    TrayImages images;
    // A null name gives the running test program, so the pictures must be linked into it as
    // resources.
    ASSERT_TRUE(images.Load(GetModuleHandleW(nullptr)));
    EXPECT_EQ(images.Size(), GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(images.Frames().size(), 7u);
    for (TrayImage i : {TrayImage::Automatic, TrayImage::Manual, TrayImage::Failure}) {
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(images.Get(i), &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, images.Size());
        // GetIconInfo makes two new bitmaps that belong to the caller, and both would leak on each
        // pass if not deleted.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    for (int i = 0; i < 8; ++i) {
        BITMAP bm{};
        ASSERT_NE(images.MenuImage(i), nullptr) << i;
        GetObjectW(images.MenuImage(i), sizeof bm, &bm);
        // Menu images are always 16 pixels wide, whereas the tray icons above follow the system's
        // small icon size.
        EXPECT_EQ(bm.bmWidth, 16);
        EXPECT_EQ(bm.bmBitsPixel, 32);
    }
    EXPECT_EQ(images.MenuImage(8), nullptr);
    EXPECT_EQ(images.MenuImage(-1), nullptr);
}

TEST(VersionResources, BothProgramsCarryTheVersionTheyWereBuiltAs) {
    // The result is optional: a program whose version cannot be read compares as unequal, so this
    // also proves that the resource is there.
    EXPECT_EQ(ReadFileVersion(FromBuild(ORV_ENGINE_EXE)), BuiltVersion());
    EXPECT_EQ(ReadFileVersion(FromBuild(ORV_RESIDENT_EXE)), BuiltVersion());
    TempDir dir;
    MakeFile(dir / "plain.txt", "no resource here");
    // A file without a version resource and a file that does not exist give the same empty result,
    // not an error.
    EXPECT_EQ(ReadFileVersion(dir / "plain.txt"), std::nullopt);
    EXPECT_EQ(ReadFileVersion(dir / "missing.exe"), std::nullopt);
}

TEST_F(TrayFormTest, TheStartWritesTheUpdateEntry) {
    MakeProject(false);
    StartForm();
    platform::TQRegEx reg;
    // Opened without creating it. SetUp deleted this key, so it can be opened here only because
    // the start of the form made it.
    ASSERT_TRUE(reg.OpenKey(updateKey, false));
    EXPECT_EQ(reg.ReadString("Name"), "Orvane");
    EXPECT_EQ(reg.ReadInteger("Build"), BuiltVersion().build);
    EXPECT_EQ(reg.ReadString("Path"), program / "Orvane.exe");
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

// Held without sharing, as a program writing it would: its copy fails.
struct HeldFile {
    explicit HeldFile(const std::string& path)
        : handle(CreateFileW(WinPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() { Release(); }
    void Release() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    HANDLE handle;
};

std::string CopyFailure(const std::string& src, const std::string& dst) {
    return "複製失敗: " + src + " ->X " + dst + "\r\n理    由: " + SystemErrorText(32);
}

TEST_F(TrayFormTest, WithTheLogOffTheFailuresAreShownFromTheProgramsOwnList) {
    MakeProject(false);
    HeldFile held(src + "\\a.txt");
    ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
    StartForm();
    RunBatch();
    EXPECT_FALSE(form->Settings.LogCreation);
    EXPECT_EQ(form->triTray.Tip(), "[" + projectName + "] の実行で 1 件失敗しました - Orvane");
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));

    prompter.ExpectMessage("実行エラーの一覧",
                           "最近の実行で 1 件の失敗がありました\r\n\r\n[" + projectName + "]\r\n" +
                               CopyFailure(src + "\\a.txt", work / "dst-tray.ovp\\docs\\a.txt"),
                           MB_ICONWARNING | MB_OK, IDOK);
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(prompter.Remaining(), 0u);
    EXPECT_TRUE(opened.opened.empty());
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Manual)) << "seen: the mode image is back";

    // Nothing left to show and no log file: the box that says how to get one.
    prompter.ExpectMessage(std::string(str::kLogMissingCaption), std::string(str::kLogMissingText),
                           MB_ICONERROR | MB_OK, IDOK);
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(prompter.Remaining(), 0u);
}

TEST_F(TrayFormTest, ALogThatCannotBeOpenedIsSaidAndTheFailuresStayUntilShown) {
    MakeProject(false);
    Setting("LogCreation", 1);
    HeldFile held(src + "\\a.txt");
    StartForm();
    RunBatch();
    const std::string log = program / "logfile.txt";
    ASSERT_TRUE(Exists(log));

    opened.succeed = false;
    prompter.ExpectMessage("実行エラーの一覧",
                           "ログファイル " + log + " を開けませんでした\r\n\r\n"
                           "最近の実行で 1 件の失敗がありました\r\n\r\n[" + projectName + "]\r\n" +
                               CopyFailure(src + "\\a.txt", work / "dst-tray.ovp\\docs\\a.txt"),
                           MB_ICONWARNING | MB_OK, IDOK);
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(opened.opened.size(), 1u);
    EXPECT_EQ(prompter.Remaining(), 0u);
    EXPECT_FALSE(form->Failures().Failed());

    prompter.ExpectMessage("ログファイルを開けません", "ログファイル " + log + " を開けませんでした",
                           MB_ICONERROR | MB_OK, IDOK);
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(prompter.Remaining(), 0u);
}

// A batch that fails while the list of failures is open: its failure was not shown and stays.
TEST_F(TrayFormTest, AFailureThatComesWhileTheListIsOpenStaysToBeSeen) {
    MakeProject(false);
    HeldFile held(src + "\\a.txt");
    StartForm();
    RunBatch();
    prompter.Expect({ui::PromptKind::Message, std::string("実行エラーの一覧"), std::nullopt,
                     MB_ICONWARNING | MB_OK, {IDOK, ""}});
    prompter.during = [&](const ui::PromptRequest&) {
        form->StartMirroring(form.get(), ReadProject(projectPath).project, "");
        EXPECT_TRUE(WaitForBatchEnd());
    };
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(prompter.Remaining(), 0u);
    EXPECT_EQ(form->Failures().Count(), 1) << "the second batch's failure was never shown";
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));
    EXPECT_EQ(form->triTray.Tip(), "[" + projectName + "] の実行で 1 件失敗しました - Orvane");
}

// With appending off each batch replaces the log, except while it holds failures the user has
// not seen: the count of the icon is what the log shows.
TEST_F(TrayFormTest, ANewBatchKeepsTheFailuresNotYetSeenInTheLog) {
    MakeProject(false);
    Setting("LogCreation", 1);
    HeldFile held(src + "\\a.txt");
    StartForm();
    RunBatch();
    held.Release();
    RunBatch(); // copies a.txt
    const std::string log = program / "logfile.txt";
    const std::string failure = CopyFailure(src + "\\a.txt", work / "dst-tray.ovp\\docs\\a.txt");
    std::string text = DecodeSharedText(ReadFile(log));
    EXPECT_NE(text.find(failure), std::string::npos) << text;
    EXPECT_NE(text.find("複製成功: " + src + "\\a.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find("Orvane ログファイル"), text.rfind("Orvane ログファイル"));
    EXPECT_EQ(form->Failures().Count(), 1);

    form->TrayCommand(kCmdDisplayLog);
    ASSERT_EQ(opened.opened.size(), 1u);
    EXPECT_EQ(opened.opened[0].file, log);
    EXPECT_FALSE(form->Failures().Failed());

    // Seen: the next batch replaces the log again.
    RunBatch();
    text = DecodeSharedText(ReadFile(log));
    EXPECT_EQ(text.find(failure), std::string::npos) << text;
    EXPECT_EQ(text.find("名    前"), text.rfind("名    前")) << text;
}

// The log past its size limit goes to the rotated file at a batch's start; the failures it
// held are shown from the program's list, since the log file shown no longer has them.
TEST_F(TrayFormTest, ARotatedLogsFailuresAreShownFromTheProgramsList) {
    MakeProject(false);
    Setting("LogCreation", 1);
    Setting("LogAppend", 1);
    Setting("LogSizeLimit", 1);
    const std::string log = program / "logfile.txt";
    // An older log just below the limit: the first batch continues it past the limit.
    WriteFile(log, std::string(1000, 'x') + "\r\n");
    HeldFile held(src + "\\a.txt");
    StartForm();
    RunBatch();
    const std::string first = ReadFile(log);
    ASSERT_GE(first.size(), 1024u);
    EXPECT_EQ(first.substr(0, 1002), std::string(1000, 'x') + "\r\n");
    held.Release();
    RunBatch();
    EXPECT_EQ(ReadFile(program / "logfile.old.txt"), first);
    EXPECT_EQ(DecodeSharedText(ReadFile(log)).find("Orvane ログファイル"), 25u + 72u)
        << "the new file begins with the header";

    prompter.ExpectMessage("実行エラーの一覧",
                           "最近の実行で 1 件の失敗がありました\r\n\r\n[" + projectName + "]\r\n" +
                               CopyFailure(src + "\\a.txt", work / "dst-tray.ovp\\docs\\a.txt"),
                           MB_ICONWARNING | MB_OK, IDOK);
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_TRUE(opened.opened.empty());
}

// The tooltip counts the failures the user can look up and names every project that had
// them: a registry export that succeeds is none, and two failing projects are both named.
TEST_F(TrayFormTest, TheTipsCountAndNamesAreThoseOfTheFailuresShown) {
    const std::wstring base = L"Software\\OrvaneTrayTip" + std::to_wstring(GetCurrentProcessId());
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, base.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    struct Cleanup {
        std::wstring key;
        ~Cleanup() { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
    } cleanup{base};
    MakeProject(false);
    MakeProject(false, "second.ovp");
    {
        ProjectDraft d = ReadProject(projectPath);
        TQItem reg = FolderItem("", "");
        reg.Category = kCategoryRegistry;
        reg.Address = "HKEY_CURRENT_USER\\" + Narrow(base);
        reg.DestinationSubFolder = "tip.reg";
        d.items.insert(d.items.begin(), reg);
        WriteProject(d);
    }
    const std::string second = ReadProject(work / "second.ovp").project.Name;
    HeldFile held(src + "\\a.txt");
    StartForm();
    form->StartMirroring(form.get(), ReadProject(projectPath).project, "");
    form->StartMirroring(form.get(), ReadProject(work / "second.ovp").project, "");
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_TRUE(Exists(work / "dst-tray.ovp\\tip.reg")) << "the export succeeded";
    EXPECT_EQ(form->Failures().Count(), 2);
    EXPECT_EQ(form->triTray.Tip(),
              ui::CutTrayTip("[" + projectName + "]，[" + second + "] の実行で 2 件失敗しました - Orvane"));
    prompter.Expect({ui::PromptKind::Message, std::string("実行エラーの一覧"), std::nullopt,
                     MB_ICONWARNING | MB_OK, {IDOK, ""}});
    form->TrayCommand(kCmdDisplayLog);
    ASSERT_EQ(prompter.Requests().size(), 1u);
    const std::string& text = prompter.Requests()[0].text;
    EXPECT_EQ(text.rfind("最近の実行で 2 件の失敗がありました", 0), 0u) << text;
    EXPECT_NE(text.find("[" + second + "]\r\n" +
                        CopyFailure(src + "\\a.txt", work / "dst-second.ovp\\docs\\a.txt")),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Registry"), std::string::npos) << text;
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

// A source that came back empty: the run holds its removals, the tray offers them, and only
// the user's Yes runs the project again with them allowed.
TEST_F(TrayFormTest, HeldRemovalsAreOfferedFromTheTrayAndGoOnlyWhenConfirmed) {
    MakeProject(false);
    StartForm();
    RunBatch();
    const std::string copies = work / "dst-tray.ovp\\docs";
    ASSERT_TRUE(Exists(copies + "\\a.txt") && Exists(copies + "\\b.txt"));
    auto offered = [&] {
        ui::PopupMenu menu = form->ppmMenuPopup();
        const std::vector<int> ids = MenuIds(menu.Get());
        return std::find(ids.begin(), ids.end(), int(kCmdHeldRemovals)) != ids.end();
    };
    EXPECT_FALSE(offered());

    DeleteFileW(WinPath(src + "\\a.txt").c_str());
    DeleteFileW(WinPath(src + "\\b.txt").c_str());
    RunBatch();
    EXPECT_TRUE(Exists(copies + "\\a.txt") && Exists(copies + "\\b.txt")) << "held, not removed";
    ASSERT_EQ(form->Held().size(), 1u);
    const std::string reason = str::FormatAll(str::kHeldEmptySource, {"2", "2"});
    EXPECT_EQ(form->Held().begin()->second.reason, reason);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure)) << "a held run is seen like a failure";
    EXPECT_TRUE(offered());
    const std::string question = str::FormatAll(str::kHeldConfirmText, {projectName, reason});
    const unsigned flags = MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2;

    // No: nothing runs, the files stay, and the offer stays.
    prompter.ExpectMessage(std::string(str::kHeldConfirmCaption), question, flags, IDNO);
    form->TrayCommand(kCmdHeldRemovals);
    EXPECT_FALSE(form->Batching());
    EXPECT_TRUE(offered());

    // Yes: the project runs once with its removals allowed; exactly the held files go.
    prompter.ExpectMessage(std::string(str::kHeldConfirmCaption), question, flags, IDYES);
    form->TrayCommand(kCmdHeldRemovals);
    ASSERT_TRUE(form->Batching());
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_FALSE(Exists(copies + "\\a.txt"));
    EXPECT_FALSE(Exists(copies + "\\b.txt"));
    EXPECT_TRUE(form->Held().empty());
    EXPECT_FALSE(offered());
}

// A project of one folder on an interval of 90 minutes, its last good run at `lastGood`
// (none when 0).
void MakeScheduledProject(const std::string& path, const std::string& src, DateTime lastGood,
                          std::string& name) {
    MakeFile(src + "\\a.txt", "alpha");
    ProjectDraft d = NewProject(path, path + ".dst");
    d.execute.Appointment = kAppointInterval;
    d.execute.Interval = 90;
    d.items = {FolderItem(src, "docs")};
    d.project.LastGoodRunDate = lastGood;
    WriteProject(d);
    name = d.project.Name;
}

// A text as a regular expression that matches it alone.
std::string Escaped(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([\[\]().*+?^$|{}\\])"), "\\$&");
}

std::string IniValue(const std::string& file, const char* key) {
    std::string bytes;
    EXPECT_EQ(io::ReadWholeFile(file, bytes), 0) << file;
    return IniDocument::Parse(bytes).GetString("Project", key);
}

// The time format of the user's locale without its seconds, as the tray writes the next run.
std::string TimeWithoutSecondsPattern() {
    wchar_t picture[80] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, 80);
    std::string p = Narrow(picture);
    for (const char* seconds : {":ss", ":s", ".ss", ".s"})
        if (size_t at = p.find(seconds); at != std::string::npos)
            p.erase(at, std::string_view(seconds).size());
    return PatternOfPicture(p);
}

// A run keeps its project's last good run only when nothing of it failed; the tooltip then
// names the next scheduled run, read from the notify data the shell was sent.
TEST_F(TrayFormTest, AGoodRunIsKeptAndTheTipNamesTheNextScheduledRun) {
    MakeScheduledProject(projectPath, src, 0, projectName);
    Setting("LogCreation", 1);
    {
        TQOrvaneProjectManager list(program / "_orvane.prj");
        list.AddToList(projectPath);
    }
    Setting("Automatic", 1);
    const DateTime runEnd = NowLocal() + 30.0 / 1440; // told apart from the engine's clock
    clock = [&] { return runEnd; };
    HANDLE held = CreateFileW(WinPath(src + "\\a.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    StartForm();
    RunBatch();
    EXPECT_EQ(form->Failures().Count(), 1);
    EXPECT_EQ(IniValue(projectPath, "LastGoodRunDate"), "") << "a run with a failed copy";
    CloseHandle(held);
    RunBatch();
    EXPECT_TRUE(Exists(projectPath + ".dst\\docs\\a.txt"));
    const std::optional<DateTime> kept = ParseDateTime(IniValue(projectPath, "LastGoodRunDate"));
    ASSERT_TRUE(kept) << "the good run is kept";
    EXPECT_NEAR(*kept, runEnd, 1e-6) << "at the program's time of the run's end";
    ASSERT_EQ(form->StaleBackups().size(), 0u);

    // The failure of the first run seen: the mode, and on the second line the next run, 90
    // minutes after the last request.
    form->TrayCommand(kCmdDisplayLog);
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_MOUSEMOVE);
    const DateTime next = ReadProject(projectPath).project.PreviousExecuted + 90.0 / 1440;
    const CivilTime at = ToCivil(next); // the minute shown: its seconds dropped
    ASSERT_FALSE(notify.calls.empty());
    const std::string tip = notify.calls.back().tip;
    EXPECT_EQ(tip, form->triTray.Tip());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(tip, m,
                                 std::regex("自動実行モードで待機中です - Orvane\n次回: \\[" +
                                            Escaped(projectName) +
                                            "\\] (" + ShortDatePattern() + ") (" +
                                            TimeWithoutSecondsPattern() + ")")))
        << tip;
    EXPECT_NE(m[1].str().find(std::to_string(at.day)), std::string::npos) << tip;
    const std::string minute = (at.minute < 10 ? "0" : "") + std::to_string(at.minute);
    EXPECT_NE(m[2].str().find(minute), std::string::npos) << tip;

    // Manual mode starts nothing by the schedule: no next run.
    form->TrayCommand(kCmdAutomatic);
    EXPECT_EQ(form->triTray.Tip(), "手動実行モードで待機中です - Orvane");
}

// Days without a good run: the warning image, the tooltip naming the project, one balloon a
// day that a start later the same day does not repeat; a good run ends it.
TEST_F(TrayFormTest, AProjectWithoutAGoodRunForDaysWarnsWithOneBalloonADay) {
    // The program's clock: today at noon, the last good run eight days before.
    const DateTime today = std::floor(NowLocal());
    DateTime now = today + 0.5;
    clock = [&] { return now; };
    MakeScheduledProject(projectPath, src, now - 8, projectName);
    {
        TQOrvaneProjectManager list(program / "_orvane.prj");
        list.AddToList(projectPath);
    }
    // Manual mode: nothing runs by itself, which is how backups stop unnoticed.
    StartForm();
    ASSERT_EQ(form->StaleBackups().size(), 1u);
    EXPECT_EQ(form->StaleBackups()[0].days, 8);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));
    ASSERT_EQ(Balloons(), 1);
    const std::regex balloon("正常に実行されていないプロジェクトがあります\r\n\\[" +
                             Escaped(projectName) + "\\] 最後の正常な実行: " +
                             ShortDatePattern() + " " + TimeWithoutSecondsPattern() +
                             " \\((\\d+) 日前\\)\r\n"
                             "トレイメニューの \\[プロジェクトを選択して実行\\] で実行できます");
    std::smatch m;
    std::string text = LastBalloon();
    ASSERT_TRUE(std::regex_match(text, m, balloon)) << text;
    EXPECT_EQ(m[1].str(), "8");
    SendMessageW(form->triTray.Handle(), ui::TrayIcon::kCallbackMessage, 0, WM_MOUSEMOVE);
    EXPECT_EQ(form->triTray.Tip(), "[" + projectName + "] は 8 日以上正常に実行されていません");

    // The one-second check goes on all day without another balloon.
    for (DateTime t : {0.6, 0.75, 0.99}) {
        now = today + t;
        SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    }
    EXPECT_EQ(Balloons(), 1);

    // Started again that day: the warning, but no balloon.
    form.reset();
    notify.calls.clear();
    StartForm();
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));
    EXPECT_EQ(Balloons(), 0);

    // The next day the balloon comes once more.
    now = today + 1.5;
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    ASSERT_EQ(Balloons(), 1);
    text = LastBalloon();
    ASSERT_TRUE(std::regex_match(text, m, balloon)) << text;
    EXPECT_EQ(m[1].str(), "9");

    // A good run ends the warning.
    RunBatch();
    EXPECT_TRUE(form->StaleBackups().empty());
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Manual));
    EXPECT_EQ(form->triTray.Tip(), "手動実行モードで待機中です - Orvane");
    EXPECT_EQ(Balloons(), 1);
}

// The balloon of a batch's failures is not replaced by the stale one a moment later: that
// one waits until the failures have been seen.
TEST_F(TrayFormTest, TheStaleBalloonWaitsUntilTheFailuresBalloonHasBeenSeen) {
    const DateTime today = std::floor(NowLocal());
    DateTime now = today + 0.5;
    clock = [&] { return now; };
    MakeScheduledProject(projectPath, src, now - 8, projectName);
    {
        TQOrvaneProjectManager list(program / "_orvane.prj");
        list.AddToList(projectPath);
    }
    Setting("LogCreation", 1);
    // Seen today already: the start shows none.
    platform::TQRegEx reg;
    ASSERT_TRUE(reg.OpenKey(key + "\\BackupAges", true));
    reg.WriteInteger("StaleBalloonDay", DayOf(now));
    reg.CloseKey();
    StartForm();
    EXPECT_EQ(Balloons(), 0);

    // The next day a batch fails: its balloon, and the stale one not over it.
    now = today + 1.5;
    HANDLE held = CreateFileW(WinPath(src + "\\a.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RunBatch();
    CloseHandle(held);
    ASSERT_EQ(Balloons(), 1);
    const std::string failure = LastBalloon();
    EXPECT_NE(failure.find("の実行で 1 件の失敗がありました"), std::string::npos) << failure;
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(Balloons(), 1);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure));

    // Seen: the stale balloon follows at the next check, once.
    form->TrayCommand(kCmdDisplayLog);
    EXPECT_EQ(ShownIcon(), Image(TrayImage::Failure)) << "still stale";
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    SendMessageW(form->Handle(), WM_TIMER, 1, 0);
    ASSERT_EQ(Balloons(), 2);
    EXPECT_EQ(LastBalloon().rfind("正常に実行されていないプロジェクトがあります", 0), 0u)
        << LastBalloon();
}

// What a run request tells the engine of its removals: automatic runs hold them, a run the
// user asked for asks, a confirmed run makes them.
TEST(KernelCommandLine, TheRunsConsentToRemovalsIsAnOptionAfterTheThreeArguments) {
    TQProjectSection p;
    p.ProjectPath = "C:\\p\\a.ovp";
    EXPECT_EQ(TQOrvaneKernel::CommandLine(42, p), "\"orvengine.exe\" \"42\" \"C:\\p\\a.ovp\" \"\"");
    p.RemovalConsent = kConsentAsk;
    EXPECT_EQ(TQOrvaneKernel::CommandLine(42, p),
              "\"orvengine.exe\" \"42\" \"C:\\p\\a.ovp\" \"\" \"/ask-removals\"");
    p.RemovalConsent = kConsentAllow;
    EXPECT_EQ(TQOrvaneKernel::CommandLine(42, p),
              "\"orvengine.exe\" \"42\" \"C:\\p\\a.ovp\" \"\" \"/allow-removals\"");
}

} // namespace
} // namespace orv::test
