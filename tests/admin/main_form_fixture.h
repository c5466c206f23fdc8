#pragma once
// The resident program's main form made for real in a program folder of the test's own, with
// settings under a registry key of its own, one project listed, and every question, modal
// form and help request answered by a script or recorded.
#include "platform/help_win.h"
#include "platform/registry_win.h"
#include "project/project_manager.h"
#include "resident/main_form_win.h"
#include "support/temp_dir.h"
#include "ui/modal_runner_win.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orv::test {

class RecordingHelp : public platform::Help {
  public:
    bool ShowContext(unsigned long, const std::string& chm, unsigned context) override {
        files.push_back(chm);
        contexts.push_back(context);
        return true;
    }
    void CloseAll() override {}
    std::vector<std::string> files;
    std::vector<unsigned> contexts;
};

class NoShell : public platform::Shell {
  public:
    bool Open(const std::string&, const std::string&) override { return false; }
};

class MainFormTest : public ::testing::Test {
  protected:
    MainFormTest() {
        SetEnvironmentVariableW(
            L"ORVANE_SETTINGS_LOCK_NAME",
            (L"OrvaneAdminTest" + std::to_wstring(GetCurrentProcessId())).c_str());
        // The program starts only beside its own help file.
        CopyFileW(WinPath(test::FromBuild(ORV_HELP_CHM)).c_str(),
                  WinPath(ProgramDir() + "Orvane.chm").c_str(), FALSE);
        TQOrvaneProjectManager list(ProgramDir() + "_orvane.prj");
        TQProjectSection p;
        p.ProjectPath = dir / "p.ovp";
        p.Name = "p";
        p.Destination = dir / "dst";
        list.WriteProjectSection(p);
        list.AddToList(p.ProjectPath);
    }
    ~MainFormTest() override {
        form.reset();
        platform::TQRegEx().DeleteKey(key);
    }

    std::string ProgramDir() const { return dir.path() + "\\"; }
    std::string ProgramFile() const { return ProgramDir() + "Orvane.exe"; }

    // A user who has run the program before: the settings key exists.
    void MakeSettingsKey() {
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
    }
    void WriteSetting(const std::string& name, const std::string& value) {
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value);
    }
    void WriteSetting(const std::string& name, int32_t value) {
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteInteger(name, value);
    }
    std::string ReadSetting(const std::string& name) const {
        platform::TQRegEx reg;
        std::string v;
        if (reg.OpenKey(key, false)) reg.ReadStringDef(name, v, "<missing>");
        return v;
    }
    int32_t ReadIntSetting(const std::string& name) const {
        platform::TQRegEx reg;
        int32_t v = -1;
        if (reg.OpenKey(key, false)) reg.ReadIntegerDef(name, v, -1);
        return v;
    }

    void Start() {
        MainFormServices s;
        s.prompter = otherPrompter ? otherPrompter : &prompter;
        s.modalRunner = modal ? modal : &runner;
        s.shell = &shell;
        s.help = &help;
        s.programDir = ProgramDir();
        s.programFile = ProgramFile();
        s.settingsKey = key;
        form = std::make_unique<TfrmMain>(s);
        ASSERT_TRUE(form->CreateForm());
    }

    TempDir dir;
    std::string key = "\\Software\\OrvaneTest\\Settings" + std::to_string(GetCurrentProcessId());
    ui::ScriptedPrompter prompter;
    ui::ScriptedModalRunner runner;
    ui::ModalRunner* modal = nullptr; // another runner than the script
    ui::Prompter* otherPrompter = nullptr; // another prompter than the script
    RecordingHelp help;
    NoShell shell;
    std::unique_ptr<TfrmMain> form;
};

} // namespace orv::test
