// The new-project dialog, the add-item wizard and the file drop, made for real under Wine and
// driven through their handlers and controls, with every question answered by a script.
#include "editor/new_item_dialog_win.h"
#include "editor/new_project_dialog_win.h"
#include "properties/new_project_details_win.h"

#include "common/file_io.h"
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "support/key_trial.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>

namespace orv {
namespace {

using test::TempDir;
using test::WriteFile;

// A string_view does not turn into a std::string by itself, so the text constants go through here
// where a table or a script step holds an owning string.
std::string S(std::string_view v) {
    return std::string(v);
}

// Stands in for the help viewer: it keeps each file and context number in the order asked and
// answers that the page was shown, so the dialogs go on as after a success.
struct HelpRecorder : platform::Help {
    std::vector<std::pair<std::string, unsigned>> shown;
    bool ShowContext(unsigned long, const std::string& chm, unsigned context) override {
        shown.emplace_back(chm, context);
        return true;
    }
    void CloseAll() override {}
};

// Records what would have been opened and starts nothing; the answer true lets the caller go on as
// if the program had come up.
struct ShellRecorder : platform::Shell {
    std::vector<std::pair<std::string, std::string>> opened;
    bool Open(const std::string& file, const std::string& folder) override {
        opened.emplace_back(file, folder);
        return true;
    }
};

// Keeps the code of each report and drops its text, so tests can count reports but not read what
// they said.
struct ErrorRecorder : ui::ErrorSink {
    std::vector<int> codes;
    void Report(int code, const std::string&) override { codes.push_back(code); }
};

// What the shell hands a window when files are dropped on it.
HGLOBAL MakeDrop(const std::vector<std::string>& names, POINT at) {
    // The block is a DROPFILES header followed by the names, each ended by a null, with one more
    // null to end the list. For the single name C:\x that is 4 characters and 2 nulls, 12 bytes
    // after the header. The caller gets the handle and has to pass it on; nothing here frees it.
    std::wstring all;
    for (const std::string& n : names)
        all += Wide(n) + L'\0';
    all += L'\0';
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + all.size() * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(h));
    // The offset of the names from the start of the block, so it must agree with where memcpy puts
    // them.
    df->pFiles = sizeof(DROPFILES);
    df->pt = at;
    // Says that the names are wide characters; otherwise they would be read as bytes in the ANSI
    // code page and end at the first zero byte.
    df->fWide = TRUE;
    memcpy(reinterpret_cast<BYTE*>(df) + sizeof(DROPFILES), all.data(),
           all.size() * sizeof(wchar_t));
    GlobalUnlock(h);
    return h;
}

// SendMessageW returns only when the window has handled the drop, so a test can look at the result
// on its next line. The block travels with the message and is not freed here.
void Drop(HWND target, const std::vector<std::string>& names, POINT at = {5, 7}) {
    SendMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names, at)), 0);
}

// Imitates the F1 message: it goes to the form, with the control named only inside the structure.
// The form therefore has to work out the context number from the control's handle.
void Help(HWND form, HWND control) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = control;
    SendMessageW(form, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// ---- the new-project dialog

struct NewProjectFixture : ::testing::Test {
    TempDir dir;
    // Ends in a backslash, so tests build a path by adding a file name directly. It is made from
    // dir and must stay declared after it.
    std::string folder = dir.path() + "\\";
    ui::ScriptedPrompter prompter;
    HelpRecorder help;
    // The dialog reads this through services.now at the moment it asks for the time, so a test can
    // move the clock while the dialog is open.
    DateTime clock = 46100.5;
    std::vector<NewProjectRecords> detailsGot; // what the details were opened on
    // Plays the user of the details dialog: it may change the records, and returns true for OK. It
    // is empty by default, and calling an empty std::function throws, so a test that presses the
    // details button must set it or replace services.projectProperties.
    std::function<bool(NewProjectRecords&)> details;
    NewProjectServices services;

    void SetUp() override {
        // The two empty files take the first two names, which makes Project3.ovp the proposal the
        // tests expect.
        WriteFile(dir / "Project1.ovp", "");
        WriteFile(dir / "Project2.ovp", "");
        services.prompter = &prompter;
        services.help = &help;
        services.programDir = folder;
        services.helpFile = folder + "Orvane.chm";
        services.now = [this] { return clock; };
        services.projectProperties = [this](HWND owner, NewProjectRecords& r) {
            EXPECT_NE(owner, nullptr);
            // The copy is kept before details changes the records, so it shows what the dialog
            // handed over and not what came back.
            detailsGot.push_back(r);
            return details(r);
        };
    }
    // Runs the dialog through the scripted runner with `body` as the user.
    std::optional<NewProjectRecords> Run(std::function<void(TfrmNewProject&)> body, int result) {
        // The runner calls body where the modal loop would run. If body ends the dialog, that
        // ending counts; if not, the scripted result stands in for it. An empty verdict means the
        // script was played as written. The runner is new for each call, so no step is carried
        // over to the next.
        ui::ScriptedModalRunner runner;
        runner.Expect([&](ui::ModalForm& f) { body(static_cast<TfrmNewProject&>(f)); }, result);
        auto r = ShowNewProjectDialog(runner, nullptr, services);
        EXPECT_EQ(runner.Verdict(), "");
        return r;
    }
};

TEST_F(NewProjectFixture, OpensOnTheNextFreeProjectFileWithTheDefaultsAndOkReturnsThem) {
    auto r = Run(
        [&](TfrmNewProject& f) {
            EXPECT_EQ(Narrow(L"") + f.lblHeading.Text(), "プロジェクト基本設定");
            wchar_t caption[64] = {};
            GetWindowTextW(f.Handle(), caption, 64);
            EXPECT_EQ(Narrow(caption), "新規プロジェクト");
            EXPECT_TRUE(GetWindowLongW(f.Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
            EXPECT_EQ(f.edtName.Text(), "新規プロジェクト");
            EXPECT_EQ(f.edtSavePath.Text(), folder + "Project3.ovp");
            EXPECT_TRUE(f.chkActiveOVP.Checked());
            EXPECT_EQ(GetFocus(), f.edtName.Handle());
            // Moved after the dialog has opened: the records expected below carry 46100.75 and not
            // 46100.5, so the time has to be taken when OK is pressed.
            clock = 46100.75;
            f.btnOk.Click();
        },
        IDCANCEL); // the click ends it: the scripted result is not used
    ASSERT_TRUE(r);
    NewProjectRecords expected = DefaultNewProject(folder + "Project3.ovp", 46100.75);
    EXPECT_EQ(*r, expected);
    EXPECT_EQ(r->project.Destination, folder + "Backup\\");
    EXPECT_EQ(r->project.HistoryDestination, folder + "History\\");
    EXPECT_TRUE(prompter.Requests().empty());
}

TEST_F(NewProjectFixture, WhatIsTypedIsStoredButTheDestinationsStayBesideTheProposedPath) {
    // The folder has to exist, as OK would otherwise ask whether to make it, and no answer is
    // scripted for that question.
    ASSERT_EQ(io::CreateDirectories(folder + "elsewhere"), 0);
    auto r = Run(
        [&](TfrmNewProject& f) {
            f.edtName.SetText("日記");
            f.edtSavePath.SetText(folder + "elsewhere\\diary.ovp");
            f.chkActiveOVP.Click();
            f.btnOk.Click();
        },
        IDCANCEL);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->project.Name, "日記");
    EXPECT_EQ(r->project.ProjectPath, folder + "elsewhere\\diary.ovp");
    EXPECT_FALSE(r->project.Active);
    EXPECT_EQ(r->project.Destination, folder + "Backup\\");
    EXPECT_EQ(r->project.HistoryDestination, folder + "History\\");
}

// OK looks at what the save path names before the caller writes there.
TEST_F(NewProjectFixture, OkAsksAboutWhatTheSavePathNames) {
    // The two files differ in what OK looks for: this one has a project's sections and leads to
    // the replace question, while the plain text of notes.txt is refused as not being a project.
    WriteFile(dir / "used.ovp", "[Project]\r\nName=used\r\nDestination=D:\\\r\n[Item0]\r\n");
    WriteFile(dir / "notes.txt", "my notes\r\n");
    struct Case {
        const char* name;
        std::string path;
        std::string text; // the question or refusal ("" for none)
        unsigned flags;
        std::vector<int> answers; // one per OK pressed; the last OK closes unless refused
        bool closes;
    };
    const std::string missing = folder + "新しい\\";
    // Each row adds its own prompts to the same prompter and runs a new dialog. In the two rows
    // with No and then Yes, the No changes nothing on disk, so the second OK meets the same
    // question. The folder row gives a path ending in a backslash, which names no file and is
    // refused.
    const Case cases[] = {
        {"free", folder + "Project3.ovp", "", 0, {}, true},
        {"empty file", folder + "Project1.ovp", "", 0, {}, true},
        {"existing project",
         folder + "used.ovp",
         str::Format1(str::kNewProjectReplaceText, folder + "used.ovp"),
         MB_ICONWARNING | MB_YESNO,
         {IDNO, IDYES},
         true},
        {"not a project",
         folder + "notes.txt",
         str::Format1(str::kNewProjectNotAProjectText, folder + "notes.txt"),
         MB_ICONERROR | MB_OK,
         {IDOK},
         false},
        {"folder", folder, S(str::kNewProjectNoPathText), MB_ICONERROR | MB_OK, {IDOK}, false},
        {"missing folder",
         missing + "p.ovp",
         str::Format1(str::kNewProjectFolderMissingText, missing),
         MB_ICONQUESTION | MB_YESNO,
         {IDNO, IDYES},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One expected message for each answer, all with the same text, because the path is not
        // changed between the presses.
        for (int a : c.answers)
            prompter.ExpectMessage("新規プロジェクト", c.text, c.flags, a);
        bool open = true;
        auto r = Run(
            [&](TfrmNewProject& f) {
                f.edtSavePath.SetText(c.path);
                // A row without questions still needs one OK. No answers give one press; IDNO and
                // IDYES give two, and after the first of them the dialog must still be open.
                const size_t presses = std::max<size_t>(1, c.answers.size());
                for (size_t i = 0; i < presses; ++i) {
                    f.btnOk.Click();
                    if (i + 1 < presses) {
                        EXPECT_FALSE(f.ModalEnded()) << "the answer keeps the dialog open";
                    }
                }
                // Noted before Cancel is pressed, since afterwards a refused dialog would look the
                // same as one that OK had closed.
                open = !f.ModalEnded();
                if (open) f.btnCancel.Click();
            },
            IDCANCEL);
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(r.has_value(), c.closes);
        EXPECT_EQ(open, !c.closes);
    }
    EXPECT_TRUE(io::DirectoryExists(missing)) << "Yes made the folder";
    EXPECT_EQ(test::ReadFile(dir / "notes.txt"), "my notes\r\n");
}

// A folder that cannot be made is said in the system's own words (in the user's language, not
// bytes of another code page), and the save path is left selected for another try.
TEST_F(NewProjectFixture, AFolderThatCannotBeMadeIsSaidInTheSystemsWordsWithThePathSelected) {
    WriteFile(dir / "notes.txt", "my notes\r\n");
    const std::string missing = folder + "notes.txt\\新しい\\";
    // Called directly first to learn the error code this path produces. The dialog should meet the
    // same one, so the expected message can be built from the system's text for it without fixing
    // a number here.
    const int err = io::CreateDirectories(missing); // a file stands where a folder must be
    ASSERT_NE(err, 0);
    prompter.ExpectMessage("新規プロジェクト",
                           str::Format1(str::kNewProjectFolderMissingText, missing),
                           MB_ICONQUESTION | MB_YESNO, IDYES);
    prompter.ExpectMessage(
        "新規プロジェクト",
        str::FormatAll(str::kNewProjectFolderFailedText,
                       {missing, SystemErrorText(static_cast<unsigned long>(err))}),
        MB_ICONERROR | MB_OK, IDOK);
    auto r = Run(
        [&](TfrmNewProject& f) {
            f.edtSavePath.SetText(missing + "p.ovp");
            // The focus starts on the button, so finding it in the save path afterwards shows that
            // the failure moved it there.
            SetFocus(f.btnOk.Handle());
            f.btnOk.Click();
            EXPECT_FALSE(f.ModalEnded());
            EXPECT_EQ(GetFocus(), f.edtSavePath.Handle());
            DWORD from = 0, to = 0;
            SendMessageW(f.edtSavePath.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                         reinterpret_cast<LPARAM>(&to));
            // A selection from 0 to the text's length covers the whole path, so the next thing
            // typed replaces it.
            EXPECT_EQ(from, 0u);
            EXPECT_EQ(to, static_cast<DWORD>(GetWindowTextLengthW(f.edtSavePath.Handle())));
            f.btnCancel.Click();
        },
        IDCANCEL);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(prompter.Verdict(), "");
}

// What the caller writes after OK over a project the user agreed to replace: the new project
// alone, none of the old one's items.
TEST(WriteNewProject, AReplacedProjectKeepsNothingOfTheOldOne) {
    TempDir dir;
    const std::string path = dir / "used.ovp";
    // The old file has an item section, and the word old stands both in its name and in its item's
    // address. The two searches of the raw bytes below would find either one if the file had been
    // merged instead of replaced.
    WriteFile(path, "[Project]\r\nName=old\r\nDestination=D:\\\r\nSourceItems=1\r\n"
                    "[Item0]\r\nAddress=C:\\old\\\r\n");
    TQOrvaneProjectManager m(dir / "_orvane.prj");
    WriteNewProject(m, DefaultNewProject(path, 46100.5));
    const std::string bytes = test::ReadFile(path);
    EXPECT_EQ(bytes.find("[Item0]"), std::string::npos);
    EXPECT_EQ(bytes.find("old"), std::string::npos);
    // Read back through the manager as well, which shows that the project was entered in the list
    // and that its file loads.
    ASSERT_TRUE(m.LoadProjects());
    EXPECT_EQ(m.ProjectSections.at(0).Name, "新規プロジェクト");
}

TEST_F(NewProjectFixture, CancelReturnsNothing) {
    // The first two scripts carry IDOK although the user cancels or closes the window, so an empty
    // result proves that the dialog's own ending was used. The third never ends the dialog and
    // lets the scripted IDCANCEL do it.
    EXPECT_FALSE(Run([](TfrmNewProject& f) { f.btnCancel.Click(); }, IDOK));
    EXPECT_FALSE(Run([](TfrmNewProject& f) { f.Send(WM_CLOSE); }, IDOK));
    EXPECT_FALSE(Run([](TfrmNewProject& f) { f.edtName.SetText("x"); }, IDCANCEL));
}

TEST_F(NewProjectFixture, DetailsOkBringsTheirValuesBackIntoTheDialog) {
    // Changes every field the dialog shows and also the destination and the interval, which the
    // test can follow only through the records OK returns.
    details = [](NewProjectRecords& r) {
        r.project.Name = "詳細で決めた名前";
        r.project.ProjectPath = "V:\\detail.ovp";
        r.project.Active = false;
        r.project.Destination = "V:\\dst\\";
        r.execute.Interval = 45;
        return true;
    };
    auto r = Run(
        [&](TfrmNewProject& f) {
            f.edtName.SetText("入力した名前");
            f.btnDetailSetting.Click();
            ASSERT_EQ(detailsGot.size(), 1u);
            // The details open on the fields as typed, stored first.
            EXPECT_EQ(detailsGot[0].project.Name, "入力した名前");
            EXPECT_EQ(detailsGot[0].project.ProjectPath, folder + "Project3.ovp");
            EXPECT_EQ(f.edtName.Text(), "詳細で決めた名前");
            EXPECT_EQ(f.edtSavePath.Text(), "V:\\detail.ovp");
            EXPECT_FALSE(f.chkActiveOVP.Checked());
            f.btnOk.Click();
        },
        IDCANCEL);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->project.Name, "詳細で決めた名前");
    EXPECT_EQ(r->project.ProjectPath, "V:\\detail.ovp");
    EXPECT_FALSE(r->project.Active);
    EXPECT_EQ(r->project.Destination, "V:\\dst\\");
    EXPECT_EQ(r->execute.Interval, 45);
}

TEST_F(NewProjectFixture, DetailsCancelKeepsWhatWasTyped) {
    // The records are changed before false is returned. As they come in by reference, the dialog
    // must hand over a copy or restore its own, or the dropped values would stay.
    details = [](NewProjectRecords& r) {
        r.project.Name = "捨てられる名前";
        r.project.Destination = "V:\\dropped\\";
        r.execute.Interval = 45;
        return false;
    };
    auto r = Run(
        [&](TfrmNewProject& f) {
            f.edtName.SetText("入力した名前");
            f.btnDetailSetting.Click();
            EXPECT_EQ(f.edtName.Text(), "入力した名前");
            // The second opening looks at the records behind the fields: a destination left over
            // from the cancelled details would show here, though no field of the dialog displays
            // it.
            f.btnDetailSetting.Click(); // again: still on the typed values
            ASSERT_EQ(detailsGot.size(), 2u);
            EXPECT_EQ(detailsGot[1].project.Name, "入力した名前");
            EXPECT_EQ(detailsGot[1].project.Destination, folder + "Backup\\");
            f.btnOk.Click();
        },
        IDCANCEL);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->project.Name, "入力した名前");
    EXPECT_EQ(r->project.Destination, folder + "Backup\\");
    // The default interval, not the 45 set in the cancelled details.
    EXPECT_EQ(r->execute.Interval, 30);
}

TEST_F(NewProjectFixture, TheSavePathButtonOffersASaveDialogForAProjectFile) {
    // Made beforehand so that OK finds the folder and asks nothing; the script holds only the two
    // file dialogs.
    ASSERT_EQ(io::CreateDirectories("V:\\mine"), 0);
    ui::ScriptStep chosen;
    chosen.kind = ui::PromptKind::SaveFile;
    chosen.caption = S(str::kNewProjectSaveDialogTitle);
    // The chosen name has no extension, and the field is expected to show it with .ovp added.
    chosen.answer = {IDOK, "V:\\mine\\my project"};
    prompter.Expect(chosen);
    // The same step answered with Cancel: the second press must leave the path from the first one
    // in the field.
    ui::ScriptStep cancelled = chosen;
    cancelled.answer = {IDCANCEL, ""};
    prompter.Expect(cancelled);
    auto r = Run(
        [&](TfrmNewProject& f) {
            f.btnSelectPath.Click();
            EXPECT_EQ(f.edtSavePath.Text(), "V:\\mine\\my project.ovp");
            f.btnSelectPath.Click();
            EXPECT_EQ(f.edtSavePath.Text(), "V:\\mine\\my project.ovp");
            f.btnOk.Click();
        },
        IDCANCEL);
    EXPECT_EQ(prompter.Verdict(), "");
    ASSERT_EQ(prompter.Requests().size(), 2u);
    // Each save dialog starts from what the field holds at that moment: first the proposal, then
    // the path chosen before.
    EXPECT_EQ(prompter.Requests()[0].initial, folder + "Project3.ovp");
    EXPECT_EQ(prompter.Requests()[0].filter, S(str::kNewProjectFileFilter));
    EXPECT_EQ(prompter.Requests()[1].initial, "V:\\mine\\my project.ovp");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->project.ProjectPath, "V:\\mine\\my project.ovp");
}

TEST_F(NewProjectFixture, HelpOpensAtTheDialogsOrTheControlsContext) {
    Run(
        [&](TfrmNewProject& f) {
            f.btnHelp.Click();
            Help(f.Handle(), f.edtName.Handle());
            Help(f.Handle(), f.edtSavePath.Handle());
            Help(f.Handle(), f.btnSelectPath.Handle());
            Help(f.Handle(), f.chkActiveOVP.Handle());
            Help(f.Handle(), f.btnDetailSetting.Handle());
            // This label has no number of its own, so the request falls back to the dialog's
            // number 8, the same as the help button gives. The five controls before it give 101 to
            // 105 in turn.
            Help(f.Handle(), f.lblMessage.Handle());
        },
        IDCANCEL);
    std::vector<unsigned> contexts;
    for (auto& [chm, context] : help.shown) {
        EXPECT_EQ(chm, folder + "Orvane.chm");
        contexts.push_back(context);
    }
    EXPECT_EQ(contexts, (std::vector<unsigned>{8, 101, 102, 103, 104, 105, 8}));
}

TEST_F(NewProjectFixture, EachControlCarriesItsCaptionAndHint) {
    Run(
        [&](TfrmNewProject& f) {
            // Text is compared with its & marks, so a changed access key fails here too. An empty
            // hint means that the control must have none, as with the labels.
            struct Row {
                const ui::Control& c;
                std::string text;
                std::string_view hint;
            };
            for (const Row& r : {
                     Row{f.lblMessage, S(str::kNewProjectIntro), ""},
                     Row{f.lblName, "名前(&N):", ""},
                     Row{f.edtName, "新規プロジェクト", str::kNewProjectNameHint},
                     Row{f.lblSavePath, "保存場所(&F):", ""},
                     Row{f.edtSavePath, folder + "Project3.ovp", str::kNewProjectSavePathHint},
                     Row{f.btnSelectPath, "...", str::kNewProjectSelectPathHint},
                     Row{f.chkActiveOVP, "アクティブとして追加(&A)", str::kNewProjectActiveHint},
                     Row{f.btnDetailSetting, "詳細設定(&D)...", str::kNewProjectDetailHint},
                 }) {
                EXPECT_EQ(r.c.Text(), r.text);
                EXPECT_EQ(r.c.Hint(), r.hint) << r.text;
                EXPECT_TRUE(r.c.Visible()) << r.text;
            }
        },
        IDCANCEL);
}

TEST_F(NewProjectFixture, AsAHookItFillsTheCallersRecordsOnlyOnOk) {
    // Two dialogs are scripted, one for each call of the hook. The first is confirmed with OK; the
    // second is cancelled although its script carries IDOK.
    ui::ScriptedModalRunner runner;
    runner.Expect(
        [](ui::ModalForm& f) {
            auto& d = static_cast<TfrmNewProject&>(f);
            d.edtName.SetText("フック");
            d.btnOk.Click();
        },
        IDCANCEL);
    runner.Expect(
        [](ui::ModalForm& f) {
            auto& d = static_cast<TfrmNewProject&>(f);
            d.edtName.SetText("捨てる");
            d.btnCancel.Click();
        },
        IDOK);
    auto hook = NewProjectHook(runner, services);
    TQProjectSection project;
    TQExecuteSection execute;
    ASSERT_TRUE(hook(nullptr, project, execute));
    TQProjectSection expected = DefaultNewProject(folder + "Project3.ovp", clock).project;
    expected.Name = "フック";
    EXPECT_EQ(project, expected);
    EXPECT_EQ(execute.Interval, 30);
    // Set to a value neither dialog produces, so any write to the caller's record by the cancelled
    // call would show.
    project.Name = "kept";
    EXPECT_FALSE(hook(nullptr, project, execute));
    EXPECT_EQ(project.Name, "kept");
    EXPECT_EQ(runner.Verdict(), "");
}

// The details button on the real properties dialog in project mode.
// Keys alone through the real modal loops: the name has the focus with its text selected,
// Alt+F moves to the save path, F1 opens that field's page, Alt+D presses the details button,
// whose project properties open with the focus on their first field; Esc closes them and the
// focus is back on the details button; an emptied name is refused at Enter with the field
// named and selected; Enter then presses OK.
TEST_F(NewProjectFixture, KeyboardTrialInTheRealLoopsWithTheDetailsNested) {
    ui::SystemModalRunner system;
    PropertyServices props;
    props.prompter = &prompter;
    props.help = &help;
    // The details run in the same real modal runner, which nests their loop inside the form's. The
    // service is set before the form is made from services.
    services.projectProperties = ProjectPropertiesDetails(system, props);
    prompter.ExpectMessage("新規プロジェクト", "「名前」を入れてください", MB_OK | MB_ICONERROR,
                           ui::prompt_code::kOk);
    TfrmNewProject form(services);
    test::KeyTrial trial;
    // Each step first checks what the keys of the step before have done and then sends its own. A
    // check placed in the same step as its key would run before the key had been handled.
    trial.Then([&] {
             EXPECT_EQ(GetFocus(), form.edtName.Handle());
             // The start values are the reverse of what is expected, so a control that did not
             // answer would not pass for one with its text selected.
             DWORD from = 1, to = 0;
             SendMessageW(form.edtName.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                          reinterpret_cast<LPARAM>(&to));
             EXPECT_EQ(from, 0u);
             EXPECT_EQ(static_cast<int>(to), GetWindowTextLengthW(form.edtName.Handle()));
             test::KeyTrial::Alt('f');
         })
        .Then([&] {
            EXPECT_EQ(GetFocus(), form.edtSavePath.Handle());
            test::KeyTrial::Key(VK_F1);
        })
        .Then([&] {
            ASSERT_EQ(help.shown.size(), 1u);
            EXPECT_EQ(help.shown[0].second, 102u);
            test::KeyTrial::Alt('d'); // the details button's own key presses it
        })
        .Then([&] {
            HWND active = GetActiveWindow();
            EXPECT_NE(active, form.Handle()); // the project properties are open
            wchar_t cls[64]{};
            // The focus is inside a control, so the class name is taken from the top-level window
            // around it.
            GetClassNameW(GetAncestor(GetFocus(), GA_ROOT), cls, 64);
            EXPECT_STREQ(cls, L"TfrmProperty");
            test::KeyTrial::Key(VK_ESCAPE);
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), form.btnDetailSetting.Handle());
            test::KeyTrial::Alt('n');
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), form.edtName.Handle());
            // One Delete empties the field because arriving by its access key selects the whole
            // text. Enter is sent in a step of its own, after the text is gone.
            test::KeyTrial::Key(VK_DELETE);
        })
        .Then([&] { test::KeyTrial::Key(VK_RETURN); })
        .Then([&] {
            EXPECT_FALSE(form.ModalEnded());
            EXPECT_EQ(GetFocus(), form.edtName.Handle());
            test::KeyTrial::Type(L"鍵の名前");
        })
        .Then([&] { test::KeyTrial::Key(VK_RETURN); });
    EXPECT_EQ(trial.Run(form), IDOK);
    EXPECT_EQ(form.Records().project.Name, "鍵の名前");
    EXPECT_EQ(prompter.Verdict(), "");
}

TEST_F(NewProjectFixture, DetailsOpenTheProjectPropertiesOnTheRecords) {
    // The scripts are used in the order the dialogs open: the new-project dialog first, then the
    // properties twice, both from inside the first script. The whole first script thus runs around
    // the other two, which is why the values set in the second can be checked there right after
    // the click.
    ui::ScriptedModalRunner runner;
    PropertyServices props;
    props.prompter = &prompter;
    props.help = &help;
    services.projectProperties = ProjectPropertiesDetails(runner, props);
    runner
        .Expect(
            [&](ui::ModalForm& f) {
                auto& d = static_cast<TfrmNewProject&>(f);
                d.edtName.SetText("入力した名前");
                d.btnDetailSetting.Click(); // OK there
                EXPECT_EQ(d.edtName.Text(), "詳細で決めた名前");
                EXPECT_FALSE(d.chkActiveOVP.Checked());
                d.btnDetailSetting.Click(); // Cancel there
                EXPECT_EQ(d.edtName.Text(), "詳細で決めた名前");
                d.btnOk.Click();
            },
            IDCANCEL)
        .Expect(
            [&](ui::ModalForm& f) {
                auto& p = static_cast<TfrmProperty&>(f);
                EXPECT_EQ(p.Mode, kModeProject);
                EXPECT_EQ(p.edtProjectName.Text(), "入力した名前");
                EXPECT_EQ(p.edtDestination.Text(), folder + "Backup\\");
                EXPECT_EQ(p.speInterval.Value(), 30);
                p.edtProjectName.SetText("詳細で決めた名前");
                p.chkActive.SetChecked(false);
                // The new-project dialog has no field for the interval, so the 45 in the final
                // result shows that the execute record came back too.
                p.speInterval.SetValue(45);
                p.btnOkClick();
            },
            IDCANCEL)
        .Expect(
            [&](ui::ModalForm& f) {
                auto& p = static_cast<TfrmProperty&>(f);
                EXPECT_EQ(p.edtProjectName.Text(), "詳細で決めた名前");
                p.edtProjectName.SetText("捨てる名前");
                // Cancelled against a scripted IDOK: the name typed here must not reach the
                // dialog, and the values accepted the first time must stay.
                p.btnCancelClick();
            },
            IDOK);
    auto r = ShowNewProjectDialog(runner, nullptr, services);
    EXPECT_EQ(runner.Verdict(), "");
    EXPECT_EQ(prompter.Verdict(), "");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->project.Name, "詳細で決めた名前");
    EXPECT_FALSE(r->project.Active);
    EXPECT_EQ(r->execute.Interval, 45);
    EXPECT_EQ(r->project.Destination, folder + "Backup\\");
}

// ---- the add-item wizard

struct WizardFixture : ::testing::Test {
    ui::ScriptedPrompter prompter;
    HelpRecorder help;
    ShellRecorder shell;
    ErrorRecorder errors;
    // Filled by position, so the order has to follow the members of NewItemServices. The pointers
    // lead to the recorders above, which live as long as the fixture.
    NewItemServices services{&prompter, &help, &shell, &errors, "C:\\Orvane\\Orvane.chm"};
};

// True when no control of the page is hidden, so one control missed at a page change makes it
// false. A page without controls also gives true.
bool Shows(const TTabSheet& page) {
    for (const ui::Control* c : page.Controls)
        if (!c->Visible()) return false;
    return true;
}

// Keys alone through the real modal loop: the path box has the focus, Alt+N turns the page,
// a label's key moves to its mask, a mask written with ";" is pointed out when the wizard ends
// (No goes back to the field, selected), F1 opens the field's page, and the mended mask ends
// the wizard.
TEST_F(WizardFixture, KeyboardTrialInTheRealLoop) {
    // The warning names the field and quotes the mask exactly as typed, so the text expected here
    // depends on what the trial types below.
    const std::string semicolons =
        str::FormatAll(str::kFieldMaskSemicolon, {"検索マスク", "*.txt;*.doc"});
    prompter.ExpectMessage(std::string(str::kNewItemCaption), semicolons, MB_YESNO | MB_ICONWARNING,
                           ui::prompt_code::kNo);
    TfrmNewItem wizard(services);
    test::KeyTrial trial;
    trial.Then([&] {
             EXPECT_EQ(GetFocus(), wizard.memAddItems.Handle());
             test::KeyTrial::Type(L"C:\\data\\a.txt");
         })
        .Then([&] { test::KeyTrial::Alt('n'); })
        .Then([&] {
            EXPECT_EQ(wizard.ActivePage(), &wizard.tbsItemProperty);
            EXPECT_EQ(GetFocus(), wizard.cmbTiming.Handle());
            test::KeyTrial::Alt('m');
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), wizard.edtFileMask.Handle());
            // Typed over the default *.*, which is selected when the access key moves the focus
            // here; the mask is therefore replaced and not extended.
            test::KeyTrial::Type(L"*.txt;*.doc");
        })
        .Then([&] { test::KeyTrial::Alt('n'); })
        .Then([&] {
            EXPECT_FALSE(wizard.ModalEnded());
            EXPECT_EQ(GetFocus(), wizard.edtFileMask.Handle());
            test::KeyTrial::Key(VK_F1);
        })
        .Then([&] {
            ASSERT_EQ(help.shown.size(), 1u);
            EXPECT_EQ(help.shown[0].second, 166u);
            // Typed straight over the refused mask. The new one separates its parts with a blank
            // and raises no question, so the single scripted message is enough for the whole
            // trial.
            test::KeyTrial::Type(L"*.txt *.doc");
        })
        .Then([&] { test::KeyTrial::Alt('n'); });
    EXPECT_EQ(trial.Run(wizard), IDOK);
    const editor::NewItemInput in = wizard.Input();
    EXPECT_EQ(in.fileMask, "*.txt *.doc");
    EXPECT_EQ(in.lines, (std::vector<std::string>{"C:\\data\\a.txt"}));
    EXPECT_EQ(prompter.Verdict(), "");
}

// On the properties page the check box サブフォルダも検索する(&B) and the button < 前へ(&B) share
// their key: each Alt+B moves the focus on to the next of them and presses neither, so both
// can be reached; a key of one control alone still presses it.
TEST_F(WizardFixture, AKeyTwoControlsShareReachesEachInTurn) {
    TfrmNewItem wizard(services);
    wizard.AppendPaths({"C:\\data\\"});
    bool subFolder = false;
    test::KeyTrial trial;
    trial.Then([&] { test::KeyTrial::Alt('n'); })
        .Then([&] {
            ASSERT_EQ(wizard.ActivePage(), &wizard.tbsItemProperty);
            // Read when the page opens, so the test checks that Alt+B leaves the box unchanged
            // whatever its default is.
            subFolder = wizard.chkSubFolder.Checked();
            test::KeyTrial::Alt('b');
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), wizard.chkSubFolder.Handle());
            EXPECT_EQ(wizard.chkSubFolder.Checked(), subFolder) << "not pressed";
            test::KeyTrial::Alt('b');
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), wizard.btnPrevious.Handle());
            EXPECT_EQ(wizard.ActivePage(), &wizard.tbsItemProperty) << "not pressed";
            // The third press goes round again: check box, button, check box.
            test::KeyTrial::Alt('b');
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), wizard.chkSubFolder.Handle());
            test::KeyTrial::Alt('c'); // 圧縮して保存する(&C): its own key, pressed
        })
        .Then([&] {
            EXPECT_TRUE(wizard.chkCompress.Checked());
            test::KeyTrial::Key(VK_ESCAPE);
        });
    EXPECT_EQ(trial.Run(wizard), IDCANCEL);
    EXPECT_EQ(prompter.Verdict(), "");
}

TEST_F(WizardFixture, PathsThenPropertiesTheRegistryPageAtOnce) {
    {
        TfrmNewItem w(services);
        // The paths page does not go on while it is empty, so the wizard needs a path before Next
        // is pressed.
        w.AppendPaths({"C:\\data\\a.txt"});
        ui::ScriptedModalRunner runner;
        runner.Expect(
            [&](ui::ModalForm&) {
                EXPECT_EQ(w.ActivePage(), &w.tbsItemPath);
                EXPECT_EQ(GetFocus(), w.memAddItems.Handle());
                EXPECT_FALSE(w.btnPrevious.Enabled());
                w.btnNext.Click();
                EXPECT_EQ(w.ActivePage(), &w.tbsItemProperty);
                EXPECT_TRUE(Shows(w.tbsItemProperty));
                EXPECT_FALSE(w.memAddItems.Visible());
                EXPECT_TRUE(w.btnPrevious.Enabled());
                w.btnPrevious.Click();
                EXPECT_EQ(w.ActivePage(), &w.tbsItemPath);
                EXPECT_TRUE(Shows(w.tbsItemPath));
                EXPECT_FALSE(w.cmbTiming.Visible());
                EXPECT_FALSE(w.btnPrevious.Enabled());
                w.btnNext.Click();
                EXPECT_FALSE(w.ModalEnded());
                // The button keeps its caption on the last page too; the second Next from here
                // ends the wizard.
                EXPECT_EQ(w.btnNext.Text(), "次へ(&N) >");
                w.btnNext.Click();
            },
            IDCANCEL);
        EXPECT_EQ(runner.Run(w, nullptr), IDOK);
        EXPECT_EQ(runner.Verdict(), "");
    }
    {
        TfrmNewItem w(services);
        // Opened on this page, the wizard has nothing to go back to, and Next ends it at once. The
        // key and file name it starts with are both filled, so nothing is refused.
        w.SetActivePage(w.tbsRegItem);
        ui::ScriptedModalRunner runner;
        runner.Expect(
            [&](ui::ModalForm&) {
                EXPECT_TRUE(Shows(w.tbsRegItem));
                EXPECT_FALSE(w.memAddItems.Visible());
                EXPECT_FALSE(w.btnPrevious.Enabled());
                w.btnNext.Click();
            },
            IDCANCEL);
        EXPECT_EQ(runner.Run(w, nullptr), IDOK);
    }
    {
        TfrmNewItem w(services);
        ui::ScriptedModalRunner runner;
        runner.Expect([&](ui::ModalForm&) { w.btnCancel.Click(); }, IDOK);
        EXPECT_EQ(runner.Run(w, nullptr), IDCANCEL);
    }
}

// The paths page without a path (or with blank lines only) does not go on to the properties:
// the wizard asks for a path and leaves the focus in the box.
TEST_F(WizardFixture, ThePathsPageAsksForAPathBeforeItGoesOn) {
    prompter.ExpectMessage(std::string(str::kNewItemCaption),
                           "「追加するアイテムのパス」を入れてください", MB_OK | MB_ICONERROR,
                           ui::prompt_code::kOk);
    TfrmNewItem w(services);
    ui::ScriptedModalRunner runner;
    runner.Expect(
        [&](ui::ModalForm&) {
            // Blanks and empty lines only, which count as no path. One message is scripted, so the
            // second Next has to pass without a question.
            w.memAddItems.SetText("  \r\n\r\n");
            w.btnNext.Click();
            EXPECT_EQ(w.ActivePage(), &w.tbsItemPath);
            EXPECT_EQ(GetFocus(), w.memAddItems.Handle());
            w.memAddItems.SetText("C:\\data\\a.txt");
            w.btnNext.Click();
            EXPECT_EQ(w.ActivePage(), &w.tbsItemProperty);
            w.btnCancel.Click();
        },
        IDOK);
    EXPECT_EQ(runner.Run(w, nullptr), IDCANCEL);
    EXPECT_EQ(prompter.Verdict(), "");
}

// The registry page without a key or without the file's name would add an item that exports
// nothing: the wizard says which field is missing and stays on the page with it focused.
TEST_F(WizardFixture, TheRegistryPageRefusesAnEmptyKeyOrFileName) {
    // In each row one field is missing and the other is valid, so the message and the focus can be
    // traced to that one field. A key of blanks alone counts as empty.
    struct Case {
        const char* key;
        const char* file;
        const char* text;
        bool inKey; // the focus in the key's field, else in the file's
    };
    const Case cases[] = {
        {"  ", "keys.reg", "「キーの名前」を入れてください", true},
        {"HKEY_CURRENT_USER\\Software", "", "「書き出すファイル名」を入れてください", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.ExpectMessage(std::string(str::kNewItemCaption), c.text, MB_OK | MB_ICONERROR,
                               ui::prompt_code::kOk);
        TfrmNewItem w(services);
        w.SetActivePage(w.tbsRegItem);
        ui::ScriptedModalRunner runner;
        runner.Expect(
            [&](ui::ModalForm&) {
                w.cmbRegKey.SetText(c.key);
                w.edtRegFile.SetText(c.file);
                w.btnNext.Click();
                EXPECT_FALSE(w.ModalEnded());
                // The key's focus is in its combo box's edit.
                if (c.inKey)
                    EXPECT_TRUE(IsChild(w.cmbRegKey.Handle(), GetFocus()));
                else
                    EXPECT_EQ(GetFocus(), w.edtRegFile.Handle());
                // Mended in the same wizard, which shows that a refusal leaves it usable and that
                // Next then ends it.
                w.cmbRegKey.SetText("HKEY_CURRENT_USER\\Software\\Orvane");
                w.edtRegFile.SetText("orvane.reg");
                w.btnNext.Click();
            },
            IDCANCEL);
        EXPECT_EQ(runner.Run(w, nullptr), IDOK);
        EXPECT_EQ(prompter.Verdict(), "");
        EXPECT_EQ(editor::RegistryItemFrom(w.Input()).Address,
                  "HKEY_CURRENT_USER\\Software\\Orvane");
    }
}

TEST_F(WizardFixture, StartsFromTheDefaultsAndTheRegistryPageGivesTheSoftwareKey) {
    TfrmNewItem w(services);
    std::vector<std::string> timings;
    for (int i = 0; i < w.cmbTiming.Count(); ++i)
        timings.push_back(w.cmbTiming.ItemText(i));
    // The order matters as well as the names: the list index is used as the item's timing, as
    // where another test selects kTimingCompleteOnly by index. Index 0 is therefore the first
    // entry, the default.
    EXPECT_EQ(timings, (std::vector<std::string>{"常時", "完全のみ", "リアルタイム", "しない"}));
    std::vector<std::string> keys;
    for (int i = 0; i < w.cmbRegKey.Count(); ++i)
        keys.push_back(w.cmbRegKey.ItemText(i));
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "HKEY_CURRENT_USER\\Software", "HKEY_LOCAL_MACHINE\\SOFTWARE",
                        "HKEY_CURRENT_USER\\Control Panel", "HKEY_CURRENT_USER\\AppEvents"}));
    const editor::NewItemInput in = w.Input();
    const editor::NewItemInput defaults;
    EXPECT_TRUE(in.lines.empty());
    EXPECT_EQ(in.timing, 0);
    EXPECT_EQ(in.subFolder, defaults.subFolder);
    EXPECT_TRUE(in.synchronize);
    EXPECT_FALSE(in.useTable || in.compress || in.subFolder);
    EXPECT_EQ(in.fileMask, "*.*");
    EXPECT_EQ(in.excludeMask, "");
    const TQItem reg = editor::RegistryItemFrom(in);
    // A registry item takes nothing from the mask or the synchronize setting of the wizard: the
    // mask is *.* and synchronize is on, yet the item has an empty mask and false flags. Its file
    // name goes into DestinationSubFolder.
    EXPECT_EQ(reg, (TQItem{kCategoryRegistry, kTimingAlways, "HKEY_CURRENT_USER\\Software", false,
                           "", "", false, false, false, "HKCU_Software.reg"}));
    // A key that is not in the list is accepted as typed and reaches the item unchanged.
    w.cmbRegKey.SetText("HKEY_CURRENT_USER\\Control Panel\\Desktop");
    w.edtRegFile.SetText("desk.reg");
    EXPECT_EQ(editor::RegistryItemFrom(w.Input()).Address,
              "HKEY_CURRENT_USER\\Control Panel\\Desktop");
    EXPECT_EQ(editor::RegistryItemFrom(w.Input()).DestinationSubFolder, "desk.reg");
}

struct DiskFixture : WizardFixture {
    TempDir dir;
    std::string docs = dir / "Docs";
    std::string file = dir / "a.txt";
    // Asks the real disk, folders first. Whatever is neither a folder nor a file is Missing, which
    // is how the dropped name gone.txt comes to be left out of the items.
    editor::PathProbe probe = [](const std::string& p) {
        if (io::DirectoryExists(p)) return editor::PathKind::Folder;
        return io::FileExists(p) ? editor::PathKind::File : editor::PathKind::Missing;
    };
    // Both have to exist before a test builds items, as the probe decides by what it finds on
    // disk.
    void SetUp() override {
        EXPECT_EQ(io::CreateDirectories(docs), 0);
        WriteFile(file, "a");
    }
    // The sub-folder a new item gets is named after the folders the item sits in.
    static std::string Last(const std::string& path) {
        // The part after the last backslash: C:\t\run1 gives run1. Without a backslash, npos + 1
        // wraps to 0 and the whole text is returned.
        return path.substr(path.find_last_of('\\') + 1);
    }
    // Puts the category number before each address, so a single comparison checks kind, path and
    // order: 1: marks a folder and 0: a file.
    static std::vector<std::string> Addresses(const std::vector<TQItem>& items) {
        std::vector<std::string> out;
        for (const TQItem& i : items)
            out.push_back(std::to_string(i.Category) + ":" + i.Address);
        return out;
    }
};

TEST_F(DiskFixture, DroppedFolderFileSeveralAndMissingBecomeItemsByTheRules) {
    TfrmNewItem w(services);
    w.btnNextClick(); // files dropped on the property page still go to the path box
    Drop(w.Handle(), {docs});
    Drop(w.Handle(), {file, docs + "\\", dir / "gone.txt"});
    // The second drop is added after the first, one name to a line, and each line is closed. The
    // names stay as they were dropped: Docs appears once without its backslash and once with it,
    // and the missing file is still listed.
    EXPECT_EQ(w.memAddItems.Text(),
              docs + "\r\n" + file + "\r\n" + docs + "\\\r\n" + dir / "gone.txt" + "\r\n");
    w.chkSubFolder.Click();
    w.cmbTiming.SetItemIndex(kTimingCompleteOnly);
    w.edtFileMask.SetText("*.txt");
    const std::vector<TQItem> items = editor::ItemsFromPaths(w.Input(), true, probe);
    EXPECT_EQ(Addresses(items),
              (std::vector<std::string>{"1:" + docs, "0:" + file, "1:" + docs + "\\"}));
    ASSERT_EQ(items.size(), 3u);
    // The sub-folder and mask settings apply to the folder alone: the file in the next item has
    // false and an empty mask in the same places. The folder's destination is its parent's name
    // and its own, while the file's is just the name of the folder it lies in.
    EXPECT_EQ(items[0], (TQItem{kCategoryFolder, kTimingCompleteOnly, docs, true, "*.txt", "", true,
                                false, false, Last(dir.path()) + "\\Docs"}));
    EXPECT_EQ(items[1], (TQItem{kCategoryFile, kTimingCompleteOnly, file, false, "", "", true,
                                false, false, Last(dir.path())}));
    // The same lines typed: a folder gets its delimiter, so both lines name one address.
    const std::vector<TQItem> typed = editor::ItemsFromPaths(w.Input(), false, probe);
    EXPECT_EQ(Addresses(typed),
              (std::vector<std::string>{"1:" + docs + "\\", "0:" + file, "1:" + docs + "\\"}));
    EXPECT_TRUE(errors.codes.empty());
}

TEST_F(DiskFixture, ChosenFilesAreAppendedOneLineEach) {
    TfrmNewItem w(services);
    // The chosen files must still start on a new line. If they were simply added to the end, the
    // first of them would run into this path and the three lines expected below would not come
    // out.
    w.memAddItems.SetText(docs); // a line typed without its line end
    ui::ScriptStep step;
    step.kind = ui::PromptKind::OpenFile;
    step.caption = "追加するアイテムの指定";
    // Several files come back in one answer, separated by line ends. The second does not exist on
    // disk, which does not matter here because the answer is scripted.
    step.answer = {IDOK, file + "\r\n" + dir / "b.txt"};
    prompter.Expect(step);
    ui::ScriptStep none = step;
    none.answer = {IDCANCEL, ""};
    prompter.Expect(none);
    w.btnSelectFiles.Click();
    w.btnSelectFiles.Click();
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(w.Input().lines, (std::vector<std::string>{docs, file, dir / "b.txt"}));
    const ui::PromptRequest& r = prompter.Requests().at(0);
    EXPECT_EQ(r.filter, "全てのファイル(*.*)|*.*");
    // Only these flags are required; the comparison masks the others out, so a further flag does
    // not fail the test.
    const unsigned want = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                          OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    EXPECT_EQ(r.flags & want, want);
}

TEST_F(WizardFixture, TheRegistryEditorAndHelpButtons) {
    TfrmNewItem w(services);
    w.SetActivePage(w.tbsRegItem);
    w.btnRegEdit.Click();
    EXPECT_EQ(shell.opened, (std::vector<std::pair<std::string, std::string>>{{"regedit", ""}}));
    w.btnHelp.Click();
    Help(w.Handle(), w.cmbRegKey.Handle());
    Help(w.Handle(), w.edtRegFile.Handle());
    Help(w.Handle(), w.btnRegEdit.Handle());
    // The path box lies on a page that is not showing, yet it still gives its own number 151: the
    // number depends on the control and not on the active page. The Next button has none of its
    // own and gives the wizard's 9.
    Help(w.Handle(), w.memAddItems.Handle());
    Help(w.Handle(), w.btnSelectFiles.Handle());
    Help(w.Handle(), w.edtExcludeMask.Handle());
    Help(w.Handle(), w.btnNext.Handle());
    std::vector<unsigned> contexts;
    for (auto& [chm, context] : help.shown)
        contexts.push_back(context);
    EXPECT_EQ(contexts, (std::vector<unsigned>{9, 171, 172, 173, 151, 152, 167, 9}));
}

TEST_F(WizardFixture, AsTheEditorOpensItOnAPageWithTheDroppedNames) {
    ui::ScriptedModalRunner runner;
    // One name with a closing backslash and one without; both must come back as they were given.
    const std::vector<std::string> dropped{"C:\\one", "C:\\two\\"};
    runner
        .Expect(
            [&](ui::ModalForm& f) {
                auto& w = static_cast<TfrmNewItem&>(f);
                EXPECT_EQ(w.ActivePage(), &w.tbsItemPath);
                w.btnNext.Click();
                // Off by default, so one click turns it on, and the input returned must carry it.
                w.chkCompress.Click();
                w.btnNext.Click();
            },
            IDCANCEL)
        .Expect(
            [&](ui::ModalForm& f) {
                auto& w = static_cast<TfrmNewItem&>(f);
                EXPECT_EQ(w.ActivePage(), &w.tbsRegItem);
                // An editable combo box gives the focus to its edit.
                EXPECT_TRUE(IsChild(w.cmbRegKey.Handle(), GetFocus()));
            },
            IDCANCEL);
    auto in = ShowNewItemWizard(runner, nullptr, editor::NewItemPage::Path, dropped, services);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->lines, dropped);
    EXPECT_TRUE(in->compress);
    // The second script only looks at the page and ends with IDCANCEL, so the wizard returns no
    // input.
    EXPECT_FALSE(ShowNewItemWizard(runner, nullptr, editor::NewItemPage::Registry, {}, services));
    EXPECT_EQ(runner.Verdict(), "");
}

// ---- the file drop on its own

class Target : public ui::Window {
  public:
    // Kept apart from the construction, so that a test can also hold a form that has no window
    // yet.
    bool Make() {
        return Create(ui::WindowClass{L"OrvFileDropTest"}, L"drop", WS_OVERLAPPEDWINDOW, 0,
                      {0, 0, 300, 200});
    }
};

// Reads the style bit by which Windows knows that a window takes dropped files, so it shows the
// window's real state and not what TFileDrop remembers.
bool AcceptsFiles(HWND w) {
    return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

TEST(TFileDrop, HandsOnEveryNameInOrderWithThePointAndFollowsAccept) {
    Target form;
    ASSERT_TRUE(form.Make());
    ui::TFileDrop drop(&form);
    struct Got {
        int num;
        std::vector<std::string> files;
        int x, y;
    };
    std::vector<Got> got;
    drop.OnFileDrop = [&](ui::TFileDrop& sender, int num, const std::vector<std::string>& files,
                          int x, int y) {
        EXPECT_EQ(&sender, &drop);
        got.push_back({num, files, x, y});
    };
    // Installs the drop on the owner form, as no control has been set; the target and the style
    // can be checked only after this call.
    drop.Loaded();
    EXPECT_EQ(drop.Target(), form.Handle());
    EXPECT_TRUE(AcceptsFiles(form.Handle()));

    // A name far beyond 254 characters arrives whole.
    std::string deep = "C:\\";
    // Ten folders of 6 characters and thirty of 7 make 270; with the drive and the file name the
    // path is 279 characters long, past the 254 checked below.
    for (int i = 0; i < 40; ++i)
        deep += "フォルダ" + std::to_string(i) + "\\";
    deep += "名前.txt";
    ASSERT_GT(Wide(deep).size(), 254u);
    Drop(form.Handle(), {"C:\\b.txt", "C:\\日本語\\", deep}, {12, 34});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].num, 3);
    EXPECT_EQ(got[0].files, (std::vector<std::string>{"C:\\b.txt", "C:\\日本語\\", deep}));
    EXPECT_EQ(got[0].x, 12);
    EXPECT_EQ(got[0].y, 34);

    drop.SetAccept(false);
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
    drop.SetAccept(true);
    EXPECT_TRUE(AcceptsFiles(form.Handle()));

    // Other messages still reach the form.
    SetWindowTextW(form.Handle(), L"still the form's");
    // The title is set and read through messages to the same window, so the drop handling has to
    // pass on whatever it does not handle itself.
    wchar_t title[32] = {};
    GetWindowTextW(form.Handle(), title, 32);
    EXPECT_EQ(std::wstring(title), L"still the form's");
}

TEST(TFileDrop, AControlTakesTheDropsUntilItIsDestroyed) {
    Target form;
    ASSERT_TRUE(form.Make());
    HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                form.Handle(), nullptr, nullptr, nullptr);
    ui::TFileDrop drop(&form);
    int drops = 0;
    drop.OnFileDrop = [&](ui::TFileDrop&, int, const std::vector<std::string>&, int, int) {
        ++drops;
    };
    // Installs on the list at once, without waiting for Loaded. The form stays the owner but no
    // longer takes the files itself.
    drop.SetControl(list);
    drop.Loaded(); // already installed by the setter: nothing more
    EXPECT_EQ(drop.Target(), list);
    EXPECT_TRUE(AcceptsFiles(list));
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
    Drop(list, {"C:\\x"});
    EXPECT_EQ(drops, 1);

    // The drop notices that its window is going: it forgets the control, turns accepting off and
    // has no target, so it keeps no handle to a destroyed window.
    DestroyWindow(list);
    EXPECT_EQ(drop.Control(), nullptr);
    EXPECT_FALSE(drop.Accept());
    EXPECT_EQ(drop.Target(), nullptr);

    // Going back to the form does not turn accepting on again, so the form takes files only after
    // another SetAccept(true).
    drop.SetControl(nullptr); // back to the owner form, which does not accept now
    EXPECT_EQ(drop.Target(), form.Handle());
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
}

TEST(TFileDrop, WithoutAWindowItRefusesToInstall) {
    ui::TFileDrop orphan(nullptr);
    // Caught by hand and not with EXPECT_THROW, because the message is checked too. The failure
    // line is reached only if Loaded returns normally.
    try {
        orphan.Loaded();
        ADD_FAILURE() << "installed without a window";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalidate Window Handle in FileDrop");
    }
    // Here an owner exists but Make has not been called, so it has no window handle, and Loaded
    // has to throw as it does without an owner.
    Target unmade;
    ui::TFileDrop early(&unmade);
    EXPECT_THROW(early.Loaded(), std::runtime_error);
}

TEST(TFileDrop, AFailingHandlerIsReportedAndLaterDropsStillArrive) {
    Target form;
    ASSERT_TRUE(form.Make());
    ErrorRecorder errors;
    // The exception must not leave the window procedure. It is turned into a report to the form's
    // sink, which is therefore set before the first drop.
    form.SetErrorSink(&errors);
    ui::TFileDrop drop(&form);
    int calls = 0;
    drop.OnFileDrop = [&](ui::TFileDrop&, int, const std::vector<std::string>&, int, int) {
        // Counted before the throw, so the failing call is included: two drops give two calls, and
        // only the first adds an error code.
        if (++calls == 1) throw std::runtime_error("handler failed");
    };
    drop.Loaded();
    Drop(form.Handle(), {"C:\\x"});
    Drop(form.Handle(), {"C:\\y"});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(errors.codes.size(), 1u);
}

} // namespace
} // namespace orv
