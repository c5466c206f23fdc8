// Under Wine (an NT system without the 9x statistic) the usage is a real percentage.
#include "resident/schedule/cpu_usage_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

TEST(CpuUsage, IsAPercentageOnEverySupportedWindows) {
    CpuUsage cpu;
    for (int i = 0; i < 3; ++i) {
        const int32_t usage = cpu.Get();
        EXPECT_GE(usage, 0);
        EXPECT_LE(usage, 100);
        // Keep one core busy for a moment so that the next reading has something to see.
        const DWORD until = GetTickCount() + 60;
        volatile unsigned spin = 0;
        while (GetTickCount() < until)
            spin = spin + 1;
    }
}

// The machine's own count of busy and total time (the first line of /proc/stat, which Wine
// shows under Z:). False where there is none.
bool ProcStat(uint64_t& busy, uint64_t& total) {
    std::ifstream in("Z:\\proc\\stat");
    std::string line;
    if (!in || !std::getline(in, line) || line.rfind("cpu ", 0) != 0) return false;
    std::istringstream fields(line.substr(4));
    std::vector<uint64_t> v;
    for (uint64_t n; fields >> n;) v.push_back(n);
    if (v.size() < 4) return false;
    total = 0;
    for (size_t i = 0; i < v.size() && i < 8; ++i) total += v[i];
    const uint64_t idle = v[3] + (v.size() > 4 ? v[4] : 0); // idle and waiting for I/O
    busy = total - idle;
    return true;
}

// Over the same second, with half the processors kept busy, the usage agrees with what the
// machine counts itself.
TEST(CpuUsage, AgreesWithTheMachinesOwnCountOverTheSameSpan) {
    uint64_t busy0, total0, busy1, total1;
    if (!ProcStat(busy0, total0)) GTEST_SKIP() << "no /proc/stat";
    CpuUsage cpu;
    cpu.Get();
    ProcStat(busy0, total0);
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const unsigned n = std::max<unsigned>(1, si.dwNumberOfProcessors / 2);
    std::vector<std::thread> load;
    for (unsigned i = 0; i < n; ++i)
        load.emplace_back([] {
            const DWORD until = GetTickCount() + 1000;
            volatile unsigned spin = 0;
            while (GetTickCount() < until)
                spin = spin + 1;
        });
    for (auto& t : load) t.join();
    const int32_t usage = cpu.Get();
    ASSERT_TRUE(ProcStat(busy1, total1));
    ASSERT_GT(total1, total0);
    const double expected = 100.0 * static_cast<double>(busy1 - busy0) /
                            static_cast<double>(total1 - total0);
    EXPECT_NEAR(usage, expected, 12.0) << "the machine counted " << expected << "%";
    EXPECT_GT(usage, 0) << "half the processors were busy";
}

} // namespace
} // namespace orv
