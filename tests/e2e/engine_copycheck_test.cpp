// What the engine does after a copy: with VerifyCopies, each copy is read back and compared
// with its source (a copy changed between its writing and its check is made again, and one
// that differs twice is reported with its own code); a source that another program holds for
// a while is tried again at the end of the item's copies, and only a second failure is
// reported.
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "report/report_messages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

struct FileResult {
    std::string source;
    int64_t position = 0; // of the file-begin report just before the file-end report
    int64_t result = 0;
    size_t order = 0; // among the run's file-end reports
};

// Each file-end report with the file-begin report before it.
std::vector<FileResult> FileResults(const EngineRun& run) {
    std::vector<FileResult> out;
    for (size_t i = 0; i + 1 < run.reports.size(); ++i)
        if (run.reports[i].message == UM_FILEBEGIN && run.reports[i + 1].message == UM_FILEEND)
            out.push_back({run.reports[i].text, run.reports[i].wParam, run.reports[i + 1].lParam,
                           out.size()});
    return out;
}

std::vector<FileResult> ResultsOf(const EngineRun& run, const std::string& source) {
    std::vector<FileResult> out;
    for (const FileResult& r : FileResults(run))
        if (r.source == source) out.push_back(r);
    return out;
}

// Sets an environment variable of this process (and so of the engine it starts) for a scope.
struct ScopedVariable {
    const wchar_t* name;
    ScopedVariable(const wchar_t* n, const std::wstring& value) : name(n) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name, nullptr); }
};

struct CopyCheckTest : ::testing::Test {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string projectPath = work / "check.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);

    EngineRun RunStd() {
        WriteProject(draft);
        return program.Run({projectPath, ""});
    }
};

// The engine's pause between a copy and its check: a thread of the test answers each pause,
// changing the copy first for the first `alterations` of them.
class CheckPauses {
  public:
    CheckPauses(std::string target, int alterations, bool truncate)
        : target_(std::move(target)), alterations_(alterations), truncate_(truncate) {
        const std::wstring name = L"orv-verify-" + std::to_wstring(GetCurrentProcessId());
        copied_ = CreateEventW(nullptr, FALSE, FALSE, (name + L"-copied").c_str());
        check_ = CreateEventW(nullptr, FALSE, FALSE, (name + L"-check").c_str());
        variable_ = std::make_unique<ScopedVariable>(L"ORV_VERIFY_PAUSE", name);
        thread_ = std::thread([this] { Answer(); });
    }
    ~CheckPauses() {
        stop_ = true;
        thread_.join();
        CloseHandle(copied_);
        CloseHandle(check_);
    }
    int pauses() const { return pauses_; }

  private:
    void Answer() {
        while (!stop_) {
            if (WaitForSingleObject(copied_, 50) != WAIT_OBJECT_0) continue;
            if (++pauses_ <= alterations_) Alter();
            SetEvent(check_);
        }
    }
    // The copy as a failing medium would give it back: one byte changed, or cut short.
    void Alter() {
        std::string bytes = Content(target_);
        if (truncate_)
            bytes.resize(bytes.size() / 2);
        else
            bytes[bytes.size() * 2 / 3] ^= 0x20;
        MakeFile(target_, bytes);
    }

    std::string target_;
    int alterations_;
    bool truncate_;
    HANDLE copied_ = nullptr, check_ = nullptr;
    std::unique_ptr<ScopedVariable> variable_;
    std::atomic<bool> stop_{false};
    std::atomic<int> pauses_{0};
    std::thread thread_;
};

struct VerifyCase {
    const char* name;
    bool verify;      // the project's VerifyCopies
    int alterations;  // checks before which the copy of data.bin is changed
    bool truncate;    // changed by cutting it short rather than by one byte
    int64_t result;   // reported for data.bin
    int pauses;       // checks made, over both files
};

struct VerifyTest : CopyCheckTest, ::testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyTest, ACopyChangedBeforeItsCheckIsMadeAgainAndTwiceIsReported) {
    const VerifyCase& c = GetParam();
    // Larger than one read of the comparison, so that the change lies past the first.
    std::string data(700 * 1024, 'x');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + (i * 7) % 26);
    MakeFile(src + "\\data.bin", data);
    MakeFile(src + "\\small.txt", "small");
    SetLocalWriteTime(src + "\\data.bin", 2026, 11, 3, 9, 30, 4);
    draft.items = {FolderItem(src, "v")};
    draft.project.VerifyCopies = c.verify;
    const std::string copy = dst + "\\v\\data.bin";

    ScopedVariable oneWorker(L"ORV_COPY_WORKERS", L"1"); // the pauses come file by file
    EngineRun run;
    int pauses = 0;
    {
        CheckPauses answer(copy, c.alterations, c.truncate);
        run = RunStd();
        pauses = answer.pauses();
    }
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.EndCode(), 0);
    EXPECT_EQ(pauses, c.pauses);
    const auto dataResults = ResultsOf(run, src + "\\data.bin");
    ASSERT_EQ(dataResults.size(), 1u);
    EXPECT_EQ(dataResults[0].result, c.result);
    const auto small = ResultsOf(run, src + "\\small.txt");
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].result, 0);
    EXPECT_EQ(Content(dst + "\\v\\small.txt"), "small");
    if (c.result == 0) {
        EXPECT_EQ(Content(copy), data);
    } else {
        EXPECT_NE(Content(copy), data); // what the second check found, left for the user to see
    }
    // The copy made again carries the source's time as the first did.
    WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
    ASSERT_TRUE(GetFileAttributesExW(WinPath(src + "\\data.bin").c_str(), GetFileExInfoStandard, &a));
    ASSERT_TRUE(GetFileAttributesExW(WinPath(copy).c_str(), GetFileExInfoStandard, &b));
    if (c.result == 0) {
        EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), 0);
    }
    // The project file names the option only once it was set.
    const std::string text = Content(projectPath);
    EXPECT_EQ(text.find("VerifyCopies=") != std::string::npos, c.verify);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyTest,
    ::testing::Values(VerifyCase{"Off", false, 0, false, 0, 0},
                      VerifyCase{"Alike", true, 0, false, 0, 2},
                      VerifyCase{"OneByteChangedOnce", true, 1, false, 0, 3},
                      VerifyCase{"CutShortOnce", true, 1, true, 0, 3},
                      VerifyCase{"DiffersTwice", true, 2, false, kResultCopyMismatch, 3},
                      VerifyCase{"CutShortTwice", true, 2, true, kResultCopyMismatch, 3}),
    [](const ::testing::TestParamInfo<VerifyCase>& i) { return std::string(i.param.name); });

// A source held by another program, opened without sharing. (A locked byte range would give
// a lock violation on Windows; Wine's reads do not heed other processes' range locks.)
struct RetryCase {
    const char* name;
    int releasedAt;  // the file whose first report releases the source; -1: held to the end
    int64_t result;  // reported for the held file
};

struct RetryTest : CopyCheckTest, ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, AHeldSourceIsTriedAgainAtTheEndOfTheItemsCopies) {
    const RetryCase& c = GetParam();
    // Enough files after the releasing one that the engine, which waits on every 256th file
    // report, has seen the release handled before its copies end.
    constexpr int kFiles = 300;
    auto name = [](int i) {
        char n[16];
        std::snprintf(n, sizeof n, "f%03d.txt", i);
        return std::string(n);
    };
    for (int i = 0; i < kFiles; ++i)
        MakeFile(src + "\\" + name(i), "file " + std::to_string(i));
    draft.items = {FolderItem(src, "r")};
    const std::string held = src + "\\" + name(0);

    HANDLE h = CreateFileW(WinPath(held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    auto release = [&] {
        if (h == INVALID_HANDLE_VALUE) return;
        CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    };
    const std::string releaser = c.releasedAt >= 0 ? src + "\\" + name(c.releasedAt) : "";
    program.OnReport = [&](const Report& r) {
        if (r.message == UM_FILEBEGIN && r.text == releaser) release();
    };
    EngineRun run = RunStd();
    release();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.EndCode(), 0);

    const std::vector<FileResult> all = FileResults(run);
    ASSERT_EQ(all.size(), static_cast<size_t>(kFiles));
    const auto heldResults = ResultsOf(run, held);
    ASSERT_EQ(heldResults.size(), 1u); // reported once: the second try's result
    EXPECT_EQ(heldResults[0].result, c.result);
    // After every other file of the item, at the step's last position.
    EXPECT_EQ(heldResults[0].order, all.size() - 1);
    EXPECT_EQ(heldResults[0].position, kFiles);
    // The others in list order, each at its own position.
    for (int i = 1; i < kFiles; ++i) {
        EXPECT_EQ(all[i - 1].source, src + "\\" + name(i));
        EXPECT_EQ(all[i - 1].position, i + 1);
        EXPECT_EQ(all[i - 1].result, 0);
    }
    if (c.result == 0)
        EXPECT_EQ(Content(dst + "\\r\\" + name(0)), "file 0");
    else
        EXPECT_FALSE(Exists(dst + "\\r\\" + name(0)));
    // The project keeps how many copies its last run tried again (the preview shows it), and
    // a run without any sets it back.
    EXPECT_EQ(ReadProject(projectPath).project.LastRetries, 1);
    EXPECT_EQ(program.Run({projectPath, ""}).EndCode(), 0); // the file as the run left it
    EXPECT_EQ(ReadProject(projectPath).project.LastRetries, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetryTest,
    ::testing::Values(RetryCase{"ReleasedOnTheWay", 10, 0},
                      RetryCase{"HeldToTheEnd", -1, ERROR_SHARING_VIOLATION}),
    [](const ::testing::TestParamInfo<RetryCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace orv::test
