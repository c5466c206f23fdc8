// orvadmindemo STATE: the resident program's main form shown as the administrator dialog in
// one of its states, for pictures. STATE is one of
//   nopassword  the information box of a first opening
//   set         the set layout, a password typed twice
//   notagree    two different passwords set: the error box
//   verify      the verify layout, a password typed
//   wrong       a wrong password given: the error box
//   unlocked    the right password given, the administrator mode and two restrictions chosen
// Its program folder and settings key are its own (in the temporary folder and under
// "\Software\Tarvix\OrvaneAdminDemo"); it runs until it is ended from outside.
#include "common/win_text_win.h"
#include "platform/registry_win.h"
#include "project/project_manager.h"
#include "resident/admin/admin_password.h"
#include "resident/admin/admin_password_win.h"
#include "resident/main_form_win.h"
#include "strings/orvane_string.h"
#include "ui/modal_runner_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace orv;

constexpr const char* kKey = "\\Software\\Tarvix\\OrvaneAdminDemo";
constexpr const char* kPassword = "orvane";

// Shows only the boxes the picture is of; answers the others as the user would (OK).
class DemoPrompter : public ui::Prompter {
  public:
    explicit DemoPrompter(std::set<std::string> shown) : shown_(std::move(shown)) {}
    ui::PromptAnswer Ask(const ui::PromptRequest& r) override {
        if (shown_.count(r.caption)) return real_.Ask(r);
        return {IDOK, {}};
    }

  private:
    std::set<std::string> shown_;
    ui::SystemPrompter real_;
};

std::function<void()> g_step;
void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_step) g_step();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::string state = argc > 1 ? Narrow(argv[1]) : "set";

    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    const std::string dir = Narrow(tmp) + "orvadmindemo\\";
    CreateDirectoryW(Wide(dir).c_str(), nullptr);
    {
        // The main form starts only beside its help file: the one beside the demo goes along.
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring own = self;
        own = own.substr(0, own.find_last_of(L'\\') + 1) + L"Orvane.chm";
        CopyFileW(own.c_str(), Wide(dir + "Orvane.chm").c_str(), FALSE);
    }
    {
        TQOrvaneProjectManager list(dir + "_orvane.prj");
        TQProjectSection p;
        p.ProjectPath = dir + "demo.ovp";
        p.Name = "demo";
        p.Destination = dir + "dst";
        list.WriteProjectSection(p);
        list.AddToList(p.ProjectPath);
    }
    platform::TQRegEx().DeleteKey(kKey);
    {
        platform::TQRegEx reg;
        reg.OpenKey(kKey, true);
        const bool stored = state == "verify" || state == "wrong" || state == "unlocked";
        if (stored)
            reg.WriteString("AdminPassword", HashAdminPassword(kPassword, NewPasswordSalt()));
        reg.WriteInteger("AdminHotkey", 0); // the demo takes no hotkey from the program
    }

    DemoPrompter prompter({state == "nopassword" ? std::string(str::kAdminNoPasswordCaption) : "",
                           std::string(str::kAdminPasswordsDifferCaption),
                           std::string(str::kAdminPasswordWrongCaption)});
    ui::SystemModalRunner runner;
    MainFormServices services;
    services.prompter = &prompter;
    services.modalRunner = &runner;
    services.programDir = dir;
    services.programFile = dir + "Orvane.exe";
    services.settingsKey = kKey;
    TfrmMain form(services);
    if (!form.CreateForm()) return 1;
    AdminDialog& a = form.Admin();
    g_step = [&] {
        if (state == "set" || state == "notagree") {
            a.edtPassword.SetText(kPassword);
            a.edtConfirmPassword.SetText(state == "set" ? kPassword : "orvame");
            if (state == "notagree") a.btnSetPassword.Click();
        } else if (state == "verify" || state == "wrong") {
            a.edtPassword.SetText(state == "verify" ? kPassword : "orvame");
            if (state == "wrong") a.btnSetPassword.Click();
        } else if (state == "unlocked") {
            a.edtPassword.SetText(kPassword);
            a.btnSetPassword.Click();
            a.chkAdminMode.Click();
            a.chkDisabledExecute.Click();
            a.chkDisabledTaskTray.Click();
            a.htkAdmin.SetShortcut(kDefaultAdminHotkey);
        }
    };
    SetTimer(nullptr, 0, 500, RunStep);
    form.ShowAdminDialog();
    return 0;
}
