// The administrator dialog driven through its states as an administrator would, on the real
// main form: the password set, verified, refused, changed; OK and Cancel; the hotkey; the
// restrictions where they apply; what reaches the registry.
#include "main_form_fixture.h"

#include "common/win_text_win.h"
#include "harness/wine_env.h"
#include "resident/admin/admin_password.h"
#include "resident/admin/admin_password_win.h"
#include "resident/tray_menu.h"
#include "strings/orvane_string.h"
#include "support/key_trial.h"
#include "ui/dpi_win.h"

namespace orv::test {
namespace {

using ui::prompt_code::kIconError;
using ui::prompt_code::kIconInformation;
using ui::prompt_code::kOk;

std::string Caption(HWND w) {
    wchar_t buf[256] = {};
    GetWindowTextW(w, buf, 256);
    return Narrow(buf);
}

class AdminDialogTest : public MainFormTest {
  protected:
    AdminDialog& A() { return form->Admin(); }
    HWND Form() { return form->Handle(); }

    // Which of the dialog's parts show.
    struct Layout {
        bool password, confirm, admin, modeEnabled, changeEnabled;
        bool operator==(const Layout&) const = default;
    };
    Layout Now() {
        return {A().grpPassword.Visible() && A().edtPassword.Visible() && A().Label20.Visible(),
                A().Label21.Visible() && A().edtConfirmPassword.Visible(),
                A().grpAdmin.Visible() && A().chkDisabledSetting.Visible() &&
                    A().htkAdmin.Visible(),
                A().chkAdminMode.Enabled(), A().btnChangePassword.Enabled()};
    }
    static constexpr Layout kSetLayout{true, true, false, false, false};
    static constexpr Layout kVerifyLayout{true, false, false, false, false};

    void Type(const std::string& password, const std::string& confirm) {
        A().edtPassword.SetText(password);
        A().edtConfirmPassword.SetText(confirm);
    }
    void ExpectPasswordsDiffer() {
        prompter.ExpectMessage(std::string(str::kAdminPasswordsDifferCaption),
                               std::string(str::kAdminPasswordsDifferText), MB_ICONERROR | MB_OK,
                               kOk);
    }
    void ExpectPasswordWrong() {
        prompter.ExpectMessage(std::string(str::kAdminPasswordWrongCaption),
                               std::string(str::kAdminPasswordWrongText), MB_ICONERROR | MB_OK,
                               kOk);
    }
    void ExpectNoPassword() {
        prompter.ExpectMessage(std::string(str::kAdminNoPasswordCaption),
                               std::string(str::kAdminNoPasswordText), MB_ICONINFORMATION | MB_OK,
                               kOk);
    }
    void StartWithPassword(const std::string& password) {
        WriteSetting("AdminPassword", HashAdminPassword(password, NewPasswordSalt()));
        Start();
    }
    void Verdicts() {
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(runner.Verdict(), "");
    }
};

TEST_F(AdminDialogTest, AtFirstNoPasswordIsAskedTwiceAndTheSettingsShowAtOnce) {
    MakeSettingsKey();
    Start();
    EXPECT_FALSE(IsWindowVisible(Form()));
    EXPECT_EQ(Now(), (Layout{false, false, false, true, false})); // both groups hidden at first
    EXPECT_TRUE(form->triTray.Visible());
    ExpectNoPassword();
    ExpectPasswordsDiffer();
    runner.Expect(
        [&](ui::ModalForm&) {
            EXPECT_TRUE(IsWindowVisible(Form()));
            EXPECT_EQ(Caption(Form()), str::kAdminCaption);
            RECT client;
            GetClientRect(Form(), &client);
            EXPECT_EQ(client.right, ui::ScaleForDpi(354, ui::DpiOf(Form())));
            EXPECT_EQ(client.bottom, ui::ScaleForDpi(257, ui::DpiOf(Form())));
            EXPECT_TRUE(GetWindowLongW(Form(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
            EXPECT_EQ(Now(), kSetLayout);
            EXPECT_EQ(GetFocus(), A().edtPassword.Handle());
            EXPECT_TRUE(GetWindowLongW(A().edtPassword.Handle(), GWL_STYLE) & ES_PASSWORD);

            Type("secret", "secreT");
            A().btnSetPassword.Click();
            EXPECT_EQ(Now(), kSetLayout);
            EXPECT_TRUE(form->Settings.AdminPassword.empty());

            Type("secret", "secret");
            A().btnSetPassword.Click();
            EXPECT_EQ(Now(), (Layout{false, false, false, true, true}));
            EXPECT_FALSE(A().chkAdminMode.Checked());
            EXPECT_EQ(A().htkAdmin.Shortcut(), kDefaultAdminHotkey);
            EXPECT_TRUE(IsPasswordHash(form->Settings.AdminPassword));
            // Kept in memory until the settings are saved.
            EXPECT_EQ(ReadSetting("AdminPassword"), "<missing>");

            A().chkAdminMode.Click();
            EXPECT_EQ(Now(), (Layout{false, false, true, true, true}));
            A().chkAdminMode.Click();
            EXPECT_FALSE(Now().admin);
            A().chkAdminMode.Click();
            A().chkDisabledExecute.Click();
            A().chkDisabledTaskTray.Click();
            A().htkAdmin.SetShortcut(0xC07A); // Ctrl+Alt+F11
            A().btnOK.Click();
            EXPECT_TRUE(A().ModalEnded());
        },
        IDCANCEL);
    form->ShowAdminDialog();
    Verdicts();
    EXPECT_EQ(A().ModalResult(), IDOK);
    EXPECT_FALSE(IsWindowVisible(Form()));
    EXPECT_EQ(Caption(Form()), str::kAdminCaption); // the caption stays

    const TQOrvaneProperty& s = form->Settings;
    EXPECT_TRUE(s.AdminMode);
    EXPECT_FALSE(s.AdminDisabledSetting);
    EXPECT_TRUE(s.AdminDisabledExecute);
    EXPECT_TRUE(s.AdminDisabledTaskTray);
    EXPECT_EQ(s.AdminHotkey, 0xC07A);
    EXPECT_FALSE(form->triTray.Visible()); // the icon goes at once
    // OK saved every setting.
    EXPECT_EQ(ReadIntSetting("AdminMode"), 1);
    EXPECT_EQ(ReadIntSetting("AdminDisabledSetting"), 0);
    EXPECT_EQ(ReadIntSetting("AdminDisabledExecute"), 1);
    EXPECT_EQ(ReadIntSetting("AdminDisabledTaskTray"), 1);
    EXPECT_EQ(ReadIntSetting("AdminHotkey"), 0xC07A);
    const std::string stored = ReadSetting("AdminPassword");
    EXPECT_EQ(stored, s.AdminPassword);
    EXPECT_EQ(CheckAdminPassword(stored, "secret", 0), PasswordCheck::Right);
    EXPECT_EQ(stored.find("secret"), std::string::npos);

    // The new hotkey is the program's: another registration of it is refused.
    EXPECT_FALSE(RegisterHotKey(nullptr, 77, MOD_CONTROL | MOD_ALT, VK_F11));
    EXPECT_EQ(GetLastError(), 1409u);
}

TEST_F(AdminDialogTest, AStoredPasswordIsVerifiedAndAWrongOneKeepsTheDialogLocked) {
    StartWithPassword("right one");
    ExpectPasswordWrong();
    runner.Expect(
        [&](ui::ModalForm&) {
            EXPECT_EQ(Now(), kVerifyLayout); // no information box, one edit
            Type("wrong one", "");
            A().btnSetPassword.Click();
            EXPECT_EQ(Now(), kVerifyLayout);
            EXPECT_EQ(A().edtPassword.Text(), "wrong one");
            // OK while locked tries the password, and nothing else.
            Type("right one", "");
            A().btnOK.Click();
            EXPECT_FALSE(A().ModalEnded());
            EXPECT_EQ(Now(), (Layout{false, false, false, true, true}));
            EXPECT_EQ(A().edtPassword.Text(), "");
            A().chkAdminMode.Click();
            A().btnCancel.Click();
        },
        IDOK);
    const std::string before = ReadSetting("AdminPassword");
    form->ShowAdminDialog();
    Verdicts();
    EXPECT_EQ(A().ModalResult(), IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(Form()));
    EXPECT_FALSE(form->Settings.AdminMode); // Cancel keeps the settings
    EXPECT_EQ(ReadIntSetting("AdminMode"), -1);
    EXPECT_EQ(ReadSetting("AdminPassword"), before);
    EXPECT_TRUE(form->triTray.Visible());
}

TEST_F(AdminDialogTest, ChangingThePasswordAsksForTheNewOneTwiceWithoutTheInformationBox) {
    StartWithPassword("old");
    runner.Expect(
        [&](ui::ModalForm&) {
            Type("old", "");
            A().btnSetPassword.Click();
            ASSERT_TRUE(A().btnChangePassword.Enabled());
            A().chkAdminMode.Click();
            A().btnChangePassword.Click();
            EXPECT_EQ(Now(), kSetLayout);
            EXPECT_EQ(A().edtPassword.Text(), "");
            Type("new", "new");
            A().btnSetPassword.Click();
            EXPECT_EQ(Now(), (Layout{false, false, false, true, true}));
            A().btnCancel.Click();
        },
        IDOK);
    const std::string before = ReadSetting("AdminPassword");
    form->ShowAdminDialog();
    Verdicts();
    // Cancel keeps the new password in memory; it is stored when the settings are saved,
    // at the latest when the program ends.
    EXPECT_EQ(CheckAdminPassword(form->Settings.AdminPassword, "new", 0), PasswordCheck::Right);
    EXPECT_EQ(ReadSetting("AdminPassword"), before);
    form.reset();
    const std::string after = ReadSetting("AdminPassword");
    EXPECT_EQ(CheckAdminPassword(after, "new", 0), PasswordCheck::Right);
    EXPECT_EQ(CheckAdminPassword(after, "old", 0), PasswordCheck::Wrong);
    EXPECT_EQ(ReadIntSetting("AdminMode"), 0);
}

TEST_F(AdminDialogTest, TheHotkeyOpensTheDialogOnlyWhenItIsHidden) {
    StartWithPassword("pw");
    runner.Expect(
        [&](ui::ModalForm&) {
            Type("typed", "");
            form->Send(WM_HOTKEY, 1, 0); // pressed again while open: nothing
            EXPECT_EQ(A().edtPassword.Text(), "typed");
            EXPECT_EQ(runner.Runs(), 1);
        },
        IDCANCEL);
    form->Send(WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT | MOD_ALT, 'D'));
    EXPECT_EQ(runner.Runs(), 1);
    form->Send(WM_HOTKEY, 2, 0); // not the administrator's id
    EXPECT_EQ(runner.Runs(), 1);
    // Opened again, it starts from the locked state whatever was left in it.
    runner.Expect(
        [&](ui::ModalForm&) {
            EXPECT_EQ(Now(), kVerifyLayout);
            EXPECT_EQ(A().edtPassword.Text(), "");
        },
        IDCANCEL);
    form->mnuAdminModeClick();
    EXPECT_EQ(runner.Runs(), 2);
    // The tray menu's item opens it the same way.
    runner.Expect([&](ui::ModalForm&) { EXPECT_EQ(Now(), kVerifyLayout); }, IDCANCEL);
    form->TrayCommand(kCmdAdminMode);
    EXPECT_EQ(runner.Runs(), 3);
    Verdicts();
}

// The current directory decides which volume keys an old value, as it did for the versions
// that wrote it.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const wchar_t* dir) {
        GetCurrentDirectoryW(MAX_PATH, saved_);
        SetCurrentDirectoryW(dir);
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(saved_); }

  private:
    wchar_t saved_[MAX_PATH] = {};
};

// The keyboard in the program's own modal loop: typed characters reach the password edit,
// Enter is OK (which, locked, tries the password) and Escape is Cancel.
TEST_F(AdminDialogTest, EnterTriesThePasswordAndEscapeCancelsInTheRealLoop) {
    ui::SystemModalRunner real;
    modal = &real;
    StartWithPassword("pw");
    static bool guardFired;
    guardFired = false;
    // Ends a loop that the keys failed to end, so that a fault fails instead of hanging.
    const UINT_PTR guard = SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        guardFired = true;
        PostQuitMessage(3);
    });
    const HWND edit = A().edtPassword.Handle();
    for (wchar_t c : std::wstring(L"pw"))
        PostMessageW(edit, WM_CHAR, c, 0);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    form->ShowAdminDialog();
    KillTimer(nullptr, guard);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(A().ModalResult(), IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(Form()));
    // Enter had unlocked it: the settings are shown, the password edit is empty again.
    EXPECT_TRUE(A().chkAdminMode.Enabled());
    EXPECT_EQ(A().edtPassword.Text(), "");
    Verdicts();
}

// Keys alone in the real loop: the new password has the focus, a label's access key moves to
// the confirmation, Enter sets the password and gives the focus to the administrator mode;
// F1 there opens its page; Esc closes the dialog.
TEST_F(AdminDialogTest, KeyboardTrialInTheRealLoop) {
    ui::SystemModalRunner real;
    modal = &real;
    MakeSettingsKey();
    Start();
    ExpectNoPassword();
    KeyTrial trial;
    trial.Then([&] {
             EXPECT_EQ(GetFocus(), A().edtPassword.Handle());
             KeyTrial::Type(L"ab");
         })
        .Then([&] { KeyTrial::Alt('c'); })
        .Then([&] {
            EXPECT_EQ(GetFocus(), A().edtConfirmPassword.Handle());
            KeyTrial::Type(L"ab");
        })
        .Then([&] { KeyTrial::Key(VK_RETURN); })
        .Then([&] {
            EXPECT_TRUE(A().chkAdminMode.Enabled());
            EXPECT_EQ(GetFocus(), A().chkAdminMode.Handle());
            KeyTrial::Key(VK_F1);
        })
        .Then([&] {
            EXPECT_EQ(help.contexts, (std::vector<unsigned>{301}));
            KeyTrial::Key(VK_ESCAPE);
        });
    trial.During(A(), [&] { form->ShowAdminDialog(); });
    EXPECT_FALSE(IsWindowVisible(Form())); // Esc closed it
    Verdicts();
}

TEST_F(AdminDialogTest, AnOldScrambledPasswordIsAcceptedOnceAndReplacedByAHashAtOnce) {
    CurrentDirectory onFixedDrive(wine::kFixedDrive);
    ASSERT_EQ(CurrentVolumeSerial(), static_cast<int32_t>(wine::kFixedSerial));
    WriteSetting("AdminPassword",
                 LegacyScramble("old secret", static_cast<int32_t>(wine::kFixedSerial)));
    Start();
    ExpectPasswordWrong();
    ExpectPasswordWrong();
    runner.Expect(
        [&](ui::ModalForm&) {
            EXPECT_EQ(Now(), kVerifyLayout);
            Type("old secreT", "");
            A().btnSetPassword.Click();
            {
                // The same value does not verify from a volume with another serial number.
                CurrentDirectory onRemovable(wine::kRemovableDrive);
                Type("old secret", "");
                A().btnSetPassword.Click();
                EXPECT_EQ(Now(), kVerifyLayout);
            }
            Type("old secret", "");
            A().btnSetPassword.Click();
            EXPECT_TRUE(Now().modeEnabled);
        },
        IDCANCEL);
    form->ShowAdminDialog();
    Verdicts();
    // Replaced in the registry before anything is saved, and by a hash that no longer
    // depends on the volume.
    const std::string stored = ReadSetting("AdminPassword");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_EQ(stored, form->Settings.AdminPassword);
    EXPECT_EQ(CheckAdminPassword(stored, "old secret", 0), PasswordCheck::Right);
}

TEST_F(AdminDialogTest, HelpOpensTheDialogsTopicAndEachControlsOwn) {
    MakeSettingsKey();
    Start();
    A().btnHelp.Click();
    struct Case {
        ui::Control* control;
        unsigned context;
    } cases[] = {{&A().chkAdminMode, 301},        {&A().btnChangePassword, 302},
                 {&A().chkDisabledSetting, 303},  {&A().chkDisabledExecute, 304},
                 {&A().chkDisabledTaskTray, 305}, {&A().htkAdmin, 306},
                 {&A().edtPassword, 13}};
    std::vector<unsigned> expected{13};
    for (const Case& c : cases) {
        HELPINFO hi{sizeof hi, HELPINFO_WINDOW, 0, c.control->Handle(), 0, {0, 0}};
        form->Send(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        expected.push_back(c.context);
    }
    EXPECT_EQ(help.contexts, expected);
    for (const std::string& f : help.files)
        EXPECT_EQ(f, ProgramDir() + "Orvane.chm");
    EXPECT_EQ(A().htkAdmin.Hint(), str::kAdminHotkeyHint);
    Verdicts();
}

// The exit restriction: the exit command and closing the form (its [X] while it is the
// dialog) do nothing while AdminMode and AdminDisabledExecute are both on, unless the session
// is ending; each flag alone, or with AdminMode off, has no effect.
struct CloseCase {
    const char* name;
    bool adminMode, disabledExecute, disabledSetting, sessionEnding;
    bool closes;
};

class AdminCloseTest : public AdminDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AdminCloseTest, TheExitCommandAndTheCloseFollowTheRestriction) {
    const CloseCase& c = GetParam();
    WriteSetting("AdminMode", c.adminMode);
    WriteSetting("AdminDisabledExecute", c.disabledExecute);
    WriteSetting("AdminDisabledSetting", c.disabledSetting);
    Start();
    form->mnuTerminateClick();
    MSG msg;
    while (PeekMessageW(&msg, Form(), 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(!IsWindow(Form()), c.closes) << "exit command";
    if (IsWindow(Form())) {
        if (c.sessionEnding) form->Send(WM_QUERYENDSESSION);
        form->Send(WM_CLOSE);
        EXPECT_EQ(!IsWindow(Form()), c.closes || c.sessionEnding) << "close";
    }
    // A closed form has saved all its settings (the test wrote no hotkey).
    EXPECT_EQ(ReadIntSetting("AdminHotkey"), IsWindow(Form()) ? -1 : int32_t{kDefaultAdminHotkey});
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    Verdicts();
}

INSTANTIATE_TEST_SUITE_P(
    Restrictions, AdminCloseTest,
    ::testing::Values(CloseCase{"NoRestriction", false, false, false, false, true},
                      CloseCase{"ExecuteWithoutAdminMode", false, true, false, false, true},
                      CloseCase{"SettingOnly", true, false, true, false, true},
                      CloseCase{"ExecuteDisabled", true, true, false, false, false},
                      CloseCase{"ExecuteDisabledAtSessionEnd", true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdminDialogTest, TheDialogsCloseButtonEndsTheProgramUnlessExitIsRestricted) {
    MakeSettingsKey();
    Start();
    ExpectNoPassword();
    runner.Expect([&](ui::ModalForm&) { form->Send(WM_CLOSE); }, IDCANCEL);
    form->ShowAdminDialog();
    EXPECT_FALSE(IsWindow(Form()));
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)); // the program ends
    Verdicts();
}

} // namespace
} // namespace orv::test
