// The cancel question of the progress window asked in the middle of a copy of many files, with
// the main form in this process and real engine runs: while the question is open nothing of
// the run moves (no file report arrives, no file is copied), and the answer is carried out
// once given: "No" stops the current project and lets the next one run to its end, "Yes"
// stops the whole batch.
#include "common/win_text_win.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "platform/registry_win.h"
#include "project/project_manager.h"
#include "project/settings_lock.h"
#include "resident/main_form_win.h"
#include "resident/tray_test_support.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "ui/scripted_prompter.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The progress window as the run reporting drives it: counts the progress reports that come
// from the engine's file walk, and keeps the window's cancel.
class CountingProgress : public ProgressView {
  public:
    CountingProgress(const ProgressHost& host, int& reports) : host_(host), reports_(reports) {}
    void SetCurrentPath(const std::string& path) override {
        if (path != path_) ++reports_; // a file report: the next file begun
        path_ = path;
    }
    void SetProjectName(const std::string&) override {}
    void SetRunMode(uint8_t) override {}
    void SetItemCount(int32_t) override {}
    void SetItemNumber(int32_t) override {}
    void SetItemName(const std::string&) override {}
    void SetStep(uint32_t s) override { step_ = s; }
    void SetStepPosition(int32_t) override {}
    void SetStepTotal(int32_t) override {}
    void SetCopyAmounts(const CopyAmounts& a) override {
        if (a.doneKiB != doneKiB_) ++reports_; // the engine's count of what it copied
        doneKiB_ = a.doneKiB;
    }
    uint32_t Step() const override { return step_; }
    void SetHeld(bool h) override { held = h; }
    bool held = false;
    void SetShowInDetail(bool) override {}
    void SetDisplayPosition(uint8_t) override {}
    void SetShown(bool) override {}
    void Cancel() { host_.cancelRuns(); }

  private:
    ProgressHost host_;
    int& reports_;
    std::string path_;
    uint64_t doneKiB_ = 0;
    uint32_t step_ = 0;
};

size_t FileCount(const std::string& folder) {
    size_t n = 0;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((WinPath(folder) + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do
        n += !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileW(h, &d));
    FindClose(h);
    return n;
}

class CancelHoldTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_ENGINE_EXE)).c_str(),
                              WinPath(program / "orvengine.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(WinPath(FromBuild(ORV_HELP_CHM)).c_str(),
                              WinPath(program / "Orvane.chm").c_str(), FALSE));
        SetEnvironmentVariableW(
            kSettingsLockNameVariable,
            (L"OrvaneCancelHoldTest" + std::to_wstring(GetCurrentProcessId())).c_str());
        platform::TQRegEx reg;
        reg.DeleteKey(key);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.CloseKey();
    }
    void TearDown() override {
        form.reset();
        platform::TQRegEx reg;
        reg.DeleteKey(key);
    }

    // A project of one folder of `files` small files, listed in the program's list.
    std::string MakeProject(const std::string& name, int files) {
        const std::string src = work / ("src-" + name);
        for (int i = 0; i < files; ++i)
            MakeFile(src + "\\f" + std::to_string(i) + ".txt", "content " + std::to_string(i));
        const std::string path = work / (name + ".ovp");
        ProjectDraft d = NewProject(path, work / ("dst-" + name));
        d.items = {FolderItem(src, "docs")};
        WriteProject(d);
        TQOrvaneProjectManager(program / "_orvane.prj").AddToList(path);
        return path;
    }
    std::string Destination(const std::string& name) { return work / ("dst-" + name) + "\\docs"; }

    void StartForm() {
        MainFormServices s;
        s.prompter = &prompter;
        s.shell = &opened;
        s.programDir = program.path() + "\\";
        s.programFile = program / "Orvane.exe";
        s.settingsKey = key;
        s.notifyShell = &notify;
        s.modalRunner = &modal;
        s.createProgressWindow = [this](const ProgressHost& host) -> std::unique_ptr<ProgressView> {
            auto view = std::make_unique<CountingProgress>(host, reports);
            progress = view.get();
            return view;
        };
        form = std::make_unique<TfrmMain>(s);
        ASSERT_TRUE(form->CreateForm());
    }

    TempDir program;
    TempDir work;
    const std::string key =
        "\\Software\\Tarvix\\OrvaneCancelHoldTest" + std::to_string(GetCurrentProcessId());
    RecordingShell notify;
    ui::ScriptedPrompter prompter;
    struct NoShell : platform::Shell {
        bool Open(const std::string&, const std::string&) override { return true; }
    } opened;
    ui::ScriptedModalRunner modal;
    int reports = 0;
    CountingProgress* progress = nullptr;
    std::unique_ptr<TfrmMain> form;
};

TEST_P(CancelHoldTest, NothingMovesWhileTheQuestionIsOpenAndTheAnswerIsCarriedOut) {
    const int answer = GetParam();
    constexpr int kFiles = 3000;
    const std::string big = MakeProject("big", kFiles);
    const std::string next = MakeProject("next", 2);
    StartForm();
    form->StartMirroring(form.get(), ReadProject(big).project, "");
    form->StartMirroring(form.get(), ReadProject(next).project, "");
    ASSERT_TRUE(form->Batching());
    ASSERT_NE(progress, nullptr);
    // In the middle of the copy.
    ASSERT_TRUE(PumpUntil([&] { return FileCount(Destination("big")) >= 100; }, 120000));
    ASSERT_LT(FileCount(Destination("big")), size_t(kFiles)) << "the copy ended too soon";

    int reportsInside = -1;
    long long copiedInside = -1;
    bool heldInside = false;
    size_t copiedWhenAsked = 0;
    prompter
        .ExpectMessage(std::string(str::kCancelRunsCaption), std::string(str::kCancelRunsText),
                       MB_ICONINFORMATION | MB_YESNO, answer)
        .While([&] {
            // The user reads the box: its modal loop runs the messages meanwhile.
            const int reportsBefore = reports;
            heldInside = progress->held;
            copiedWhenAsked = FileCount(Destination("big"));
            PumpUntil([] { return false; }, 1500);
            reportsInside = reports - reportsBefore;
            copiedInside = static_cast<long long>(FileCount(Destination("big"))) -
                           static_cast<long long>(copiedWhenAsked);
        });
    progress->Cancel();
    EXPECT_TRUE(heldInside) << "the window was not told that the runs stand still";
    EXPECT_FALSE(progress->held) << "nor that they go on";
    ASSERT_TRUE(PumpUntil([&] { return !form->Batching(); }, 120000));
    EXPECT_EQ(prompter.Verdict(), "");
    EXPECT_EQ(reportsInside, 0) << "file reports arrived while the question was open";
    EXPECT_EQ(copiedInside, 0) << "files were copied while the question was open";
    // The project asked about stopped where it was held.
    EXPECT_EQ(FileCount(Destination("big")), copiedWhenAsked);
    // "No" stops only the current project: the next one runs to its end. "Yes" stops all.
    EXPECT_EQ(FileCount(Destination("next")), answer == IDNO ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, CancelHoldTest, ::testing::Values(IDNO, IDYES),
                         [](const auto& info) {
                             return std::string(info.param == IDNO ? "No" : "Yes");
                         });

} // namespace
} // namespace orv::test
