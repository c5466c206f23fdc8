#pragma once
// The administrator dialog: the hidden main form shown with the controls below, reached by
// the administrator hotkey or the tray menu. Locked, it asks for the password (or, when none
// is stored yet or the administrator chose to change it, for a new one twice); unlocked, it
// shows the administrator mode and its three restrictions and the hotkey. OK stores them;
// Cancel and OK hide the form again. The controls are children of the main form's window,
// which passes their commands, its help requests and the hotkey on.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "platform/help_win.h"
#include "resident/admin/admin_controls_win.h"
#include "settings/settings.h"
#include "ui/button_win.h"
#include "ui/check_box_win.h"
#include "ui/edit_win.h"
#include "ui/label_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"
#include "ui/tooltips_win.h"

#include <functional>
#include <string>

namespace orv {

struct AdminDialogHost {
    TQOrvaneProperty* settings = nullptr;
    ui::Prompter* prompter = nullptr;
    ui::ModalRunner* modalRunner = nullptr; // null: the system's
    platform::Help* help = nullptr;         // none: help is not offered
    std::string helpFile;
    std::function<void()> saveSettings;
    // Registers the administrator hotkey anew from the settings.
    std::function<void()> registerHotkey;
    // Shows or hides the tray icon as the settings now ask.
    std::function<void()> updateTrayVisibility;
    // Writes AdminPassword to the registry at once: an earlier version's scrambled value
    // must not outlive the first right password.
    std::function<void(const std::string& stored)> storePassword;
    // Random salt and the current directory's volume serial (the system's unless given).
    std::function<std::string()> newSalt;
    std::function<int32_t()> volumeSerial;
};

inline constexpr int kAdminHelpContext = 13;

class AdminDialog : public ui::ModalForm {
  public:
    AdminDialog() = default;
    void SetHost(AdminDialogHost host);
    // Makes the controls on the form's window (hidden as they are at first).
    void CreateControls(HWND form, int dpi, HFONT font);

    // The hotkey (or the tray menu, with index 1): opens the dialog when it is hidden.
    void hhkAdminHotKey(const void* sender, int index);
    void btnChangePasswordClick(const void* sender);
    void btnSetPasswordClick();
    void btnOKClick();
    void btnCancelClick();
    void chkAdminModeClick();
    void btnHelpClick();
    void ChangePasswordByButton();

    // The form's WM_COMMAND (through the dialog's command table) and WM_HELP (each control's
    // own help number, else the dialog's page); false when they are not the dialog's.
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    bool OnHelp(const HELPINFO& info);

    bool OpenModal(HWND owner) override;
    HWND FormHandle() const override { return form_; }
    bool Shown() const { return form_ && IsWindowVisible(form_); }

    ui::Label Label2;
    ui::GroupBox grpPassword;
    ui::Label Label20;
    ui::Edit edtPassword;
    ui::Label Label21;
    ui::Edit edtConfirmPassword;
    ui::Button btnSetPassword;
    ui::GroupBox grpAdmin;
    ui::CheckBox chkDisabledSetting;
    ui::CheckBox chkDisabledExecute;
    ui::CheckBox chkDisabledTaskTray;
    ui::Label Label1;
    HotkeyEdit htkAdmin;
    ui::CheckBox chkAdminMode;
    ui::Button btnChangePassword;
    ui::Button btnOK;
    ui::Button btnCancel;
    ui::Button btnHelp;

  private:
    void ShowGroups();
    void Hide();
    void FocusPassword();
    unsigned long Owner() const { return reinterpret_cast<uintptr_t>(form_); }
    TQOrvaneProperty& Settings() const { return *host_.settings; }

    AdminDialogHost host_;
    HWND form_ = nullptr;
    int dpi_ = 96;
    ui::Tooltips tips_;
    // What the form library kept as each group's and label's own visibility: a control shows
    // when it and its group are visible.
    bool passwordShown_ = false;
    bool confirmShown_ = true;
    bool adminShown_ = false;
};

} // namespace orv
