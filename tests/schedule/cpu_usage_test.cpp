// Under Wine (an NT system without the 9x statistic) the usage is a real percentage.
#include "resident/schedule/cpu_usage.h"

#include <gtest/gtest.h>

#include <windows.h>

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

} // namespace
} // namespace orv
