/*
 * Builds the administrator dialog's controls on a window it is handed and moves them between a
 * locked state, which asks for a password, and an unlocked one, which edits the administrator
 * settings. Layout describes the controls, kCommands leads their clicks to the handlers, and three
 * visibility flags, put into effect by ShowGroups, decide what is seen. The usual path is
 * hhkAdminHotKey, btnChangePasswordClick, OpenModal, btnSetPasswordClick, then btnOKClick or
 * btnCancelClick. SetHost and CreateControls must come first, since the handlers reach the
 * settings and the prompter through the host.
 */
#include "resident/admin/admin_dialog_win.h"

#include "common/win_text_win.h"
#include "resident/admin/admin_mode.h"
#include "resident/admin/admin_password.h"
#include "resident/admin/admin_password_win.h"
#include "strings/orvane_string.h"
#include "ui/dialog_win.h"
#include "ui/layout_win.h"

#include <commctrl.h>

#include <array>

namespace orv {

namespace {

using ui::ControlKind;
using Row = ui::LayoutRow<AdminDialog>;

// In units of 96 dpi; OpenModal scales them and then adds the window's frame.
constexpr int kClientWidth = 354, kClientHeight = 257;
// Where the two groups lie (on top of each other); their controls are placed inside them.
constexpr int kGroupLeft = 8, kGroupTop = 48;
// Turns a place inside a group into one on the form: InGroup(24, 21, 180, 13) gives left 32 and
// top 69, the size unchanged.
constexpr ui::Rect96 InGroup(int left, int top, int width, int height) {
    return {kGroupLeft + left, kGroupTop + top, width, height};
}

// OK and Cancel are not listed, as they use the system's IDOK and IDCANCEL; starting at 100 keeps
// these ids clear of both.
enum ControlId {
    idLabel2 = 100,
    idGrpPassword,
    idLabel20,
    idEdtPassword,
    idLabel21,
    idEdtConfirmPassword,
    idBtnSetPassword,
    idGrpAdmin,
    idChkDisabledSetting,
    idChkDisabledExecute,
    idChkDisabledTaskTray,
    idLabel1,
    idHtkAdmin,
    idChkAdminMode,
    idBtnChangePassword,
    idBtnHelp,
};

// Built once, on the first call, and used both by CreateControls and by OnHelp. The number before
// the id is the control's help number; a control with 0 gets the dialog's own page.
const std::array<Row, 18>& Layout() {
    static const std::array<Row, 18> rows{{
        {ControlKind::Label,
         &AdminDialog::Label2,
         {8, 208, 257, 49},
         str::kAdminWarning.data(),
         "",
         0,
         idLabel2},
        {ControlKind::GroupBox,
         &AdminDialog::grpPassword,
         {8, 48, 257, 137},
         str::kAdminPasswordGroup.data(),
         "",
         0,
         idGrpPassword},
        {ControlKind::Label, &AdminDialog::Label20, InGroup(24, 21, 180, 13),
         str::kAdminPasswordLabel.data(), "", 0, idLabel20},
        {ControlKind::PasswordEdit, &AdminDialog::edtPassword, InGroup(24, 37, 209, 20), "", "", 0,
         idEdtPassword},
        {ControlKind::Label, &AdminDialog::Label21, InGroup(24, 61, 180, 13),
         str::kAdminConfirmLabel.data(), "", 0, idLabel21},
        {ControlKind::PasswordEdit, &AdminDialog::edtConfirmPassword, InGroup(24, 77, 209, 20), "",
         "", 0, idEdtConfirmPassword},
        {ControlKind::Button, &AdminDialog::btnSetPassword, InGroup(144, 104, 89, 25),
         str::kAdminSetPassword.data(), "", 0, idBtnSetPassword},
        {ControlKind::GroupBox,
         &AdminDialog::grpAdmin,
         {8, 48, 257, 153},
         str::kAdminSettingGroup.data(),
         "",
         0,
         idGrpAdmin},
        {ControlKind::CheckBox, &AdminDialog::chkDisabledSetting, InGroup(24, 24, 209, 17),
         str::kAdminDisabledSetting.data(), "", 303, idChkDisabledSetting},
        {ControlKind::CheckBox, &AdminDialog::chkDisabledExecute, InGroup(24, 48, 209, 17),
         str::kAdminDisabledExecute.data(), "", 304, idChkDisabledExecute},
        {ControlKind::CheckBox, &AdminDialog::chkDisabledTaskTray, InGroup(24, 72, 209, 17),
         str::kAdminDisabledTaskTray.data(), "", 305, idChkDisabledTaskTray},
        {ControlKind::Label, &AdminDialog::Label1, InGroup(24, 104, 180, 13),
         str::kAdminHotkeyLabel.data(), "", 0, idLabel1},
        {ControlKind::Custom, &AdminDialog::htkAdmin, InGroup(24, 120, 209, 18), "",
         str::kAdminHotkeyHint.data(), 306, idHtkAdmin},
        {ControlKind::CheckBox,
         &AdminDialog::chkAdminMode,
         {8, 16, 249, 17},
         str::kAdminModeCheck.data(),
         "",
         301,
         idChkAdminMode},
        {ControlKind::Button,
         &AdminDialog::btnChangePassword,
         {144, 16, 115, 25},
         str::kAdminChangePassword.data(),
         "",
         302,
         idBtnChangePassword},
        {ControlKind::DefaultButton,
         &AdminDialog::btnOK,
         {272, 16, 75, 25},
         str::kAdminOk.data(),
         "",
         0,
         IDOK},
        {ControlKind::Button,
         &AdminDialog::btnCancel,
         {272, 48, 75, 25},
         str::kAdminCancel.data(),
         "",
         0,
         IDCANCEL},
        {ControlKind::Button,
         &AdminDialog::btnHelp,
         {272, 88, 75, 25},
         str::kAdminHelp.data(),
         "",
         0,
         idBtnHelp},
    }};
    return rows;
}

// The buttons' handlers by control id.
const std::array<ui::CommandRow<AdminDialog>, 6> kCommands{{
    {IDOK, &AdminDialog::btnOKClick},
    {IDCANCEL, &AdminDialog::btnCancelClick},
    {idBtnSetPassword, &AdminDialog::btnSetPasswordClick},
    {idBtnChangePassword, &AdminDialog::ChangePasswordByButton},
    {idChkAdminMode, &AdminDialog::chkAdminModeClick},
    {idBtnHelp, &AdminDialog::btnHelpClick},
}};

// The controls live on the main form's window, which is no dialog of the layer: the keys a
// dialog handles itself (a label's access key, Tab) are handled for it here.
constexpr UINT_PTR kKeysId = 0x4144;
// Takes only the focus message for itself; the rest goes on to the form's own procedure, which
// still has to see the commands and the help requests.
LRESULT CALLBACK DialogKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR) {
    if (msg == WM_NEXTDLGCTL) {
        ui::NextDialogControl(hwnd, wParam, lParam);
        return 0;
    }
    // A subclass must be taken off before its window is gone; the message is still passed on
    // afterwards.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &DialogKeys, kKeysId);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

} // namespace

// The command table calls its handlers without a sender. Passing the button's address here is what
// makes btnChangePasswordClick ask for a new password instead of the stored one.
void AdminDialog::ChangePasswordByButton() {
    btnChangePasswordClick(&btnChangePassword);
}

// Fills in the two functions that the password handling calls without testing them. The other
// callbacks may stay empty and are tested where they are used.
void AdminDialog::SetHost(AdminDialogHost host) {
    host_ = std::move(host);
    if (!host_.newSalt) host_.newSalt = NewPasswordSalt;
    if (!host_.volumeSerial) host_.volumeSerial = CurrentVolumeSerial;
}

// The control classes are registered before the layout is created because the hotkey edit is a
// common control, and the tooltips exist before it because the layout is given them.
void AdminDialog::CreateControls(HWND form, int dpi, HFONT font) {
    form_ = form;
    dpi_ = dpi;
    ui::InitCommonControlClasses();
    tips_.Create(form);
    const auto& rows = Layout();
    ui::CreateFromLayout<AdminDialog>(*this, form, std::span<const Row>(rows.data(), rows.size()),
                                      dpi, font, &tips_);
    // The administrator-mode box reaches under the change button: the button stays above it
    // and the box does not paint over it.
    SetWindowPos(chkAdminMode.Handle(), btnChangePassword.Handle(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The box spans 8 to 257 and the button begins at 144, so without this style a repaint of the
    // box could cover the button's left part.
    SetWindowLongW(chkAdminMode.Handle(), GWL_STYLE,
                   GetWindowLongW(chkAdminMode.Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    // Stays disabled until btnSetPasswordClick has accepted a password.
    btnChangePassword.Enable(false);
    SetWindowSubclass(form, &DialogKeys, kKeysId, 0);
    ShowGroups();
}

// Changing a flag does nothing on the screen by itself, so this must follow each change.
void AdminDialog::ShowGroups() {
    for (ui::Control* c :
         {static_cast<ui::Control*>(&grpPassword), static_cast<ui::Control*>(&Label20),
          static_cast<ui::Control*>(&edtPassword), static_cast<ui::Control*>(&btnSetPassword)})
        c->Show(passwordShown_);
    // Both flags are needed: after a password is accepted confirmShown_ is true again while the
    // group is hidden, and the confirmation would otherwise lie over the settings.
    Label21.Show(passwordShown_ && confirmShown_);
    edtConfirmPassword.Show(passwordShown_ && confirmShown_);
    for (ui::Control* c :
         {static_cast<ui::Control*>(&grpAdmin), static_cast<ui::Control*>(&chkDisabledSetting),
          static_cast<ui::Control*>(&chkDisabledExecute),
          static_cast<ui::Control*>(&chkDisabledTaskTray), static_cast<ui::Control*>(&Label1),
          static_cast<ui::Control*>(&htkAdmin)})
        c->Show(adminShown_);
}

void AdminDialog::FocusPassword() {
    // A hidden form takes the focus when it is shown (OpenModal).
    if (Shown()) edtPassword.Focus();
}

// The window is hidden, not destroyed, so the same controls serve the next opening.
void AdminDialog::Hide() {
    if (form_) ShowWindow(form_, SW_HIDE);
}

// Ignored while the form is visible, so pressing the hotkey again does not start a second modal
// run.
void AdminDialog::hhkAdminHotKey(const void*, int index) {
    if (Shown() || index != 1) return;
    SetWindowTextW(form_, Wide(str::kAdminCaption).c_str());
    // Must come before Run, because OpenModal chooses the first focus by passwordShown_. The
    // sender is not the button, so a stored password is asked for.
    btnChangePasswordClick(this);
    ui::SystemModalRunner system;
    (host_.modalRunner ? *host_.modalRunner : system).Run(*this, nullptr);
}

// Locks the dialog: the mode box and the change button are disabled, the settings group is hidden
// and both edits are emptied.
void AdminDialog::btnChangePasswordClick(const void* sender) {
    const bool byButton = sender == &btnChangePassword;
    chkAdminMode.Enable(false);
    adminShown_ = false;
    passwordShown_ = true;
    btnChangePassword.Enable(false);
    edtPassword.SetText("");
    edtConfirmPassword.SetText("");
    // A stored password is asked for unless the change button was used, and that button is enabled
    // only after a password has been accepted.
    if (!Settings().AdminPassword.empty() && !byButton) {
        confirmShown_ = false; // verify
    } else {
        confirmShown_ = true; // set
        ShowGroups();
        if (!byButton)
            host_.prompter->Message(Owner(), std::string(str::kAdminNoPasswordCaption),
                                    std::string(str::kAdminNoPasswordText),
                                    MB_ICONINFORMATION | MB_OK);
    }
    ShowGroups();
    FocusPassword();
}

// Works in two ways, chosen by confirmShown_: with the confirmation it sets a new password,
// without it the typed one is checked. Success in either leads to the shared unlocking steps
// below; failure shows a message and returns with the dialog still locked.
void AdminDialog::btnSetPasswordClick() {
    const std::string typed = edtPassword.Text();
    bool justSet = false;
    if (confirmShown_) {
        if (typed != edtConfirmPassword.Text()) {
            host_.prompter->Message(Owner(), std::string(str::kAdminPasswordsDifferCaption),
                                    std::string(str::kAdminPasswordsDifferText),
                                    MB_ICONERROR | MB_OK);
            FocusPassword();
            return;
        }
        Settings().AdminPassword = HashAdminPassword(typed, host_.newSalt());
        // Checking the text against the hash just made from it would only repeat the costly
        // rounds.
        justSet = true;
    }
    if (!justSet) {
        const PasswordCheck check =
            CheckAdminPassword(Settings().AdminPassword, typed, host_.volumeSerial());
        if (check == PasswordCheck::Wrong) {
            host_.prompter->Message(Owner(), std::string(str::kAdminPasswordWrongCaption),
                                    std::string(str::kAdminPasswordWrongText),
                                    MB_ICONERROR | MB_OK);
            FocusPassword();
            return;
        }
        // Stored at once instead of waiting for OK, so the replacement lasts even when the dialog
        // is then cancelled.
        if (check == PasswordCheck::RightButOld) {
            Settings().AdminPassword = HashAdminPassword(typed, host_.newSalt());
            if (host_.storePassword) host_.storePassword(Settings().AdminPassword);
        }
    }
    // The typed text is not left behind in the hidden edits.
    edtPassword.SetText("");
    edtConfirmPassword.SetText("");
    confirmShown_ = true;
    passwordShown_ = false;
    chkAdminMode.Enable(true);
    btnChangePassword.Enable(true);
    // The controls are loaded from the settings at each unlocking, so changes that were not
    // confirmed with OK are dropped.
    chkAdminMode.SetChecked(Settings().AdminMode);
    adminShown_ = chkAdminMode.Checked();
    chkDisabledSetting.SetChecked(Settings().AdminDisabledSetting);
    chkDisabledExecute.SetChecked(Settings().AdminDisabledExecute);
    chkDisabledTaskTray.SetChecked(Settings().AdminDisabledTaskTray);
    htkAdmin.SetShortcut(Settings().AdminHotkey);
    ShowGroups();
    if (Shown()) chkAdminMode.Focus();
}

// Changes only what is shown. The restriction boxes keep their marks while hidden, and OK stores
// them either way.
void AdminDialog::chkAdminModeClick() {
    adminShown_ = chkAdminMode.Checked();
    ShowGroups();
}

void AdminDialog::btnOKClick() {
    // While locked, OK stands for the set button, so Enter submits the password; a second OK is
    // then needed to store the settings.
    if (passwordShown_) {
        btnSetPasswordClick();
        return;
    }
    // The settings are filled before the callbacks run, since the hotkey and the tray icon are
    // brought up to date from them.
    TQOrvaneProperty& s = Settings();
    s.AdminMode = chkAdminMode.Checked();
    s.AdminDisabledSetting = chkDisabledSetting.Checked();
    s.AdminDisabledExecute = chkDisabledExecute.Checked();
    s.AdminDisabledTaskTray = chkDisabledTaskTray.Checked();
    s.AdminHotkey = htkAdmin.Shortcut();
    if (host_.registerHotkey) host_.registerHotkey();
    if (host_.updateTrayVisibility) host_.updateTrayVisibility();
    if (host_.saveSettings) host_.saveSettings();
    Hide();
    EndModal(IDOK);
}

// The boxes and the hotkey are not read, so the settings keep their values for these.
void AdminDialog::btnCancelClick() {
    Hide();
    EndModal(IDCANCEL);
}

void AdminDialog::btnHelpClick() {
    if (host_.help) host_.help->ShowContext(Owner(), host_.helpFile, kAdminHelpContext);
}

bool AdminDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // BN_CLICKED is 0, which is also the high word of a menu command. The control handle in lParam
    // tells them apart, and menu commands are left to the form.
    if (HIWORD(wParam) != BN_CLICKED || !lParam) return false;
    const int id = LOWORD(wParam);
    for (const auto& row : kCommands)
        if (row.id == id) {
            row.run(*this);
            return true;
        }
    // These boxes need no action when clicked, as btnOKClick reads them later; they are only
    // reported as handled.
    return id == idChkDisabledSetting || id == idChkDisabledExecute ||
           id == idChkDisabledTaskTray;
}

bool AdminDialog::OnHelp(const HELPINFO& info) {
    if (!host_.help || info.iContextType != HELPINFO_WINDOW) return false;
    int context = kAdminHelpContext;
    // The hotkey edit gives 306, while its label, with no number of its own, keeps the dialog's
    // page.
    for (const auto& row : Layout()) {
        const ui::Control& c = row.control(*this);
        if (c.Handle() == info.hItemHandle && c.HelpContext()) context = c.HelpContext();
    }
    host_.help->ShowContext(Owner(), host_.helpFile, static_cast<unsigned>(context));
    return true;
}

// Fails when CreateControls has not yet given it a form. The form is sized first, then centred,
// which depends on the size, and only then shown, so it does not jump on the screen.
bool AdminDialog::OpenModal(HWND) {
    if (!form_) return false;
    RECT r{0, 0, ui::ScaleForDpi(kClientWidth, dpi_), ui::ScaleForDpi(kClientHeight, dpi_)};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(form_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(form_, GWL_EXSTYLE));
    // The rectangle grows outwards and its left and top turn negative, hence the differences
    // below: with 8-pixel borders a client width of 354 runs from -8 to 362, a window width of
    // 370.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    SetWindowPos(form_, HWND_TOP, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE);
    ui::CentreOnWorkArea(form_);
    SetWindowPos(form_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(form_);
    // The mode box is disabled while the password is asked for, so the focus goes to the password
    // then.
    ui::FocusDialogControl(passwordShown_ ? edtPassword.Handle() : chkAdminMode.Handle());
    return true;
}

} // namespace orv
