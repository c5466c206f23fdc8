// The main form where its own message loops used to turn against it: a box's loop runs the
// one-second check timer and the launcher's posted messages, so the handler that showed the
// box is still on the stack when they come. Each case plants its fault at that moment: the
// boxes here are answered by a prompter that runs a message loop of its own, as a real box
// does, before it answers.
#include "admin/main_form_fixture.h"

#include "common/file_io.h"
#include "resident/internal_error.h"
#include "resident/tray_menu.h"
#include "strings/orvane_string.h"
#include "ui/system_prompter_win.h"

#include <functional>

namespace orv::test {
namespace {

// The code of an internal-error box, 0 for any other box.
int InternalErrorCode(const ui::PromptRequest& r) {
    if (r.caption != str::kInternalErrorCaption) return 0;
    const std::string key = "コード: ";
    const size_t at = r.text.find(key);
    return at == std::string::npos ? 0 : std::atoi(r.text.c_str() + at + key.size());
}

// Answers every box with its first button after running `inside` for it, as the box's own
// message loop would run while the user reads it; records each box and how deeply it was
// nested in other boxes.
class LoopingPrompter : public ui::Prompter {
  public:
    struct Asked {
        ui::PromptRequest request;
        int depth;
    };
    ui::PromptAnswer Ask(const ui::PromptRequest& r) override {
        asked.push_back({r, depth_});
        ++depth_;
        if (inside) inside(r, depth_);
        --depth_;
        return {(r.flags & 0xF) == MB_YESNO ? IDYES : IDOK, {}};
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Asked& a : asked)
            out.push_back(InternalErrorCode(a.request));
        return out;
    }
    std::function<void(const ui::PromptRequest&, int depth)> inside;
    std::vector<Asked> asked;

  private:
    int depth_ = 0;
};

// Runs messages as a modal loop does until `done` holds, counting the check timer's ticks
// that were delivered to `form`; false when the guard ran out first.
bool Loop(HWND form, const std::function<bool(int ticks)>& done, DWORD guardMs = 60000) {
    const DWORD start = GetTickCount();
    int ticks = 0;
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd == form && m.message == WM_TIMER && m.wParam == 1) ++ticks;
            TranslateMessage(&m);
            DispatchMessageW(&m);
            if (done(ticks)) return true;
        }
        if (done(ticks)) return true;
        if (GetTickCount() - start >= guardMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// The launcher's report windows of this thread (one per live launcher).
std::vector<HWND> ReportWindows() {
    std::vector<HWND> out;
    HWND w = nullptr;
    while ((w = FindWindowExW(HWND_MESSAGE, w, L"OrvaneReportWindow", nullptr)))
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) out.push_back(w);
    return out;
}

class MainFormFaultsTest : public MainFormTest {
  protected:
    MainFormFaultsTest() {
        otherPrompter = &boxes;
        MakeSettingsKey();
        WriteSetting("LogCreation", 1);
        WriteSetting("Automatic", 1);
        // The log cannot be saved: its path is a folder. Without an engine beside the
        // program, the batch waits in the launcher's box, with the log open.
        SetLogSaving(false);
    }
    std::string LogPath() const { return ProgramDir() + "logfile.txt"; }
    void SetLogSaving(bool works) {
        const std::wstring log = WinPath(LogPath());
        if (works) {
            RemoveDirectoryW(log.c_str());
        } else {
            DeleteFileW(log.c_str());
            CreateDirectoryW(log.c_str(), nullptr);
        }
    }
    ~MainFormFaultsTest() override {
        // The form's end asks its last boxes before `boxes` goes, with nothing run inside.
        boxes.inside = nullptr;
        form.reset();
        SetLogSaving(true);
    }
    TQProjectSection Project() const {
        TQOrvaneProjectManager list(ProgramDir() + "_orvane.prj");
        list.LoadProjects();
        return list.ProjectSections.at(0);
    }
    LoopingPrompter boxes;
};

// The check timer saves the running batch's log each second. A failure there shows one box:
// the ticks that come inside that box do not run, and the ticks after it show no box while
// the log still cannot be saved. Once it has been saved, the next failure is told again.
TEST_F(MainFormFaultsTest, TheCheckTimerTellsAFailedLogSaveOnceUntilItWorksAgain) {
    int ticksInsideTheTimersBox = 0;
    bool logSavedInsideTheTimersBox = false;
    bool logSavedMeanwhile = false;
    boxes.inside = [&](const ui::PromptRequest& r, int depth) {
        if (!form) return; // the form is going: nothing runs inside its last boxes
        const HWND h = form->Handle();
        if (r.caption == str::kEngineMissingCaption) {
            // The launcher's box: the timer's first failure comes inside it.
            ASSERT_TRUE(Loop(h, [&](int) { return boxes.asked.size() >= 2; }));
            // The box of that failure is answered; more ticks, the log still failing.
            ASSERT_TRUE(Loop(h, [&](int ticks) { return ticks >= 3; }));
            // Saving works again: the next tick saves the log.
            SetLogSaving(true);
            ASSERT_TRUE(Loop(h, [&](int) { return io::FileExists(LogPath()); }));
            logSavedMeanwhile = true;
            // And fails again: that is told once more. A save writes only what was added
            // since the last one, so a line is added for the next tick to save.
            SetLogSaving(false);
            form->AppendToLog({"an entry after the save"});
            const size_t before = boxes.asked.size();
            ASSERT_TRUE(Loop(h, [&](int) { return boxes.asked.size() > before; }));
            ASSERT_TRUE(Loop(h, [&](int ticks) { return ticks >= 3; }));
        } else if (InternalErrorCode(r) == kErrLogSaveTick && depth == 2) {
            // The timer's own box, open for a few of its ticks. Saving would work now, but
            // the timer does not run inside its own box.
            SetLogSaving(true);
            ASSERT_TRUE(Loop(h, [&](int ticks) {
                ticksInsideTheTimersBox = ticks;
                return ticks >= 3;
            }));
            logSavedInsideTheTimersBox = io::FileExists(LogPath());
            SetLogSaving(false);
        }
    };
    Start();
    form->StartMirroring(form.get(), Project(), "");
    EXPECT_TRUE(logSavedMeanwhile);
    EXPECT_GE(ticksInsideTheTimersBox, 3);
    EXPECT_FALSE(logSavedInsideTheTimersBox) << "the timer ran inside its own box";
    // The launcher's box, one box for the first failure and one for the failure after the
    // log was saved; each internal-error box straight inside the launcher's.
    ASSERT_EQ(boxes.Codes(), (std::vector<int>{0, kErrLogSaveTick, kErrLogSaveTick}));
    for (size_t i = 1; i < boxes.asked.size(); ++i)
        EXPECT_EQ(boxes.asked[i].depth, 1) << i;
}

// The batch's end cannot save the log: its box runs messages while the launcher that ended
// the batch is still in its own code. The launcher lives on until the main loop's turn.
TEST_F(MainFormFaultsTest, ALauncherIsNotReleasedInsideTheBoxOfItsBatchsEnd) {
    std::vector<HWND> insideTheEndBox;
    boxes.inside = [&](const ui::PromptRequest& r, int) {
        if (InternalErrorCode(r) != kErrEndMirroring) return;
        // Whatever the end of the batch posted is delivered here, and a tick or two.
        ASSERT_TRUE(Loop(form->Handle(), [&](int ticks) { return ticks >= 2; }));
        insideTheEndBox = ReportWindows();
    };
    Start();
    ASSERT_TRUE(ReportWindows().empty());
    form->StartMirroring(form.get(), Project(), "");
    ASSERT_TRUE(form->Batching());
    // The launcher's box was answered: its project ends by a posted report, then the batch.
    ASSERT_TRUE(Loop(form->Handle(), [&](int) { return !form->Batching(); }));
    const std::vector<int> codes = boxes.Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), kErrEndMirroring);
    EXPECT_EQ(insideTheEndBox.size(), 1u) << "the launcher was released inside the box";
    // The main loop's turn releases it.
    form->ReleaseRetired();
    EXPECT_TRUE(ReportWindows().empty());
    for (const auto& a : boxes.asked)
        EXPECT_EQ(a.depth, 0) << ui::ScriptedPrompter::Describe(a.request);
}

// The tray stays usable while a window it opened is up. Asked for again, each window is not
// opened a second time over the same settings: the open one comes to the front.
TEST_F(MainFormTest, EachWindowOfTheTrayIsOpenOnceAndASecondRequestBringsItForward) {
    struct Case {
        const char* name;
        unsigned command;
    } cases[] = {
        {"program properties", kCmdOrvanePorperty},
        {"version box", kCmdAbout},
        {"select and run", kCmdSelectProject},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND open = nullptr, front = nullptr;
        runner.Expect(
            [&](ui::ModalForm& f) {
                open = f.FormHandle();
                form->TrayCommand(c.command);
                front = GetForegroundWindow();
            },
            IDCANCEL);
        form->TrayCommand(c.command);
        EXPECT_EQ(runner.Verdict(), "");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(front, open);
    }
    EXPECT_EQ(runner.Runs(), 3);
    // Closed, each opens again.
    runner.Expect(nullptr, IDCANCEL);
    form->TrayCommand(kCmdOrvanePorperty);
    EXPECT_EQ(runner.Verdict(), "");
}

// While a window of the program is open, its loop feeds the idle measure as the main loop
// does: the OII that the properties dialog shows live, and that an idle-triggered run waits
// on, is no frozen 0 while the user works in a box or a dialog. Each window stays open until
// the OII moves (its second sample, after about ten seconds), or a generous guard.
BOOL CALLBACK CloseOpenWindow(HWND w, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == L"#32770")
        EndDialog(w, IDOK);
    else if (IsWindowVisible(w))
        PostMessageW(w, WM_CLOSE, 0, 0);
    return TRUE;
}
struct OpenWhile {
    TfrmMain* form = nullptr;
    DWORD start = 0;
    int32_t oii = 0;
};
OpenWhile* watched = nullptr;
void CALLBACK WatchOii(HWND, UINT, UINT_PTR, DWORD) {
    watched->oii = watched->form->GetOiiValue();
    if (watched->oii > 0 || GetTickCount() - watched->start > 40000)
        EnumThreadWindows(GetCurrentThreadId(), &CloseOpenWindow, 0);
}

TEST_F(MainFormTest, AnOpenBoxOrDialogFeedsTheIdleMeasure) {
    struct Case {
        const char* name;
        unsigned command;
    } cases[] = {
        {"version box, the program's modal runner", kCmdAbout},
        {"message box (no log to show)", kCmdDisplayLog},
    };
    ui::SystemModalRunner system;
    ui::SystemPrompter boxes;
    modal = &system;
    otherPrompter = &boxes;
    MakeSettingsKey(); // no first-start question
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The end of an earlier form (of this test or another) posted the quit of its
        // program, which would end the window at once.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        Start(); // a fresh form: its OII is 0
        ASSERT_EQ(form->GetOiiValue(), 0);
        OpenWhile w{form.get(), GetTickCount(), 0};
        watched = &w;
        const UINT_PTR timer = SetTimer(nullptr, 0, 200, &WatchOii);
        form->TrayCommand(c.command);
        KillTimer(nullptr, timer);
        watched = nullptr;
        EXPECT_GT(w.oii, 0) << "the idle measure stood still while the window was open";
        form.reset();
    }
}

} // namespace
} // namespace orv::test
