// The project editor created for real under Wine over project files in a temporary program
// folder, driven through its commands and controls with every question scripted; after each
// step the project files are compared byte for byte with the expected files in data/expected
// (where "%ROOT%" stands for the test's own folder).
#include "editor/project_editor_win.h"

#include "common/file_io.h"
#include "common/ini.h"
#include "common/win_text_win.h"
#include "platform/registry_win.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "ui/dpi_win.h"
#include "ui/message_loop_win.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::editor {
namespace {

using ui::ScriptedPrompter;
namespace pc = ui::prompt_code;

// A fixed clock makes the UpdateDate of a save predictable; with the real time the saved files
// could not be compared byte for byte.
constexpr DateTime kSaveTime = 46377.25; // the clock the saves read

// Stands in for the system shell: notes each file it is asked to open and reports success, so no
// program starts during a test. The second argument is not kept.
struct RecordingShell : platform::Shell {
    std::vector<std::string> opened;
    bool Open(const std::string& file, const std::string&) override {
        opened.push_back(file);
        return true;
    }
};
// Notes the help contexts asked for, in order, and opens no help window. CloseAll does nothing, as
// there is nothing to close.
struct RecordingHelp : platform::Help {
    std::vector<unsigned> contexts;
    bool ShowContext(unsigned long, const std::string&, unsigned context) override {
        contexts.push_back(context);
        return true;
    }
    void CloseAll() override {}
};
// Collects the errors the editor reports as "code message". TearDown expects the list to be empty,
// so one report fails a test that otherwise passed.
struct RecordingSink : ui::ErrorSink {
    std::vector<std::string> reports;
    void Report(int code, const std::string& m) override {
        reports.push_back(std::to_string(code) + " " + m);
    }
};

// Handles the messages waiting in this thread's queue and returns when it is empty. Tests call it
// where the editor's reaction is awaited from the queue. It leaves out the pre-translate step, so
// shortcuts do not work through it; PumpAsTheProgram is the loop for those.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Gives each test its own program folder with four project files, a manager that lists them and a
// host whose services are recorders. A test calls Host(), fills the hooks it needs, opens the
// form, queues the expected questions and then runs commands. TearDown checks that the script was
// kept and no error was reported.
class ProjectEditorTest : public ::testing::Test {
  protected:
    // Runs once before each test, and again from Reset in the reload tests, in the same folder.
    // Each step therefore has to stand repetition: the directory may exist, the files are
    // overwritten and the manager is replaced.
    void SetUp() override {
        root = dir.path();
        EXPECT_EQ(io::CreateDirectories(root + "\\ある"), 0);
        test::WriteFile(root + "\\ある.txt", "x");
        // The order here becomes the order of the tabs, which the tests use by number: work is 0,
        // photo 1, check 2 and table 3.
        for (const char* name : {"work.ovp", "photo.ovp", "check.ovp", "table.ovp"}) {
            std::string bytes =
                test::ReadFile(test::SourcePath(std::string("tests/editor/data/") + name));
            // The data files name the test's folder as %ROOT%. Putting the real path in makes
            // addresses such as %ROOT%\ある point at the folder and file created above.
            Substitute(bytes, "%ROOT%", root);
            test::WriteFile(Path(name), bytes);
        }
        manager = std::make_unique<TQOrvaneProjectManager>(root + "\\_orvane.prj");
        // Passes each change of the list on to the subscribers. The editor subscribes through the
        // host, so without this it would not learn of a reload or of a project leaving the list.
        manager->OnListChanged = [this](TQOrvaneProjectManager*) {
            ++reloads;
            listUpdate.Notify();
        };
        for (const char* name : {"work.ovp", "photo.ovp", "check.ovp", "table.ovp"})
            manager->AddToList(Path(name));
        // Only the path is set here; no file is made, so a test that needs a log writes one
        // itself.
        settings.LogPath = root + "\\logfile.txt";
        // The process number keeps test processes that run side by side from sharing one registry
        // key, and keeps the tests away from a user's own layout.
        layoutKey = "\\Software\\Tarvix\\OrvaneEditorTest" + std::to_string(GetCurrentProcessId());
    }
    // The form has to go first: closing it writes the window layout under layoutKey, so deleting
    // the key earlier would leave values in the registry after the test.
    void TearDown() override {
        form.reset();
        platform::TQRegEx reg;
        reg.DeleteKey(layoutKey);
        EXPECT_EQ(prompter.Verdict(), "");
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(sink.reports.empty()) << sink.reports.front();
    }

    // Replaces every occurrence of `from` in place. The search goes on behind the inserted text,
    // so a replacement that contains `from` is not replaced again and the loop ends. `from` must
    // not be empty, as an empty text is found everywhere.
    static void Substitute(std::string& bytes, const std::string& from, const std::string& to) {
        for (size_t p = bytes.find(from); p != std::string::npos;
             p = bytes.find(from, p + to.size()))
            bytes.replace(p, from.size(), to);
    }
    std::string Path(const std::string& name) const { return root + "\\" + name; }

    // Builds a host that points at the fixture's own objects, so the form must not outlive them.
    // The hooks for dialogs, preview and restore stay empty here; a test sets those it needs on
    // the copy it gets before passing it to Open.
    EditorHost Host() {
        EditorHost h;
        h.manager = manager.get();
        h.prompter = &prompter;
        h.shell = &shell;
        h.help = &help;
        h.helpFile = root + "\\Orvane.chm";
        h.settings = &settings;
        h.listUpdates = &listUpdate;
        h.layoutKey = layoutKey;
        h.errors = &sink;
        h.now = [] { return kSaveTime; };
        // Leaves out the usual roots of the folder tree, so that its content does not depend on
        // the machine; the tree test adds a root of its own.
        h.defaultFolderRoots = false;
        h.stopRealtime = [this] { ++realtimeStops; };
        return h;
    }
    // Creates the form and its window and keeps it in `form`. The reference returned is valid
    // until `form` is reset or replaced. A form still held is destroyed only after the new one has
    // been constructed, so a test that needs the old one closed first, for its stored layout,
    // resets it itself.
    TfrmProject& Open(EditorHost h) {
        form = std::make_unique<TfrmProject>(std::move(h));
        EXPECT_TRUE(form->CreateForm());
        return *form;
    }
    TfrmProject& Open() { return Open(Host()); }

    // The file as it is now against data/expected/<expected>, byte for byte.
    void ExpectFile(const std::string& name, const std::string& expected) {
        const std::string actual = test::ReadFile(Path(name));
        const std::string golden = test::SourcePath("tests/editor/data/expected/" + expected);
        // ORV_WRITE_EXPECTED=1 writes the expected files anew (to be read before committing).
        if (std::getenv("ORV_WRITE_EXPECTED") && expected.rfind("../", 0) != 0) {
            // Names that begin with "../" do not get here, as they lead back to the input files,
            // which must stay as they are. The folder is turned back into %ROOT%, so the written
            // file does not depend on where this run took place.
            std::string out = actual;
            Substitute(out, root, "%ROOT%");
            test::WriteFile(golden, out);
        }
        // Read after the optional writing above, so a run that writes the files anew compares with
        // what it has just written.
        std::string want = test::ReadFile(golden);
        Substitute(want, "%ROOT%", root);
        EXPECT_EQ(actual, want) << name << " differs from " << expected;
    }
    // From data/expected, "../work.ovp" leads to data/work.ovp, the file SetUp copied. So this
    // says that the project file still has its first content.
    void ExpectUnchanged(const std::string& name) { ExpectFile(name, "../" + name); }

    // Reads the file from the disk on each call, so the result shows what was saved and not what
    // the manager holds in memory.
    IniDocument Doc(const std::string& name) const {
        IniDocument d;
        EXPECT_EQ(LoadIniFile(Path(name), d), 0) << name;
        return d;
    }
    std::string Value(const std::string& name, const std::string& section,
                      const std::string& key) const {
        return Doc(name).GetString(section, key, "<none>");
    }
    // Takes a project out of the list by its path; the other fields of the section stay at their
    // defaults. The project file remains on the disk, and the list change reaches the editor
    // before this returns.
    void Unlist(const std::string& name) {
        TQProjectSection p;
        p.ProjectPath = Path(name);
        manager->RemoveFromList(p);
    }
    // The texts of one column from the top row to the bottom, read from the control itself. Column
    // 0 is the category; the sub-items follow from column 1. A form has to be open.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> out;
        for (int i = 0; i < form->lsvFileList.Count(); ++i)
            out.push_back(form->lsvFileList.ItemText(i, column));
        return out;
    }
    // Clears first, so that exactly the given rows are selected afterwards. An empty list leaves
    // nothing selected.
    void SelectRows(std::initializer_list<int> rows) {
        form->lsvFileList.ClearSelection();
        for (int r : rows)
            form->lsvFileList.Select(r);
    }
    // Queues the question whether to save, with its answer. Call it before the action that asks.
    // Its three buttons lead to three ends: save and go on, discard and go on, or stay.
    void ExpectSaveQuestion(int answer) {
        prompter.ExpectMessage(std::string(str::kSaveProjectCaption),
                               std::string(str::kSaveProjectText),
                               pc::kIconInformation | pc::kBoxYesNoCancel, answer);
    }

    // Members are destroyed from the last to the first: the form goes before the recorders, the
    // manager and the settings its host points at, and the folder goes last. Keep `form` at the
    // end when adding members.
    test::TempDir dir;
    std::string root;
    std::unique_ptr<TQOrvaneProjectManager> manager;
    ListUpdateSubscribers listUpdate;
    TQOrvaneProperty settings;
    std::string layoutKey;
    ScriptedPrompter prompter;
    RecordingShell shell;
    RecordingHelp help;
    RecordingSink sink;
    int reloads = 0;
    // Counts the calls of the host's stopRealtime hook.
    int realtimeStops = 0;
    std::unique_ptr<TfrmProject> form;
};

// --- loading -------------------------------------------------------------------------------

TEST_F(ProjectEditorTest, OpensWithOneTabPerProjectAndTheFirstProjectsRows) {
    TfrmProject& f = Open();
    ASSERT_EQ(f.tbcProjectEditor.Count(), 4);
    EXPECT_EQ(f.tbcProjectEditor.TabText(0), "仕事の書類");
    EXPECT_EQ(f.tbcProjectEditor.TabText(2), "ソースの確認");
    EXPECT_EQ(f.clbProjectList.Count(), 4);
    EXPECT_EQ(f.clbProjectList.ItemText(3), "無意味な設定");
    EXPECT_TRUE(f.clbProjectList.Checked(0));
    EXPECT_EQ(f.CurrentTab(), 0);
    // The columns checked here are the category (0), the address (2), the timing (1), the
    // sub-folder search (3) and the compression (8). A "-" stands where the setting does not apply
    // to the row, such as the sub-folder search of a file.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Folder", "File", "Registry"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"C:\\データ\\資料\\", "C:\\データ\\メモ.txt",
                                                   "HKEY_CURRENT_USER\\Software\\Orvane"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"常時", "完全のみ", "常時"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"はい", "-", "-"}));
    EXPECT_EQ(Column(8), (std::vector<std::string>{"いいえ", "はい", "-"}));
    EXPECT_EQ(f.lsvFileList.ItemImage(2), 2);
    EXPECT_FALSE(f.Changed());
    EXPECT_FALSE(f.CommandEnabled(actCopy));
    EXPECT_FALSE(f.CommandEnabled(actItemProperty));
    // Paste is enabled with nothing copied, too; the command then changes nothing.
    EXPECT_TRUE(f.CommandEnabled(actPaste));
    EXPECT_EQ(f.StatusText(), "プロジェクト [仕事の書類] を開いています - 3 件含まれています");
    // Opening writes nothing.
    for (const char* name : {"work.ovp", "photo.ovp", "check.ovp", "table.ovp"})
        ExpectUnchanged(name);
    EXPECT_EQ(listUpdate.Count(), 1u) << "the editor listens to list reloads";
    // The subscription belongs to the form, so its end has to take it away; otherwise the next
    // list change would call into a destroyed editor.
    form.reset();
    EXPECT_EQ(listUpdate.Count(), 0u) << "and stops when it goes";
}

// --- preview and restore ---------------------------------------------------------------------

TEST_F(ProjectEditorTest, PreviewAndRestoreOpenForTheProjectAndTheChosenItemsAfterSaving) {
    EditorHost h = Host();
    std::vector<std::pair<std::string, std::vector<std::string>>> previews;
    std::vector<std::string> restores;
    // The hook receives the project and the addresses to show. An empty address list stands for
    // the whole project, which is how the project command and the item command differ here.
    h.preview = [&](const TQProjectSection& p, std::vector<std::string> addresses) {
        previews.emplace_back(p.Name, std::move(addresses));
    };
    h.restore = [&](const TQProjectSection& p) { restores.push_back(p.Name); };
    TfrmProject& f = Open(std::move(h));
    EXPECT_FALSE(f.CommandEnabled(mnuPreviewItems)) << "no item chosen yet";
    f.Execute(mnuPreviewProject);
    SelectRows({0, 2});
    // The item command depends on the selection: it was disabled above and becomes available with
    // two rows chosen.
    ASSERT_TRUE(f.CommandEnabled(mnuPreviewItems));
    f.Execute(mnuPreviewItems);
    f.Execute(mnuRestoreProject);
    // With changes the project is saved first (here the user cancels: nothing opens).
    f.Execute(actDelete);
    ExpectSaveQuestion(pc::kCancel);
    // The cancelled question stops the command before the hook, so the count of previews below
    // stays at 2.
    f.Execute(mnuPreviewProject);
    // Checked here as well as in TearDown, so that a question not asked is reported before the
    // results that depend on it.
    EXPECT_EQ(prompter.Verdict(), "");
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0], (std::pair<std::string, std::vector<std::string>>{"仕事の書類", {}}));
    EXPECT_EQ(previews[1].second, (std::vector<std::string>{"C:\\データ\\資料\\",
                                                            "HKEY_CURRENT_USER\\Software\\Orvane"}));
    EXPECT_EQ(restores, std::vector<std::string>{"仕事の書類"});
}

// --- saving --------------------------------------------------------------------------------

TEST_F(ProjectEditorTest, SaveCommandWritesTheRowsWithoutAQuestion) {
    TfrmProject& f = Open();
    SelectRows({0, 2});
    f.Execute(tlbExecNone);                      // both rows "しない", the registry row too
    f.tlbItemEdit.SetChecked(tlbCompress, true); // as a click leaves the button
    f.Execute(tlbCompress);                      // the folder row only
    EXPECT_TRUE(f.Changed());
    f.Execute(actSaveProject);
    EXPECT_FALSE(f.Changed());
    // A save stops the real-time watch through the host, once.
    EXPECT_EQ(realtimeStops, 1);
    ExpectFile("work.ovp", "work-saved.ovp");
    ExpectUnchanged("photo.ovp");
    // The new date goes into the manager's section too, not just into the file, so the list in
    // memory and the project file agree after a save.
    EXPECT_EQ(manager->ProjectSections[0].UpdateDate, kSaveTime);
    // The rows stay on the screen after the save, with the values that were written.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"しない", "完全のみ", "しない"}));
}

// Deletes a row of the first project and then goes to the second tab, once for each way the
// question can end. Cancel is the one case where the tab stays and the change is kept.
TEST_F(ProjectEditorTest, TabSwitchWithChangesAsksAndFollowsTheAnswer) {
    struct Case {
        const char* name;
        int answer;
        bool confirmOff;
        int tabAfter;
        bool changedAfter;
        const char* workFile; // expected work.ovp
    };
    const Case cases[] = {
        {"yes", pc::kYes, false, 1, false, "work-deleted-row.ovp"},
        {"no", pc::kNo, false, 1, false, "../work.ovp"},
        {"cancel", pc::kCancel, false, 0, true, "../work.ovp"},
        {"no-confirm-saves", 0, true, 1, false, "work-deleted-row.ovp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have saved its deletion, so the file is put back. It is written
        // without Substitute, which works as long as work.ovp contains no %ROOT%.
        test::WriteFile(Path("work.ovp"),
                        test::ReadFile(test::SourcePath("tests/editor/data/work.ovp")));
        // The manager still holds what it read before the file was put back; it has to read again
        // before the editor opens.
        manager->Reload();
        settings.NoConfirmSaving = c.confirmOff;
        TfrmProject& f = Open();
        SelectRows({1});
        f.Execute(actDelete);
        ASSERT_EQ(f.lsvFileList.Count(), 2);
        // With the confirmation off nothing is scripted, so a question asked all the same would
        // show up in the verdict at the end of the case.
        if (!c.confirmOff) ExpectSaveQuestion(c.answer);
        // SwitchTab tells whether the switch took place: false after Cancel.
        EXPECT_EQ(f.SwitchTab(1), c.tabAfter == 1);
        EXPECT_EQ(f.CurrentTab(), c.tabAfter);
        EXPECT_EQ(f.Changed(), c.changedAfter);
        ExpectFile("work.ovp", c.workFile);
        ExpectUnchanged("photo.ovp");
        if (c.tabAfter == 1) {
            EXPECT_EQ(Column(2), (std::vector<std::string>{"D:\\カメラ\\"}));
        } else {
            EXPECT_EQ(f.lsvFileList.Count(), 2) << "cancel keeps the rows with their change";
        }
        form.reset();
        // Looked at once per case, so that a wrong question is reported under the name of its own
        // case.
        EXPECT_EQ(prompter.Verdict(), "");
    }
}

// The first close is cancelled and leaves the window and the change in place, which is why the
// second close asks again. Yes then saves and lets the window go.
TEST_F(ProjectEditorTest, ClosingAsksAndCancelKeepsTheWindow) {
    TfrmProject& f = Open();
    SelectRows({2});
    f.Execute(actDelete);
    ExpectSaveQuestion(pc::kCancel);
    f.Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(f.Handle()));
    ExpectSaveQuestion(pc::kYes);
    f.Send(WM_CLOSE);
    // Only the window is gone; the form object still belongs to `form`, so `f` may be used here.
    EXPECT_FALSE(IsWindow(f.Handle()));
    ExpectFile("work.ovp", "work-without-registry.ovp");
}

TEST_F(ProjectEditorTest, MeaninglessTableUseIsTurnedOffBeforeTheQuestionWhateverTheAnswer) {
    TfrmProject& f = Open();
    ASSERT_TRUE(f.SwitchTab(3));
    SelectRows({1});
    // Gives the second row the same combination as the first, so the check finds two rows and
    // tells of each by its address, in the order of the rows.
    f.Execute(tlbExecPerfect); // the second row becomes complete-only with its table too
    prompter.ExpectMessage(std::string(str::kMeaninglessCaption),
                           str::Format1(str::kMeaninglessText, "C:\\表計算\\"),
                           pc::kIconInformation | pc::kBoxOk, pc::kOk);
    prompter.ExpectMessage(std::string(str::kMeaninglessCaption),
                           str::Format1(str::kMeaninglessText, "C:\\通常\\"),
                           pc::kIconInformation | pc::kBoxOk, pc::kOk);
    // Queued after the two messages, because the script is kept in order: the check comes first
    // and the question whether to save after it.
    ExpectSaveQuestion(pc::kCancel);
    EXPECT_FALSE(f.QuerySave(true));
    // Column 7 is the use of the table. It is off in both rows although the save was cancelled:
    // the correction belongs to the rows on the screen, and the file stays as it was.
    EXPECT_EQ(Column(7), (std::vector<std::string>{"いいえ", "いいえ"}));
    EXPECT_TRUE(f.Changed());
    ExpectUnchanged("table.ovp");
    // The check ran already: saving now asks nothing more.
    f.Execute(actSaveProject);
    ExpectFile("table.ovp", "table-saved.ovp");
    EXPECT_EQ(f.CurrentTab(), 3) << "saving keeps its tab";
}

// --- clipboard -------------------------------------------------------------------------------

TEST_F(ProjectEditorTest, CutSwitchAndPasteMovesItemsIntoAnotherProject) {
    TfrmProject& f = Open();
    // Runs the command with an empty clipboard: it must neither add a row nor mark the project as
    // changed.
    f.Execute(actPaste); // nothing copied yet
    EXPECT_FALSE(f.Changed());
    SelectRows({0, 1});
    EXPECT_TRUE(f.CommandEnabled(actCut));
    // Cut puts the rows into ClipItems and removes them from the list. The removal is an unsaved
    // change, so the tab switch below asks.
    f.Execute(actCut);
    EXPECT_EQ(f.ClipItems().size(), 2u);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Registry"}));
    ExpectSaveQuestion(pc::kYes);
    ASSERT_TRUE(f.SwitchTab(1));
    // Yes has saved the first project without the two rows. From here until the second project is
    // saved, the items exist in the editor's clipboard and on the screen.
    ExpectFile("work.ovp", "work-after-cut.ovp");
    f.Execute(actPaste);
    // Pasted rows go to the end, in the order in which they were cut.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"D:\\カメラ\\", "C:\\データ\\資料\\",
                                                   "C:\\データ\\メモ.txt"}));
    // Pasting again adds nothing, as a project does not take an address it already has: the count
    // stays at 3.
    f.Execute(actPaste); // the addresses are there now
    EXPECT_EQ(f.lsvFileList.Count(), 3);
    f.Execute(actSaveProject);
    ExpectFile("photo.ovp", "photo-after-paste.ovp");
    EXPECT_EQ(f.ClipItems().size(), 2u) << "the clipboard stays filled";
}

// --- the status bar --------------------------------------------------------------------------

// After every kind of edit the status bar names the row selected now (or the project, when
// none is) and counts the rows there are now.
TEST_F(ProjectEditorTest, TheStatusBarShowsTheCurrentSelectionAndCountAfterEachEdit) {
    const std::string project = "プロジェクト [仕事の書類] を開いています - %d 件含まれています";
    const std::string selected = "[C:\\データ\\メモ.txt] を選択中 - %d 件含まれています";
    // Puts the number in the place of the first "%d". The text has to contain one, otherwise
    // replace would throw for a position outside the text.
    auto counted = [](std::string text, int n) {
        return text.replace(text.find("%d"), 2, std::to_string(n));
    };
    // One kind of edit with the status text and the number of rows it should leave. Each edit
    // starts from three rows with row 1 selected.
    struct Case {
        const char* name;
        std::function<void(TfrmProject&)> edit;
        std::string expected; // %d: the rows afterwards
        int rows;
    };
    // An added row does not take over the selection, so "add" and "drop" still name the row chosen
    // before, with the count gone from 3 to 4. Edits that remove the selected row leave none
    // selected, and the text falls back to the project.
    const Case cases[] = {
        {"add", [](TfrmProject& f) { f.Execute(actAddSourceItem); }, selected, 4},
        {"delete the selected row",
         [this](TfrmProject& f) {
             SelectRows({1});
             f.Execute(actDelete);
         },
         project, 2},
        {"paste",
         [this](TfrmProject& f) {
             // The selection moves to row 0 and is cut, which makes two rows; the paste brings
             // back the third without selecting it.
             SelectRows({0});
             f.Execute(actCut);
             f.Execute(actPaste);
         },
         project, 3},
        {"drop", [this](TfrmProject& f) { f.FileDrop1FileDrop({Path("ある.txt")}); }, selected, 4},
        {"undo",
         [this](TfrmProject& f) {
             SelectRows({0, 1});
             f.Execute(actDelete);
             // Queued between the deletion and the undo, since undo asks before it throws the
             // changes away.
             prompter.ExpectMessage(std::string(str::kRevertCaption), std::string(str::kRevertText),
                                    pc::kIconInformation | pc::kBoxYesNo, pc::kYes);
             f.Execute(actUndo);
         },
         project, 3},
        {"reload with a row added",
         [this](TfrmProject& f) {
             // The added row is not saved when the reload comes, so the count of 4 shows that the
             // rows on the screen were kept and not read anew from the file, which has 3.
             f.FileDrop1FileDrop({Path("ある.txt")});
             manager->Reload();
         },
         selected, 4},
        {"select after an add",
         [this](TfrmProject& f) {
             // The new row is the fourth, index 3. Its address ends in a backslash although the
             // wizard gives the folder without one.
             f.Execute(actAddSourceItem);
             SelectRows({3});
         },
         "[" + root + "\\ある\\] を選択中 - %d 件含まれています", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorHost h = Host();
        // Answers as the wizard would: with the dropped names when there are some, otherwise with
        // the one folder that exists in the test's directory.
        h.addItemWizard = [&](HWND, NewItemPage, const std::vector<std::string>& dropped) {
            NewItemInput in;
            in.lines = dropped.empty() ? std::vector<std::string>{root + "\\ある"} : dropped;
            return std::optional<NewItemInput>(in);
        };
        TfrmProject& f = Open(std::move(h));
        SelectRows({1}); // the status names this row now
        ASSERT_EQ(f.StatusText(), "[C:\\データ\\メモ.txt] を選択中 - 3 件含まれています");
        c.edit(f);
        ASSERT_EQ(f.lsvFileList.Count(), c.rows);
        EXPECT_EQ(f.StatusText(), counted(c.expected, c.rows));
        form.reset();
    }
}

// --- revert and invalid sources// --- revert and invalid sources
// --------------------------------------------------------------

TEST_F(ProjectEditorTest, RevertAsksAndReloadsTheRowsOnYes) {
    // All rows go, so that the reload has to bring back each of them. No leaves the empty list and
    // the change as they are; Yes reads the project again, which gives 3 rows and clears the
    // change.
    TfrmProject& f = Open();
    SelectRows({0, 1, 2});
    f.Execute(actDelete);
    EXPECT_EQ(f.lsvFileList.Count(), 0);
    prompter.ExpectMessage(std::string(str::kRevertCaption), std::string(str::kRevertText),
                           pc::kIconInformation | pc::kBoxYesNo, pc::kNo);
    f.Execute(actUndo);
    EXPECT_EQ(f.lsvFileList.Count(), 0);
    EXPECT_TRUE(f.Changed());
    prompter.ExpectMessage(std::string(str::kRevertCaption), std::string(str::kRevertText),
                           pc::kIconInformation | pc::kBoxYesNo, pc::kYes);
    f.Execute(actUndo);
    EXPECT_EQ(f.lsvFileList.Count(), 3);
    EXPECT_FALSE(f.Changed());
    ExpectUnchanged("work.ovp");
}

TEST_F(ProjectEditorTest, RemoveInvalidSourcesKeepsExistingAddressesAndRegistryRows) {
    TfrmProject& f = Open();
    ASSERT_TRUE(f.SwitchTab(2));
    ASSERT_EQ(f.lsvFileList.Count(), 5);
    prompter.ExpectMessage(std::string(str::kCheckSourceCaption),
                           std::string(str::kCheckSourceText), pc::kIconInformation | pc::kBoxYesNo,
                           pc::kNo);
    f.Execute(actCheckSource);
    // After No the list is untouched, even though two of its addresses do not exist.
    EXPECT_EQ(f.lsvFileList.Count(), 5);
    prompter.ExpectMessage(std::string(str::kCheckSourceCaption),
                           std::string(str::kCheckSourceText), pc::kIconInformation | pc::kBoxYesNo,
                           pc::kYes);
    f.Execute(actCheckSource);
    // The two paths below the test's folder stay because SetUp created them. The registry row
    // stays because the check looks at files and folders, not at keys.
    EXPECT_EQ(Column(2), (std::vector<std::string>{root + "\\ある\\", root + "\\ある.txt",
                                                   "HKEY_CURRENT_USER\\Software\\存在しないキー"}));
    f.Execute(actSaveProject);
    ExpectFile("check.ovp", "check-cleaned.ovp");
}

// --- save as ---------------------------------------------------------------------------------

TEST_F(ProjectEditorTest, SaveAsCopiesTheSavedProjectUnderTheOvpExtension) {
    // There is an unsaved change, so the question to save comes before the file dialog. The copy
    // is made from the saved file, which is why the two are compared byte for byte.
    TfrmProject& f = Open();
    SelectRows({1});
    f.Execute(actDelete);
    ExpectSaveQuestion(pc::kYes);
    ui::ScriptStep pick;
    pick.kind = ui::PromptKind::SaveFile;
    pick.caption = std::string(str::kEditorSaveAsTitle);
    // The user's name ends in .txt; the editor puts .ovp in its place, so the file is written as
    // 控え.ovp and nothing appears under the typed name.
    pick.answer = {pc::kOk, Path("控え.txt")};
    prompter.Expect(pick);
    f.Execute(actSaveAs);
    ExpectFile("work.ovp", "work-deleted-row.ovp");
    EXPECT_FALSE(io::FileExists(Path("控え.txt")));
    EXPECT_EQ(test::ReadFile(Path("控え.ovp")), test::ReadFile(Path("work.ovp")));
    EXPECT_EQ(manager->ProjectSections.size(), 4u) << "the copy joins no list";
    ASSERT_EQ(prompter.Requests().size(), 2u);
    // Request 0 was the question to save; request 1 is the file dialog, which has to offer the
    // project filter.
    EXPECT_EQ(prompter.Requests()[1].filter, std::string(str::kEditorSaveAsFilter));
}

// A copy that cannot be written is told, with the system's reason; nothing else changes.
TEST_F(ProjectEditorTest, SaveAsTellsAFailedCopy) {
    TfrmProject& f = Open();
    const std::string target = Path("ない\\控え.ovp"); // its folder does not exist
    ui::ScriptStep pick;
    pick.kind = ui::PromptKind::SaveFile;
    pick.caption = std::string(str::kEditorSaveAsTitle);
    pick.answer = {pc::kOk, target};
    prompter.Expect(pick);
    // The message names the target and carries the system's text for the error. Queued after the
    // dialog, as the copy is tried once a name has been chosen.
    prompter.ExpectMessage(std::string(str::kEditorSaveAsTitle),
                           str::FormatAll(str::kEditorSaveAsFailedText,
                                          {target, SystemErrorText(ERROR_PATH_NOT_FOUND)}),
                           pc::kIconError | pc::kBoxOk, pc::kOk);
    f.Execute(actSaveAs);
    // The missing folder is not created to make the copy succeed.
    EXPECT_FALSE(io::DirectoryExists(Path("ない")));
    ExpectUnchanged("work.ovp");
    EXPECT_FALSE(f.Changed());
}

// A project file that holds one folder twice (written before duplicates were caught, or by
// hand): both rows are shown, so that a save keeps what the file runs.
TEST_F(ProjectEditorTest, ARepeatedAddressInTheFileStaysVisibleAndIsSavedAgain) {
    // Writes a second item for the folder of the first, in other letters: "d:\カメラ" against
    // "D:\カメラ\". Case and the closing backslash do not make two folders of them.
    ASSERT_EQ(UpdateIniFile(Path("photo.ovp"),
                            [](IniDocument& d) {
                                d.Set("Project", "SourceItems", "2");
                                d.Set("Item1", "Category", "1");
                                d.Set("Item1", "Address", "d:\\カメラ");
                                d.Set("Item1", "DestinationSubFolder", "カメラ2");
                            }),
              0);
    // The file was changed behind the manager's back, so it has to read again before the editor
    // opens.
    manager->Reload();
    TfrmProject& f = Open();
    ASSERT_TRUE(f.SwitchTab(1));
    // Both addresses are shown as the file has them. Dropping or rewriting the second would change
    // the project at the next save.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"D:\\カメラ\\", "d:\\カメラ"}));
    SelectRows({0});
    // A change to the other row, so that the save has something to write and the repeated row goes
    // through it.
    f.Execute(tlbExecNone);
    f.Execute(actSaveProject);
    EXPECT_EQ(Value("photo.ovp", "Project", "SourceItems"), "2");
    EXPECT_EQ(Value("photo.ovp", "Item1", "Address"), "d:\\カメラ");
}

// The name typed without its extension names another project's file: that file is asked
// about before it is replaced.
TEST_F(ProjectEditorTest, SaveAsAsksBeforeReplacingTheFileTheExtensionLeadsTo) {
    TfrmProject& f = Open();
    const std::string photo = test::ReadFile(Path("photo.ovp"));
    // No comes first, so that photo.ovp still has its old content to be compared with; Yes then
    // replaces it with the copy of work.ovp.
    for (int answer : {pc::kNo, pc::kYes}) {
        ui::ScriptStep pick;
        pick.kind = ui::PromptKind::SaveFile;
        pick.answer = {pc::kOk, Path("photo")};
        prompter.Expect(pick);
        prompter.ExpectMessage(std::string(str::kEditorSaveAsTitle),
                               str::Format1(str::kEditorSaveAsReplaceText, Path("photo.ovp")),
                               pc::kIconWarning | pc::kBoxYesNo, answer);
        f.Execute(actSaveAs);
        EXPECT_EQ(test::ReadFile(Path("photo.ovp")),
                  answer == pc::kYes ? test::ReadFile(Path("work.ovp")) : photo);
    }
    // A name with its extension was asked about by the dialog itself.
    ui::ScriptStep pick;
    pick.kind = ui::PromptKind::SaveFile;
    pick.answer = {pc::kOk, Path("check.ovp")};
    // No question from the editor is scripted after this dialog, so asking a second time would
    // fail the verdict.
    prompter.Expect(pick);
    f.Execute(actSaveAs);
    EXPECT_EQ(test::ReadFile(Path("check.ovp")), test::ReadFile(Path("work.ovp")));
}

// --- item properties -------------------------------------------------------------------------

TEST_F(ProjectEditorTest, ItemPropertiesRoundTripThroughTheDialogHook) {
    EditorHost h = Host();
    std::vector<std::string> offered;
    TQItem seen;
    // Plays the item dialog: it notes what it was given, changes the item in place and returns
    // true, as OK does. The editor then puts the changed item back into its row.
    h.itemProperties = [&](HWND, TQItem& item, const std::vector<std::string>& subFolders) {
        seen = item;
        offered = subFolders;
        item.FileMask = "*.doc";
        item.SubFolder = false;
        item.DestinationSubFolder = "書類\\";
        return true;
    };
    TfrmProject& f = Open(std::move(h));
    // Without a selected row the hook is not called, so `offered` stays empty.
    f.Execute(actItemProperty); // no row selected: nothing
    EXPECT_TRUE(offered.empty());
    SelectRows({0});
    f.Execute(actItemProperty);
    EXPECT_EQ(seen.Address, "C:\\データ\\資料\\");
    EXPECT_EQ(seen.ExcludeMask, "*.bak");
    // The dialog is offered the sub-folders in use in the project, in the order of the rows, the
    // edited row's own among them.
    EXPECT_EQ(offered, (std::vector<std::string>{"資料", "データ", "orvane.reg"}));
    EXPECT_EQ(f.lsvFileList.ItemText(0, 9), "書類") << "the sub-folder rules apply";
    EXPECT_TRUE(f.Changed());
    f.Execute(actSaveProject);
    ExpectFile("work.ovp", "work-item-edited.ovp");
}

// --- the tool bar's flags ----------------------------------------------------------------------

TEST_F(ProjectEditorTest, FlagButtonsChangeOnlyTheRowsTheyApplyTo) {
    TfrmProject& f = Open();
    SelectRows({0, 1, 2});
    // A click turns the button before its command runs, and the command reads the button's state.
    // Execute does not turn it, so the test sets it first.
    f.tlbItemEdit.SetChecked(tlbSync, false);
    f.Execute(tlbSync); // the button is up now: the folder row keeps ("保持"), the file row not
    EXPECT_EQ(Column(6), (std::vector<std::string>{"保持", "-", "-"}));
    f.tlbItemEdit.SetChecked(tlbCompress, true);
    f.Execute(tlbCompress);
    // Compression applies to folders and files; the registry row keeps its "-" although it is
    // selected too.
    EXPECT_EQ(Column(8), (std::vector<std::string>{"はい", "はい", "-"}));
    SelectRows({2});
    // The timing applies to every category, so a registry row takes it as well.
    f.Execute(tlbExecRealtime);
    EXPECT_EQ(f.lsvFileList.ItemText(2, 1), "リアルタイム");
    // The selected row's values show on the bar.
    SelectRows({1});
    // The timing buttons show one value out of several: the row's own is down and the "always"
    // button is up.
    EXPECT_TRUE(f.tlbItemEdit.Checked(tlbExecPerfect));
    EXPECT_FALSE(f.tlbItemEdit.Checked(tlbExecAlways));
    EXPECT_TRUE(f.tlbItemEdit.Checked(tlbCompress));
    EXPECT_FALSE(f.tlbItemEdit.Checked(tlbSubFolder));
    EXPECT_EQ(f.StatusText(), "[C:\\データ\\メモ.txt] を選択中 - 3 件含まれています");
}

TEST_F(ProjectEditorTest, SynchroniseOnAFileRowChangesNothingButCountsAsAChange) {
    TfrmProject& f = Open();
    SelectRows({1});
    f.Execute(tlbSync);
    EXPECT_EQ(f.lsvFileList.ItemText(1, 6), "-");
    // The command counts as a change even though no row took the new value, so the question to
    // save will come.
    EXPECT_TRUE(f.Changed());
}

// --- sources and destinations ------------------------------------------------------------------

TEST_F(ProjectEditorTest, OpeningSourcesAndDestinationsGoesThroughTheShell) {
    TfrmProject& f = Open();
    SelectRows({1});
    f.Execute(mnuAccessSource);
    f.Execute(mnuAccessDestination);
    SelectRows({0});
    f.Execute(mnuAccessDestinationRight);
    SelectRows({2});
    f.Execute(mnuAccessSource); // a registry row opens nothing
    f.Execute(mnuAccessDestination);
    // The three entries are the source of row 1, its destination and the destination of row 0; the
    // commands on row 2 add nothing. A destination is the project's folder followed by the row's
    // sub-folder, with the file name at the end for a file row.
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"C:\\データ\\メモ.txt",
                                                      "V:\\バックアップ\\仕事\\データ\\メモ.txt",
                                                      "V:\\バックアップ\\仕事\\資料"}));
}

// --- tabs ------------------------------------------------------------------------------------

TEST_F(ProjectEditorTest, DoubleClickOnlyOnTheCurrentTabOpensTheProjectProperties) {
    EditorHost h = Host();
    int opened = 0;
    h.projectProperties = [&](HWND, TQProjectSection& p, TQExecuteSection& e) {
        ++opened;
        EXPECT_EQ(p.Name, "写真の保存");
        EXPECT_EQ(e.Interval, 60);
        // False stands for Cancel: the hook was reached, and nothing is written.
        return false;
    };
    TfrmProject& f = Open(std::move(h));
    RECT tab1{};
    // Asks the control for the rectangle of tab 1, in its own client coordinates, so that the
    // clicks hit the tab whatever its font and width are.
    SendMessageW(f.tbcProjectEditor.Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab1));
    const LPARAM at = MAKELPARAM(tab1.left + 5, tab1.top + 4);
    // A press on another tab switches to it; the press right after it opens nothing.
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(f.CurrentTab(), 1);
    // The second press comes at once and at the same point, yet the first one was spent on
    // switching. Without that rule a quick double click on another tab would open its properties.
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(opened, 0);
    // Waits until the presses above no longer count, otherwise the next one would pair with them.
    Sleep(GetDoubleClickTime() + 50);
    // Two presses on the current tab within the double-click time open them.
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONUP, 0, at);
    SendMessageW(f.tbcProjectEditor.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The messages sent are plain button presses without WM_LBUTTONDBLCLK: the editor itself
    // recognises the pair by its time.
    EXPECT_EQ(opened, 1);
}

// --- the project list panel ------------------------------------------------------------------

TEST_F(ProjectEditorTest, CheckingAnEntryRewritesTheListAndTheEditorReloads) {
    TfrmProject& f = Open();
    ASSERT_TRUE(f.SwitchTab(2));
    // Unchecking an entry of the panel changes the project's active mark. Pump lets the editor
    // deal with it before the manager's list is looked at.
    f.clbProjectList.SetChecked(1, false);
    Pump();
    ASSERT_EQ(manager->ProjectSections.size(), 4u);
    EXPECT_FALSE(manager->ProjectSections[1].Active);
    EXPECT_TRUE(manager->ProjectSections[0].Active);
    // The tab is found again after the reload, so the switch to tab 2 at the start survives a
    // change made to project 1.
    EXPECT_EQ(f.CurrentTab(), 2) << "the project on screen stays on screen";
    EXPECT_FALSE(f.clbProjectList.Checked(1));
}

// --- dragging ---------------------------------------------------------------------------------

POINT RowPoint(const ui::ListView& list, int row, int dy = 0) {
    RECT r = list.ItemRect(row, LVIR_LABEL);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy};
}
// Sends one mouse message straight to the control and returns after it was handled. The button
// counts as held in each message except the release, as Windows reports it.
void Mouse(const ui::Control& c, UINT msg, POINT p) {
    SendMessageW(c.Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
}
// Drags a row with the mouse: a press, a move of 4 pixels that starts the drag, a move onto the
// target and the release there. A single jump would not show that the threshold is looked at.
void DragRow(const ui::ListView& list, int from, int to) {
    Mouse(list, WM_LBUTTONDOWN, RowPoint(list, from));
    Mouse(list, WM_MOUSEMOVE, RowPoint(list, from, 4)); // past the threshold of 3
    Mouse(list, WM_MOUSEMOVE, RowPoint(list, to));
    Mouse(list, WM_LBUTTONUP, RowPoint(list, to));
}

TEST_F(ProjectEditorTest, ARowDraggedOntoAnotherIsSavedInItsNewPlace) {
    TfrmProject& f = Open();
    uint32_t now = 100000; // the list's press clock, moved by the test
    // The list asks this function for the time of a press. `now` is taken by reference, so adding
    // to it later moves the list's clock without waiting.
    f.lsvFileList.Clock = [&] { return now; };
    EXPECT_EQ(f.lsvFileList.DnDThreshold, 3);
    EXPECT_EQ(f.lsvFileList.TimerInterval(), 150);
    f.lsvFileList.SelectOnly(2);
    DragRow(f.lsvFileList, 2, 0);
    // Row 2 was dropped on row 0 and now stands before it; the other two have moved down by one.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Registry", "Folder", "File"}));
    EXPECT_TRUE(f.Changed());
    // Onto the last row: asked where; No puts it before that row.
    prompter.ExpectMessage(std::string(str::kDropAtEndCaption), std::string(str::kDropAtEndText),
                           pc::kIconQuestion | pc::kBoxYesNo, pc::kNo);
    // Both drags happen at the same reading of the clock otherwise, and the second press could be
    // taken for the end of a double click and start no drag.
    now += GetDoubleClickTime() + 1; // a new press, not the second click of a double click
    f.lsvFileList.SelectOnly(0);
    DragRow(f.lsvFileList, 0, 2);
    // The registry row was dragged from 0 onto the file row at 2. With No it goes before that row,
    // which is index 1 once its old place has closed up.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Folder", "Registry", "File"}));
    f.Execute(actSaveProject);
    ExpectFile("work.ovp", "work-reordered.ovp");
}

TEST_F(ProjectEditorTest, DoubleClickOnARowOpensItsPropertiesAndStartsNoDrag) {
    EditorHost h = Host();
    std::vector<std::string> opened;
    h.itemProperties = [&](HWND, TQItem& item, const std::vector<std::string>&) {
        opened.push_back(item.Address);
        return false;
    };
    TfrmProject& f = Open(std::move(h));
    const POINT p = RowPoint(f.lsvFileList, 1);
    // The four messages Windows sends for a double click: press, release, double click, release.
    // The list has to open the properties on the third and not take the presses for the start of a
    // drag.
    Mouse(f.lsvFileList, WM_LBUTTONDOWN, p);
    Mouse(f.lsvFileList, WM_LBUTTONUP, p);
    Mouse(f.lsvFileList, WM_LBUTTONDBLCLK, p);
    Mouse(f.lsvFileList, WM_LBUTTONUP, p);
    EXPECT_EQ(opened, (std::vector<std::string>{"C:\\データ\\メモ.txt"}));
    EXPECT_FALSE(f.lsvFileList.Dragging());
    EXPECT_FALSE(f.Changed());
}

TEST_F(ProjectEditorTest, AnEntryDraggedInTheProjectListPanelReordersTheList) {
    TfrmProject& f = Open();
    auto& c = f.clbProjectList;
    // The same gesture as DragRow, made on the project panel. No question is scripted: dropping on
    // entry 2 is not dropping on the last of the four.
    Mouse(c, WM_LBUTTONDOWN, RowPoint(c, 0));
    Mouse(c, WM_MOUSEMOVE, RowPoint(c, 0, 4));
    Mouse(c, WM_MOUSEMOVE, RowPoint(c, 2));
    Mouse(c, WM_LBUTTONUP, RowPoint(c, 2));
    // The new order goes through the manager's list and back to the tabs; this lets it arrive
    // before the checks.
    Pump();
    ASSERT_EQ(manager->ProjectSections.size(), 4u);
    EXPECT_EQ(manager->ProjectSections[0].Name, "写真の保存");
    // The entry takes the place of the one it was dropped on: 0 goes to 2, and the entries 1 and 2
    // move up by one.
    EXPECT_EQ(manager->ProjectSections[2].Name, "仕事の書類");
    EXPECT_EQ(f.tbcProjectEditor.TabText(2), "仕事の書類") << "the tabs follow the new order";
    EXPECT_EQ(f.tbcProjectEditor.TabText(0), "写真の保存");
}

TEST_F(ProjectEditorTest, TheSplitterMovesTheBorderBetweenTheListAndThePanel) {
    TfrmProject& f = Open();
    // A fixed window size leaves the list enough room to give up 100 pixels to the panel.
    SetWindowPos(f.Handle(), nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    auto width = [](const ui::Control& c) {
        RECT r = c.Bounds();
        return r.right - r.left;
    };
    const int panel = width(f.PageControl1);
    // The panel's first width is 188 pixels at 96 DPI, scaled to the DPI of the window.
    EXPECT_EQ(panel, ui::ScaleForDpi(188, ui::DpiOf(f.Handle())));
    const int tabs = width(f.tbcProjectEditor);
    HWND bar = f.Splitter1.Handle();
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    // The coordinates count from the splitter, so a move to the left of it is negative: 1 - 100 =
    // -99. The cast to WORD keeps the low 16 bits, which the receiver reads back as -99.
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(1 - 100), 10));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(1 - 100), 10));
    // The panel lies on the right: moving the border 100 pixels to the left widens it by 100 and
    // takes the same 100 from the tab control.
    EXPECT_EQ(width(f.PageControl1), panel + 100);
    EXPECT_EQ(width(f.tbcProjectEditor), tabs - 100);
    RECT list = f.lsvFileList.Bounds(), page = f.tbcProjectEditor.PageRect();
    EXPECT_EQ(list.right, page.right) << "the list follows its tab control";
}

// --- the folder tree ----------------------------------------------------------------------------

TEST_F(ProjectEditorTest, FolderTreeListsFoldersThenFilesOpensFilesAndDropsOntoTheList) {
    EditorHost h = Host();
    std::vector<std::string> dropped;
    // Notes the dropped names and returns no value, as a cancelled wizard does, so the list stays
    // as it is.
    h.addItemWizard = [&](HWND, NewItemPage, const std::vector<std::string>& names) {
        dropped = names;
        return std::optional<NewItemInput>();
    };
    TfrmProject& f = Open(std::move(h));
    f.ftvTree.AddRoot(root, "テスト", 1);
    HTREEITEM top = f.ftvTree.Tree().Root();
    ASSERT_NE(top, nullptr);
    std::vector<std::string> names;
    // Fills the root before its children are read. The tree gets its content level by level, so an
    // unfilled node would not list its folder.
    f.ftvTree.Fill(top);
    for (HTREEITEM c : f.ftvTree.Tree().Children(top))
        names.push_back(f.ftvTree.Tree().ItemText(c));
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "ある") << "folders first";
    HTREEITEM folder = f.ftvTree.Child(top, "ある");
    HTREEITEM file = f.ftvTree.Child(top, "ある.txt");
    ASSERT_TRUE(folder && file);
    EXPECT_EQ(f.ftvTree.PathOf(folder), root + "\\ある");
    f.ftvTree.Activate(folder); // a folder opens in the tree, not in the shell
    f.ftvTree.Activate(file);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{root + "\\ある.txt"}));
    // Dragged out of the tree and let go over the item list. The drop finds its target by the
    // point on the screen: the window goes above those of the other tests that run meanwhile.
    // Another test may raise its own window meanwhile: wait until the list is what the point
    // finds, raising this window again while it is not.
    RECT list{};
    POINT over{};
    const bool onTop = test::WaitUntil([&] {
        // Set again on each try, since another window may have gone on top in between. Showing the
        // window is needed as well, because WindowFromPoint does not find hidden ones.
        SetWindowPos(f.Handle(), HWND_TOPMOST, 0, 0, 800, 600, SWP_SHOWWINDOW);
        Pump();
        GetWindowRect(f.lsvFileList.Handle(), &list);
        over = {(list.left + list.right) / 2, (list.top + list.bottom) / 2};
        HWND hit = WindowFromPoint(over);
        // The point may also lie on a child window of the list, which counts as the list.
        return hit == f.lsvFileList.Handle() || IsChild(f.lsvFileList.Handle(), hit);
    });
    ASSERT_TRUE(onTop) << "another window stays over the item list";
    // The drag is started and ended by direct calls, without the mouse. EndDrag takes a screen
    // point and looks up the window there, which is why the window had to be on top.
    f.ftvTree.BeginDrag(folder);
    f.ftvTree.EndDrag(over);
    EXPECT_EQ(dropped, (std::vector<std::string>{root + "\\ある"}));
    dropped.clear();
    f.ftvTree.BeginDrag(file); // let go over the tree itself: nothing
    RECT tree{};
    GetWindowRect(f.ftvTree.Handle(), &tree);
    f.ftvTree.EndDrag({(tree.left + tree.right) / 2, (tree.top + tree.bottom) / 2});
    EXPECT_TRUE(dropped.empty());
}

// --- commands that open other windows --------------------------------------------------------

TEST_F(ProjectEditorTest, EmptyHooksLeaveTheirCommandsHarmless) {
    TfrmProject& f = Open();
    // Host() sets no hook for dialogs, so the commands have nothing to call. No question is
    // scripted either: a command that asked something would fail in TearDown.
    for (int id : {actNewProject, actAddSourceItem, actAddRegItem, mnuSelectProject, About1, L1,
                   actOrvaneProperty}) {
        SCOPED_TRACE(id);
        f.Execute(id);
    }
    // With a row selected the command gets past its check for a selection and reaches the empty
    // hook; without one it would stop earlier and prove nothing.
    SelectRows({0});
    f.Execute(actItemProperty);
    f.Execute(actProjectProperty);
    EXPECT_FALSE(f.Changed());
    EXPECT_TRUE(IsWindow(f.Handle()));
}

TEST_F(ProjectEditorTest, AddItemCommandsTurnTheWizardsAnswersIntoRows) {
    EditorHost h = Host();
    std::vector<NewItemPage> pages;
    // The four lines are a folder, a file, a path that does not exist and an empty line; the first
    // two become rows and the others are passed over. No registry key is set here, so the registry
    // row below shows the default key and file name.
    h.addItemWizard = [&](HWND, NewItemPage page, const std::vector<std::string>& dropped) {
        pages.push_back(page);
        NewItemInput in;
        in.lines = dropped.empty() ? std::vector<std::string>{root + "\\ある", root + "\\ある.txt",
                                                              root + "\\ない", ""}
                                   : dropped;
        return std::optional<NewItemInput>(in);
    };
    TfrmProject& f = Open(std::move(h));
    ASSERT_TRUE(f.SwitchTab(1));
    f.Execute(actAddSourceItem);
    f.Execute(actAddRegItem);
    // Dropped: the folder comes without its backslash, and is the same folder: nothing more.
    // Another case of the same file is the same file too.
    f.FileDrop1FileDrop({root + "\\ある"});
    std::string upper = root + "\\ある.TXT";
    f.FileDrop1FileDrop({upper});
    // Adding a registry item opens the wizard on its registry page. The source command and both
    // drops open it on the path page.
    EXPECT_EQ(pages, (std::vector<NewItemPage>{NewItemPage::Path, NewItemPage::Registry,
                                               NewItemPage::Path, NewItemPage::Path}));
    EXPECT_EQ(Column(2),
              (std::vector<std::string>{"D:\\カメラ\\", root + "\\ある\\", root + "\\ある.txt",
                                        "HKEY_CURRENT_USER\\Software"}));
    ASSERT_EQ(Column(9).size(), 4u);
    EXPECT_EQ(Column(9)[3], "HKCU_Software.reg");
    // The name of the test's folder, which is the parent of the two new items. With a root of
    // C:\T\abc the folder row gets "abc\ある" as its sub-folder, while the file row gets "abc",
    // without the file's name.
    const std::string leaf = root.substr(root.find_last_of('\\') + 1);
    EXPECT_EQ(Column(9)[1], leaf + "\\ある");
    EXPECT_EQ(Column(9)[2], leaf);
}

TEST_F(ProjectEditorTest, ProjectAndProgramPropertiesWriteThroughTheManager) {
    EditorHost h = Host();
    // Changes one value in each place the properties come from and returns true for OK; the active
    // mark, the destination and the interval all have to reach the manager.
    h.projectProperties = [&](HWND, TQProjectSection& p, TQExecuteSection& e) {
        p.Active = false;
        p.Destination = "V:\\新しい場所\\";
        e.Interval = 30;
        return true;
    };
    int programDialogs = 0;
    h.programProperties = [&](HWND) { ++programDialogs; };
    TfrmProject& f = Open(std::move(h));
    ASSERT_TRUE(f.SwitchTab(1));
    f.Execute(actProjectProperty);
    EXPECT_FALSE(manager->ProjectSections[1].Active);
    EXPECT_EQ(manager->ProjectSections[1].Destination, "V:\\新しい場所\\");
    // The two lists of the manager run side by side: index 1 is the same project in both.
    EXPECT_EQ(manager->ExecuteSections[1].Interval, 30);
    f.Execute(actOrvaneProperty);
    EXPECT_EQ(programDialogs, 1);
    EXPECT_EQ(listUpdate.Count(), 1u) << "the editor still listens afterwards";
}

TEST_F(ProjectEditorTest, ClearLogAsksOnlyWhenTheLogExists) {
    TfrmProject& f = Open();
    f.Execute(L2); // no log: nothing asked
    // Now there is a log, so the question comes and Yes deletes the file.
    test::WriteFile(settings.LogPath, "log");
    prompter.ExpectMessage(std::string(str::kClearLogCaption), std::string(str::kClearLogText),
                           pc::kIconQuestion | pc::kBoxYesNo, pc::kYes);
    f.Execute(L2);
    EXPECT_FALSE(io::FileExists(settings.LogPath));
}

TEST_F(ProjectEditorTest, HelpAutomaticModeAndActiveMark) {
    EditorHost h = Host();
    int trayUpdates = 0;
    h.updateTrayIcon = [&] { ++trayUpdates; };
    TfrmProject& f = Open(std::move(h));
    f.Execute(actHelp);
    f.Execute(SearchforHelpOn1);
    EXPECT_EQ(help.contexts, (std::vector<unsigned>{1, 4}));
    // The states of menu entries are brought up to date when a menu is about to open; without a
    // window user to open it, the test calls that step itself before asking for the check mark.
    f.PrepareMenu(f.MainMenuHandle(3));
    EXPECT_FALSE(f.CommandChecked(actAutomatic));
    f.Execute(actAutomatic);
    EXPECT_TRUE(settings.Automatic);
    // The tray icon shows the mode, so the change has to be passed on to it.
    EXPECT_EQ(trayUpdates, 1);
    f.PrepareMenu(f.MainMenuHandle(2));
    EXPECT_TRUE(f.CommandChecked(actActive));
    f.Execute(actActive);
    EXPECT_FALSE(f.clbProjectList.Checked(0));
    EXPECT_FALSE(manager->ProjectSections[0].Active) << "stored like any other change";
    IniDocument list;
    ASSERT_EQ(LoadIniFile(root + "\\_orvane.prj", list), 0);
    // The active mark is kept in the list file, under the project's path, and not in the project
    // file: "0" is inactive.
    EXPECT_EQ(list.GetString("Lists", Path("work.ovp")), "0");
    // The first editor has to be gone, so that the second one can show nothing but what was
    // stored.
    form.reset();
    Open();
    EXPECT_FALSE(form->clbProjectList.Checked(0)) << "and still there when the editor opens again";
}

// --- reloads while the editor, its questions or its dialogs are open ------------------------

// What comes while the user edits photo.ovp (the second tab): the end of a run, another
// project leaving the list (the tabs move), or the edited project itself leaving it.
enum class Event { Reload, EarlierProjectUnlisted, ProjectUnlisted };
// An event with the name that a failure is reported under.
struct EventCase {
    const char* name;
    Event event;
};
// The cases most of the reload tests go through. After the second one photo.ovp is tab 0 instead
// of 1, so code that kept the number would write into the wrong project.
const EventCase kEvents[] = {
    {"run end", Event::Reload},
    {"earlier project unlisted", Event::EarlierProjectUnlisted},
    {"edited project unlisted", Event::ProjectUnlisted},
};

// Adds the events that change the project list while photo.ovp is open with an unsaved row, and
// the means to start again from fresh files for each case.
class ProjectEditorReloadTest : public ProjectEditorTest {
  protected:
    // A fresh program folder for the next case of a table.
    void Reset() {
        // The form goes before the manager it points at is replaced by SetUp. The list file is
        // removed so that the new manager starts with an empty list; a project unlisted by the
        // last case would otherwise leave its mark on the order of the tabs. The script of
        // questions is not reset.
        form.reset();
        io::RemoveFile(Path("_orvane.prj"));
        SetUp();
    }
    // Makes one event happen. The manager tells the editor before this returns, so a test can
    // check the result right away without pumping messages.
    void Happen(Event e) {
        switch (e) {
        case Event::Reload:
            manager->Reload();
            break;
        case Event::EarlierProjectUnlisted:
            Unlist("work.ovp");
            break;
        case Event::ProjectUnlisted:
            Unlist("photo.ovp");
            break;
        }
    }
    // photo.ovp's one row set to "しない" (3), not yet saved.
    TfrmProject& OpenAndEditPhoto(EditorHost h) {
        TfrmProject& f = Open(std::move(h));
        EXPECT_TRUE(f.SwitchTab(1));
        SelectRows({0});
        f.Execute(tlbExecNone);
        EXPECT_TRUE(f.Changed());
        return f;
    }
    // Names the project on the screen by its tab's text, since its number may change when another
    // project leaves the list.
    std::string CurrentCaption() { return form->tbcProjectEditor.TabText(form->CurrentTab()); }
    // Looks for the file's full path in the manager's list, whatever the tabs show; a kept tab is
    // not a listed project.
    bool Listed(const std::string& name) const {
        for (const TQProjectSection& p : manager->ProjectSections)
            if (p.ProjectPath == Path(name)) return true;
        return false;
    }
};

TEST_F(ProjectEditorReloadTest, UnsavedRowsSurviveReloadsAndAreSavedIntoTheirOwnProject) {
    for (const EventCase& c : kEvents) {
        SCOPED_TRACE(c.name);
        Reset();
        TfrmProject& f = OpenAndEditPhoto(Host());
        Happen(c.event);
        EXPECT_TRUE(f.Changed());
        EXPECT_EQ(CurrentCaption(), "写真の保存");
        EXPECT_EQ(Column(1), std::vector<std::string>{"しない"});
        if (c.event == Event::ProjectUnlisted) {
            // The project has left the list, but its rows are not saved yet. Its tab stays as a
            // kept one, and there is no listed project behind it.
            EXPECT_TRUE(f.CurrentTabKept());
            EXPECT_EQ(f.tbcProjectEditor.Count(), 4) << "three listed projects and the kept one";
            EXPECT_FALSE(f.CurrentProject());
        }
        f.Execute(actSaveProject);
        EXPECT_FALSE(f.Changed());
        // The rows go into the file they came from. The other files are compared below, as a wrong
        // target would show there.
        EXPECT_EQ(Value("photo.ovp", "Item0", "Timing"), "3");
        EXPECT_EQ(Value("photo.ovp", "Project", "UpdateDate"), FormatDateTime(kSaveTime));
        ExpectUnchanged("work.ovp");
        ExpectUnchanged("check.ovp");
        if (c.event == Event::ProjectUnlisted) {
            EXPECT_FALSE(Listed("photo.ovp")) << "saving does not list it again";
            // The tab was kept only for the unsaved rows; after the save there is no reason left
            // for it, and the three listed projects remain.
            EXPECT_EQ(f.tbcProjectEditor.Count(), 3) << "saved: its tab goes";
        } else {
            EXPECT_EQ(CurrentCaption(), "写真の保存");
        }
    }
}

TEST_F(ProjectEditorReloadTest, AKeptProjectWhoseFileIsGoneIsNotSavedAnywhere) {
    TfrmProject& f = OpenAndEditPhoto(Host());
    Unlist("photo.ovp");
    // Removed after the project was unlisted, so the editor has a kept tab whose file no longer
    // exists.
    io::RemoveFile(Path("photo.ovp"));
    prompter.ExpectMessage(
        std::string(str::kEditTargetGoneCaption),
        str::FormatAll(str::kProjectFileGoneText, {"写真の保存", Path("photo.ovp")}),
        pc::kIconError | pc::kBoxOk, pc::kOk);
    f.Execute(actSaveProject);
    EXPECT_TRUE(f.Changed()) << "the rows wait for the user's decision";
    // Saving must not make a new file with nothing but the rows in it, because the project's other
    // settings went with the old one.
    EXPECT_FALSE(io::FileExists(Path("photo.ovp")));
    // No discards them, and the tab goes.
    ExpectSaveQuestion(pc::kNo);
    // Leaving the tab asks, as the rows are still unsaved. After No nothing holds the kept tab, so
    // three remain.
    ASSERT_TRUE(f.SwitchTab(0));
    EXPECT_EQ(f.tbcProjectEditor.Count(), 3);
    ExpectUnchanged("work.ovp");
}

TEST_F(ProjectEditorReloadTest, YesToTheSaveQuestionSavesTheProjectItAskedAbout) {
    for (const EventCase& c : kEvents) {
        SCOPED_TRACE(c.name);
        Reset();
        TfrmProject& f = OpenAndEditPhoto(Host());
        ExpectSaveQuestion(pc::kYes);
        // Runs the event while the question is open, so the answer comes back to an editor whose
        // tabs have already changed. The save has to go to the project the question was about.
        prompter.While([&] { Happen(c.event); });
        EXPECT_TRUE(f.QuerySave(true));
        EXPECT_FALSE(f.Changed());
        EXPECT_EQ(Value("photo.ovp", "Item0", "Timing"), "3");
        ExpectUnchanged("work.ovp");
        ExpectUnchanged("check.ovp");
        // Saving a project that was unlisted during the question does not put it back into the
        // list.
        EXPECT_EQ(Listed("photo.ovp"), c.event != Event::ProjectUnlisted);
        if (c.event != Event::ProjectUnlisted) {
            EXPECT_EQ(CurrentCaption(), "写真の保存") << "the saved project stays on screen";
        }
    }
}

// The item properties, the add-item wizard and a file drop, each with a list event while it
// is open: the result goes to photo.ovp and its row, or, when photo.ovp has left the list,
// the user is told and nothing changes.
TEST_F(ProjectEditorReloadTest, DialogResultsGoToTheProjectAndRowTheyWereOpenedOn) {
    enum class Dialog { ItemProperties, Wizard, Drop };
    const std::pair<const char*, Dialog> dialogs[] = {{"item properties", Dialog::ItemProperties},
                                                      {"wizard", Dialog::Wizard},
                                                      {"drop", Dialog::Drop}};
    for (const auto& [dialogName, dialog] : dialogs) {
        for (const EventCase& c : kEvents) {
            SCOPED_TRACE(std::string(dialogName) + ", " + c.name);
            Reset();
            Event event = c.event;
            EditorHost h = Host();
            h.itemProperties = [&](HWND, TQItem& item, const std::vector<std::string>&) {
                // The event comes while the dialog is open, before its result is returned. By then
                // the row and the tab the dialog was opened on may have moved or gone.
                Happen(event);
                item.Timing = 3;
                return true;
            };
            h.addItemWizard = [&](HWND, NewItemPage, const std::vector<std::string>& dropped) {
                Happen(event);
                NewItemInput in;
                in.lines = dropped.empty() ? std::vector<std::string>{root + "\\ある"} : dropped;
                return std::optional<NewItemInput>(in);
            };
            TfrmProject& f = Open(std::move(h));
            ASSERT_TRUE(f.SwitchTab(1));
            // There are no unsaved rows in this test, so an unlisted project is not kept: its tab
            // goes, and the result of the dialog has no place left.
            const bool gone = event == Event::ProjectUnlisted;
            if (gone)
                prompter.ExpectMessage(std::string(str::kEditTargetGoneCaption),
                                       str::Format1(str::kProjectGoneText, "写真の保存"),
                                       pc::kIconError | pc::kBoxOk, pc::kOk);
            switch (dialog) {
            case Dialog::ItemProperties:
                SelectRows({0});
                f.Execute(actItemProperty);
                break;
            case Dialog::Wizard:
                f.Execute(actAddSourceItem);
                break;
            case Dialog::Drop:
                f.FileDrop1FileDrop({root + "\\ある.txt"});
                break;
            }
            if (gone) {
                EXPECT_FALSE(f.Changed());
                // The first listed project comes onto the screen instead. The result must not land
                // in its rows, which is why their number is checked.
                EXPECT_EQ(CurrentCaption(), "仕事の書類");
                EXPECT_EQ(Column(2).size(), 3u) << "the first project's rows are untouched";
            } else {
                EXPECT_EQ(CurrentCaption(), "写真の保存");
                EXPECT_TRUE(f.Changed());
                if (dialog == Dialog::ItemProperties)
                    EXPECT_EQ(Column(1), std::vector<std::string>{"しない"});
                else
                    EXPECT_EQ(Column(2).size(), 2u);
                // Saved to show that the result reached the right file: an edited item leaves one
                // item in photo.ovp, a wizard or a drop makes it two.
                f.Execute(actSaveProject);
                EXPECT_EQ(Value("photo.ovp", "Project", "SourceItems"),
                          dialog == Dialog::ItemProperties ? "1" : "2");
            }
            ExpectUnchanged("work.ovp");
            // Whenever no edited timing belongs in the file, its first item must not have the 3
            // that the dialog set.
            if (gone || dialog != Dialog::ItemProperties) {
                EXPECT_NE(Value("photo.ovp", "Item0", "Timing"), "3");
            }
        }
    }
}

// The sub-folder question of a new row open when a run ends: the row it fills stays.
TEST_F(ProjectEditorReloadTest, AReloadDuringAPlacementQuestionKeepsTheRowBeingPlaced) {
    EditorHost h = Host();
    h.addItemWizard = [&](HWND, NewItemPage, const std::vector<std::string>&) {
        NewItemInput in;
        // Asks for a sub-folder the project already uses, so that placing the new row stops at a
        // question. Yes turns "カメラ" into "カメラ2".
        in.regKey = "HKEY_CURRENT_USER\\Software\\写真";
        in.regFile = "カメラ"; // the folder row's sub-folder
        return std::optional<NewItemInput>(in);
    };
    TfrmProject& f = Open(std::move(h));
    ASSERT_TRUE(f.SwitchTab(1));
    prompter.ExpectMessage(std::string(str::kSubFolderTakenCaption),
                           std::string(str::kSubFolderTakenText), pc::kIconQuestion | pc::kBoxYesNo,
                           pc::kYes);
    // The reload arrives when the row is in the list but not yet complete. If the list were filled
    // again from the file, the row being placed would be gone when the answer came.
    prompter.While([&] { manager->Reload(); });
    f.Execute(actAddRegItem);
    EXPECT_EQ(Column(9), (std::vector<std::string>{"カメラ", "カメラ2"}));
    EXPECT_TRUE(f.Changed());
    EXPECT_EQ(CurrentCaption(), "写真の保存");
}

TEST_F(ProjectEditorReloadTest, ProjectPropertiesWriteOnlyWhatTheDialogChanged) {
    for (bool unlisted : {false, true}) {
        SCOPED_TRACE(unlisted ? "project unlisted meanwhile" : "a run ended meanwhile");
        Reset();
        EditorHost h = Host();
        // The sections the dialog gets were read before the run ended, so their dates and counts
        // are old by the time it returns. Writing them back whole would undo what the run wrote;
        // only the values the dialog changed may go into the file.
        h.projectProperties = [&](HWND, TQProjectSection& p, TQExecuteSection& e) {
            // The engine at the end of a run: its dates and its count of standard runs.
            TQOrvaneProjectManager::WriteRunDates(Path("photo.ovp"), 46100.25, 46100.5);
            const int err = UpdateIniFile(Path("photo.ovp"), [](IniDocument& d) {
                d.Set("ExecuteOption", "NormalDone", "4");
            });
            EXPECT_EQ(err, 0);
            if (unlisted)
                Unlist("photo.ovp");
            else
                manager->Reload();
            p.Destination = "W:\\新しい場所\\";
            p.UpdateDate = kSaveTime;
            // The active mark is kept in the project list, so it is checked on the manager below
            // and not in the file.
            p.Active = false;
            e.Interval = 45;
            return true;
        };
        TfrmProject& f = Open(std::move(h));
        ASSERT_TRUE(f.SwitchTab(1));
        if (unlisted)
            prompter.ExpectMessage(std::string(str::kEditTargetGoneCaption),
                                   str::Format1(str::kProjectGoneText, "写真の保存"),
                                   pc::kIconError | pc::kBoxOk, pc::kOk);
        f.Execute(actProjectProperty);
        // The run's dates and count have to be there in both cases, whether the dialog's changes
        // were written or dropped.
        EXPECT_EQ(Value("photo.ovp", "Project", "LastExecutedDate"), FormatDateTime(46100.25));
        EXPECT_EQ(Value("photo.ovp", "Project", "PreviousExecuted"), FormatDateTime(46100.5));
        EXPECT_EQ(Value("photo.ovp", "ExecuteOption", "NormalDone"), "4");
        // An unlisted project takes none of the dialog's values: the destination, the interval and
        // the date of change stay as the file had them.
        EXPECT_EQ(Value("photo.ovp", "Project", "Destination"),
                  unlisted ? "V:\\バックアップ\\写真" : "W:\\新しい場所\\");
        EXPECT_EQ(Value("photo.ovp", "ExecuteOption", "Interval"), unlisted ? "60" : "45");
        EXPECT_EQ(Value("photo.ovp", "Project", "UpdateDate"),
                  FormatDateTime(unlisted ? 46001.5 : kSaveTime));
        EXPECT_EQ(Listed("photo.ovp"), !unlisted);
        if (!unlisted) {
            EXPECT_FALSE(manager->ProjectSections[1].Active);
        }
        ExpectUnchanged("work.ovp");
    }
}

// The program properties opened from the tray subscribe beside the editor; a project deleted
// there moves the tabs, and the editor, still listening after the dialog has gone, saves into
// the project on screen.
TEST_F(ProjectEditorReloadTest, TheEditorKeepsFollowingTheListWhenAnotherWindowComesAndGoes) {
    TfrmProject& f = OpenAndEditPhoto(Host());
    {
        int refills = 0;
        // A second subscriber, as another window would be. The subscription ends with this block,
        // and its end must not take the editor's away.
        ListUpdateSubscribers::Subscription dialog = listUpdate.Subscribe([&] { ++refills; });
        Unlist("work.ovp");
        EXPECT_EQ(refills, 1);
    }
    EXPECT_EQ(listUpdate.Count(), 1u);
    Unlist("check.ovp");
    // Four projects less the two that were unlisted, one while the other subscriber was there and
    // one after it had gone.
    EXPECT_EQ(f.tbcProjectEditor.Count(), 2);
    EXPECT_EQ(CurrentCaption(), "写真の保存");
    f.Execute(actSaveProject);
    EXPECT_EQ(Value("photo.ovp", "Item0", "Timing"), "3");
    ExpectUnchanged("work.ovp");
    ExpectUnchanged("table.ovp");
}

// --- menus -----------------------------------------------------------------------------------

std::string MenuText(HMENU menu, int position) {
    wchar_t buf[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), buf, 256, MF_BYPOSITION);
    return Narrow(buf);
}

TEST_F(ProjectEditorTest, MenusCarryTheirCaptionsKeysAndStates) {
    TfrmProject& f = Open();
    ASSERT_EQ(f.mnbMenu.MenuCount(), 5);
    EXPECT_EQ(f.mnbMenu.Title(0), "ファイル(&F)");
    HMENU file = f.MainMenuHandle(0);
    EXPECT_EQ(MenuText(file, 0), "新規プロジェクト(&N)...\tCtrl+N");
    EXPECT_EQ(MenuText(file, 3), "プロジェクトを別名で保存(&A)...");
    EXPECT_EQ(MenuText(file, 6), "Orvane の終了(&Q)");
    HMENU item = f.MainMenuHandle(1);
    EXPECT_EQ(MenuText(item, 3), "削除(&D)\tDel");
    EXPECT_EQ(MenuText(item, 7), "アクセス(&S)");
    EXPECT_EQ(MenuText(item, 9), "プロパティ(&R)\tEnter");
    EXPECT_EQ(MenuText(f.MainMenuHandle(2), 7), "プロパティ(&R)\tAlt+Enter");
    EXPECT_EQ(MenuText(f.MainMenuHandle(4), 0), "Orvane のヘルプ(&H)\tF1");
    // The states are set when the menu is prepared, so it has to be called again after the
    // selection changes below; the menu would show the old state otherwise.
    f.PrepareMenu(item);
    EXPECT_TRUE(GetMenuState(item, 0, MF_BYPOSITION) & MF_GRAYED) << "copy without a selection";
    EXPECT_TRUE(GetMenuState(item, 7, MF_BYPOSITION) & MF_GRAYED) << "access without a selection";
    EXPECT_FALSE(GetMenuState(item, 2, MF_BYPOSITION) & MF_GRAYED) << "paste is always there";
    SelectRows({0});
    f.PrepareMenu(item);
    EXPECT_FALSE(GetMenuState(item, 0, MF_BYPOSITION) & MF_GRAYED);
    HMENU popup = f.ItemPopupHandle();
    EXPECT_EQ(MenuText(popup, 0), "ファイル/フォルダ アイテムの追加(&S)...");
    EXPECT_EQ(MenuText(popup, 10), "アクセス(&S)");
    // The main tool bar's buttons follow the actions.
    EXPECT_FALSE(f.tlbMain.ButtonEnabled(actSaveProject));
    EXPECT_TRUE(f.tlbMain.ButtonEnabled(actCopy));
    // One deletion moves two buttons: there is a change now, so saving is possible, and the
    // selected row is gone, so copying is not.
    f.Execute(actDelete);
    EXPECT_TRUE(f.tlbMain.ButtonEnabled(actSaveProject));
    EXPECT_FALSE(f.tlbMain.ButtonEnabled(actCopy));
    EXPECT_EQ(f.tlbMain.ButtonCount(), 19);
}

// --- keys ----------------------------------------------------------------------------------

// Ctrl+A (select all) as the user types it into `target`: Ctrl held, the key posted.
void PostCtrlA(HWND target) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(target, WM_KEYDOWN, 'A', 1);
}
// Takes the mark away again. Without it Ctrl would count as held for the messages of the next
// case.
void ReleaseCtrl() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}
// The program's own loop: the pre-translate step, then the window.
void PumpAsTheProgram() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message that was taken as a shortcut must not reach the window as well.
        if (ui::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// What the timer function needs to know. A timer callback gets no pointer of the caller's, so the
// test puts the address of this into boxKeys while the box is open.
struct BoxKeys {
    TfrmProject* form = nullptr;
    DWORD start = 0;
    bool posted = false;
};
BoxKeys* boxKeys = nullptr;

// Closes the dialogs of the thread. A message box is a window of the system's dialog class
// "#32770", and TRUE lets the enumeration go on to the next window.
BOOL CALLBACK EndBoxes(HWND w, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == L"#32770") EndDialog(w, IDOK);
    return TRUE;
}

// Runs inside the box's loop: types the keys into the editor's list once the box is up, and
// closes the box once they arrived (or, as a guard, after a long while).
void CALLBACK TypeWhileTheBoxIsOpen(HWND, UINT, UINT_PTR, DWORD) {
    BoxKeys& k = *boxKeys;
    if (!k.posted) {
        // Typed once, on the first tick; the later ticks look whether the keys have arrived.
        PostCtrlA(k.form->lsvFileList.Handle());
        k.posted = true;
        return;
    }
    // Three selected rows mean that the shortcut worked. The guard of 20 seconds closes the box
    // otherwise, so that a failure ends in the check and not in a test that hangs. The unsigned
    // difference stays right when the tick count wraps.
    if (k.form->lsvFileList.SelectedCount() == 3 || GetTickCount() - k.start > 20000)
        EnumThreadWindows(GetCurrentThreadId(), &EndBoxes, 0);
}

// The shortcuts come through the loops' pre-translate step: in the program's own loop and in
// the loop of a box another window of the program has open; never for the keys of another
// window, nor while a dialog of the editor has it disabled.
TEST_F(ProjectEditorTest, ShortcutsReachTheEditorThroughEveryLoopButOnlyForItsOwnKeys) {
    ui::LoopHooksScope hooks(ui::LoopHooks{}); // as the resident program installs its own
    TfrmProject& f = Open();
    ShowWindow(f.Handle(), SW_SHOW);
    HWND other = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        std::function<void()> type;
        int selected; // rows selected afterwards
    };
    const Case cases[] = {
        {"the program's loop",
         [&] {
             PostCtrlA(f.lsvFileList.Handle());
             PumpAsTheProgram();
         },
         3},
        {"another window's keys",
         [&] {
             PostCtrlA(other);
             PumpAsTheProgram();
         },
         0},
        {"the editor disabled by its dialog",
         [&] {
             // A modal dialog disables its owner like this. The shortcut must not select rows
             // behind a dialog, although the list is still the target of the message.
             EnableWindow(f.Handle(), FALSE);
             PostCtrlA(f.lsvFileList.Handle());
             PumpAsTheProgram();
             EnableWindow(f.Handle(), TRUE);
         },
         0},
        {"a box of another window open",
         [&] {
             BoxKeys k{&f, GetTickCount()};
             boxKeys = &k;
             // A timer without a window: its number is the return value, which KillTimer needs.
             // Its messages are handled by whichever loop is running, here the one of the box.
             const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TypeWhileTheBoxIsOpen);
             // Returns when the timer function closes the box. Meanwhile the box's own loop
             // fetches the messages, and the shortcut works only if the editor is asked there too.
             MessageBoxW(nullptr, L"open while the user types into the editor", L"box", MB_OK);
             KillTimer(nullptr, timer);
             boxKeys = nullptr;
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing selected, so the count afterwards comes from its own keys.
        f.lsvFileList.ClearSelection();
        c.type();
        ReleaseCtrl();
        EXPECT_EQ(f.lsvFileList.SelectedCount(), c.selected);
    }
    DestroyWindow(other);
}

// --- window layout and the application window ------------------------------------------------

TEST_F(ProjectEditorTest, LayoutDefaultsAreWrittenOnCloseAndRestoredOnTheNextOpening) {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    TfrmProject& f = Open();
    RECT r{};
    GetWindowRect(f.Handle(), &r);
    // With nothing stored the window takes half the screen each way and starts a quarter in from
    // the left and the top.
    EXPECT_EQ(r.top, sh / 4);
    EXPECT_EQ(r.left, sw / 4);
    EXPECT_EQ(r.bottom - r.top, sh / 2);
    EXPECT_EQ(r.right - r.left, sw / 2);
    SetWindowPos(f.Handle(), nullptr, 30, 40, 500, 350, SWP_NOZORDER);
    f.lsvFileList.SetColumnWidth(2, 222);
    // Closing the form is what writes the layout, so the registry is read after this.
    form.reset();
    platform::TQRegEx reg;
    ASSERT_TRUE(reg.OpenKey(layoutKey, false));
    // In the stored names X belongs to the vertical values and Y to the horizontal ones: the
    // window at left 30, top 40, 500 wide and 350 high is kept as 40, 30, 350 and 500. Layouts
    // already stored depend on this order.
    EXPECT_EQ(reg.ReadInteger("ProjectPositionX"), 40);
    EXPECT_EQ(reg.ReadInteger("ProjectPositionY"), 30);
    EXPECT_EQ(reg.ReadInteger("ProjectSizeX"), 350);
    EXPECT_EQ(reg.ReadInteger("ProjectSizeY"), 500);
    EXPECT_EQ(reg.ReadInteger("ColumnWidth2"), 222);
    // The name of a band's value ends in the band's text, so the band without a text uses the bare
    // "BandOrder".
    EXPECT_EQ(reg.ReadInteger("BandOrder"), 0);
    EXPECT_EQ(reg.ReadInteger("BandOrderメイン"), 1);
    EXPECT_FALSE(reg.ReadBool("BandBreak"));
    EXPECT_TRUE(reg.ReadBool("BandBreak編集"));
    // Bands are found by their texts: the item bar stored first comes back first.
    reg.WriteInteger("BandOrder編集", 0);
    reg.WriteInteger("BandOrder", 2);
    TfrmProject& g = Open();
    GetWindowRect(g.Handle(), &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(g.lsvFileList.ColumnWidth(2), 222);
    EXPECT_EQ(g.clbToolBar.IndexOfText("編集"), 0);
    EXPECT_EQ(g.clbToolBar.IndexOfText(""), 2);
}

// With no widths stored, every header and every word the list's tables put into a column
// (リアルタイム, Registry, サブフォルダ検索) shows whole in the list's font, at every DPI.
TEST_F(ProjectEditorTest, TheDefaultColumnsShowEveryHeaderAndTableWordWhole) {
    // A column together with the words of its table. The tables belong to sub-items, so their
    // columns are the sub-item's index plus one.
    struct Column {
        int index;
        std::span<const std::string_view> words;
        int image; // 96-DPI pixels of an image before the text
    };
    const Column columns[] = {{0, CategoryTable(), 16},
                              {kColTiming + 1, TimingTable(), 0},
                              {kColSubFolder + 1, YesNoTable(), 0},
                              {kColSynchronize + 1, ModeTable(), 0}};
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        EditorHost h = Host();
        h.dpi = dpi;
        TfrmProject& f = Open(std::move(h));
        const ui::ListView& list = f.lsvFileList;
        // The cell needs the text, twice the margin and the image if there is one. At 144 DPI the
        // margins and a 16-pixel image take (12 + 16) * 1.5 = 42 pixels beside the text.
        auto fits = [&](int column, std::string_view text, int image) {
            // The list leaves a margin of 6 pixels on either side of a cell's text.
            EXPECT_GE(list.ColumnWidth(column),
                      list.TextWidth(std::string(text)) + ui::ScaleForDpi(12 + image, dpi))
                << "column " << column << ": " << text;
        };
        for (int c = 0; c < kItemColumnCount; ++c)
            fits(c, kItemListColumns[static_cast<size_t>(c)].Header, 0);
        for (const Column& c : columns)
            for (std::string_view word : c.words)
                fits(c.index, word, c.image);
        // Closing stores the widths in use, so the form has to go before the key is deleted.
        form.reset();
        platform::TQRegEx().DeleteKey(layoutKey); // nothing stored for the next DPI either
    }
}

// Column widths are stored in 96-DPI pixels: a width stored at 96 DPI opens wider at a higher
// DPI, and one the user sets there is stored as it would read at 96 DPI; so the stored values
// read at 96 DPI as they always did, and an open and close at any DPI leaves them as they were.
TEST_F(ProjectEditorTest, ColumnWidthsAreStoredIn96DpiPixelsAndRoundTripAtEveryDpi) {
    struct Case {
        int dpi;
        int opened; // 222 stored
        int set;    // by the user at this DPI
        int stored; // what is stored for `set`
    };
    // At 120 DPI the stored 222 opens as 222 * 120 / 96 = 277.5, rounded to 278; the user's 150 is
    // stored as 150 * 96 / 120 = 120.
    const Case cases[] = {
        {96, 222, 150, 150}, {120, 278, 150, 120}, {144, 333, 150, 100}, {192, 444, 150, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        {
            platform::TQRegEx reg;
            ASSERT_TRUE(reg.OpenKey(layoutKey, true));
            reg.WriteInteger("ColumnWidth2", 222);
            reg.WriteInteger("ColumnWidth3", 80);
            // The case before has stored a width for this column when its form closed. It is
            // removed so that the default is used again.
            reg.DeleteValue("ColumnWidth4");
        }
        EditorHost h = Host();
        h.dpi = c.dpi;
        TfrmProject& f = Open(std::move(h));
        EXPECT_EQ(f.lsvFileList.ColumnWidth(2), c.opened);
        EXPECT_EQ(f.lsvFileList.ColumnWidth(3), ui::ScaleForDpi(80, c.dpi));
        const int defaultWidth = f.lsvFileList.ColumnWidth(4); // nothing stored: scaled default
        EXPECT_GE(defaultWidth,
                  ui::ScaleForDpi(kItemListColumns[4].Width > 0 ? kItemListColumns[4].Width
                                                                : kStandardColumnWidth,
                                  c.dpi));
        // One column is changed by the user and column 3 is left alone, to show both ways a width
        // can go back into the registry.
        f.lsvFileList.SetColumnWidth(2, c.set);
        form.reset();
        platform::TQRegEx reg;
        ASSERT_TRUE(reg.OpenKey(layoutKey, false));
        EXPECT_EQ(reg.ReadInteger("ColumnWidth2"), c.stored);
        // At 120 DPI the 80 opened as 100 and goes back as 80. If rounding moved it, each opening
        // and closing would change the layout a little.
        EXPECT_EQ(reg.ReadInteger("ColumnWidth3"), 80) << "untouched: stored as it was";
        EXPECT_EQ(reg.ReadInteger("ColumnWidth4"), ui::UnscaleForDpi(defaultWidth, c.dpi));
        // Opened again at the same DPI, the user's width comes back.
        EditorHost again = Host();
        again.dpi = c.dpi;
        // The stored value is scaled up again; 75 at 192 DPI gives the 150 the user had set.
        EXPECT_EQ(Open(std::move(again)).lsvFileList.ColumnWidth(2),
                  ui::ScaleForDpi(c.stored, c.dpi));
        form.reset();
    }
}

TEST_F(ProjectEditorTest, TheApplicationWindowHasATaskbarButtonWhileTheEditorIsOpen) {
    // A tool window has no button in the taskbar. That is the state in which the program's own
    // window waits while no editor is open.
    HWND app = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"app", WS_POPUP, 0, 0, 1, 1, nullptr,
                               nullptr, nullptr, nullptr);
    EditorHost h = Host();
    h.applicationWindow = app;
    Open(std::move(h));
    EXPECT_FALSE(GetWindowLongW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    form.reset();
    // The style is put back when the editor closes, so the button goes with it.
    EXPECT_TRUE(GetWindowLongW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    DestroyWindow(app);
}

TEST_F(ProjectEditorTest, MinimisingMinimisesEveryWindowOfTheProgram) {
    TfrmProject& f = Open();
    // A visible window of the same thread that the editor does not own; minimising the editor
    // alone would leave it as it is.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 100, 100, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(f.Handle(), SW_SHOW);
    // The command the title bar's minimise button sends, which the editor handles for the whole
    // program.
    f.Send(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(f.Handle()));
    EXPECT_TRUE(IsIconic(other));
    DestroyWindow(other);
}

} // namespace
} // namespace orv::editor
