// The launcher with a stand-in engine that queues a burst of file reports and then ends, is
// stopped, or is still running when the launcher goes (the program or the session ends):
// every report it sent is handled before its project's end, and the end always comes.
#include "resident/kernel_win.h"

#include "common/win_text_win.h"
#include "report/report_messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

struct Recorder : ui::ErrorSink {
    std::vector<int> codes;
    void Report(int code, const std::string&) override { codes.push_back(code); }
};

enum class End { EngineEnds, CancelAll, LauncherGoes };

struct KernelCase {
    const char* name;
    End how;
    int32_t endCode;
};

class KernelTest : public ::testing::TestWithParam<KernelCase> {};

void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    return true;
}

TEST_P(KernelTest, EveryQueuedReportIsHandledBeforeTheEnd) {
    const KernelCase& c = GetParam();
    constexpr int kFiles = 300;
    test::TempDir dir;
    ASSERT_TRUE(CopyFileW(Wide(test::FromBuild(ORV_REPORT_BURST_EXE)).c_str(),
                          Wide(dir / "orvengine.exe").c_str(), FALSE));
    const std::wstring eventName = L"OrvaneKernelTest" + std::to_wstring(GetCurrentProcessId());
    HANDLE sent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(sent, nullptr);

    Recorder errors;
    KernelHost host;
    host.errors = &errors;
    host.programDir = dir.path() + "\\";
    auto kernel = std::make_unique<TQOrvaneKernel>(host, 0);
    int progress = 0, fileEnds = 0, filesAtEnd = -1, ends = 0, endCode = 0;
    bool batchEnded = false;
    kernel->OnProgressUpdate = [&](const RunProgress&) { ++progress; };
    kernel->OnEndFileOperation = [&](int32_t, const std::string&, const std::string&) {
        ++fileEnds;
    };
    kernel->OnEndProject = [&](int32_t code, const std::string&) {
        ++ends;
        endCode = code;
        filesAtEnd = fileEnds;
    };
    kernel->OnEndMirroring = [&] { batchEnded = true; };

    TQProjectSection p;
    p.ProjectPath = std::to_string(kFiles) + (c.how == End::EngineEnds ? ":exit:" : ":stay:") +
                    Narrow(eventName);
    p.Name = "p";
    kernel->Enqueue(p);
    // Its two waiting reports are handled; then this thread stops handling messages while the
    // engine queues its file reports.
    ASSERT_TRUE(PumpUntil([&] { return progress >= 2; }));
    ASSERT_EQ(WaitForSingleObject(sent, 30000), WAIT_OBJECT_0);
    CloseHandle(sent);
    EXPECT_EQ(fileEnds, 0);

    switch (c.how) {
    case End::EngineEnds: {
        // Its process ends: the launcher notices (it looks every half second).
        HANDLE process = kernel->Process();
        ASSERT_NE(process, nullptr);
        ASSERT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
        ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
        break;
    }
    case End::CancelAll:
        kernel->Cancel(true);
        break;
    case End::LauncherGoes:
        kernel.reset();
        break;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endCode, c.endCode);
    EXPECT_EQ(filesAtEnd, kFiles);
    EXPECT_TRUE(batchEnded || c.how == End::EngineEnds);
    Pump();
    EXPECT_EQ(fileEnds, kFiles); // none after the end either
    EXPECT_TRUE(errors.codes.empty());
    if (kernel) kernel->EndBatch();
}

// The machine sleeps for hours in the middle of a run: the engine sleeps too, and the clock
// the silence is measured with jumps across the sleep. The run is not taken for hung, whether
// the launcher's watch comes before the wake-up is told or after it; a real silence after the
// wake-up still ends the engine.
TEST(KernelSleep, TheTimeAsleepIsNoSilenceOfTheEngine) {
    test::TempDir dir;
    ASSERT_TRUE(CopyFileW(Wide(test::FromBuild(ORV_REPORT_BURST_EXE)).c_str(),
                          Wide(dir / "orvengine.exe").c_str(), FALSE));
    const std::wstring eventName = L"OrvaneKernelSleep" + std::to_wstring(GetCurrentProcessId());
    HANDLE sent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(sent, nullptr);
    Recorder errors;
    KernelHost host;
    host.errors = &errors;
    host.programDir = dir.path() + "\\";
    host.silenceLimitMs = 60000;
    DWORD ahead = 0; // what the clock gained over the system's
    int looked = 0;  // times the launcher read the clock
    host.ticks = [&] {
        ++looked;
        return GetTickCount() + ahead;
    };
    TQOrvaneKernel kernel(host, 0);
    int ends = 0, endCode = 0;
    kernel.OnEndProject = [&](int32_t code, const std::string&) {
        ++ends;
        endCode = code;
    };
    TQProjectSection p;
    p.ProjectPath = "3:stay:" + Narrow(eventName);
    p.Name = "p";
    kernel.Enqueue(p);
    const bool reported = PumpUntil([&] { return WaitForSingleObject(sent, 0) == WAIT_OBJECT_0; });
    CloseHandle(sent);
    ASSERT_TRUE(reported);
    // Its reports are handled; from here on it says nothing.
    auto watched = [&](int passes) {
        const int from = looked;
        return PumpUntil([&] { return looked >= from + passes || ends > 0; });
    };
    ASSERT_TRUE(watched(4));
    ASSERT_EQ(ends, 0);

    kernel.Asleep(true);
    ahead += 3 * 3600 * 1000; // three hours asleep
    ASSERT_TRUE(watched(4));  // the watch runs before the wake-up is told
    EXPECT_EQ(ends, 0) << "ended as silent across the sleep";
    kernel.Asleep(false);
    ahead += 1000;
    ASSERT_TRUE(watched(4));
    EXPECT_EQ(ends, 0) << "ended as silent after the wake-up";
    // Asleep again, and the wake-up is told before the watch comes.
    ahead += 30000;
    kernel.Asleep(true);
    ahead += 8 * 3600 * 1000;
    kernel.Asleep(false);
    ASSERT_TRUE(watched(4));
    EXPECT_EQ(ends, 0) << "ended as silent after a wake-up told first";

    ahead += 61000; // a real minute of silence
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }));
    EXPECT_EQ(endCode, kEndFailure);
    EXPECT_TRUE(errors.codes.empty());
    kernel.EndBatch();
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelTest,
                         ::testing::Values(KernelCase{"EngineEnds", End::EngineEnds, kEndFailure},
                                           KernelCase{"CancelAll", End::CancelAll, kEndCancelled},
                                           KernelCase{"LauncherGoes", End::LauncherGoes,
                                                      kEndCancelled}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orv
