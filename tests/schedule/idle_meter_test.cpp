// The two idle measures: when IdleSince moves.
#include "resident/schedule/idle_meter.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(IdleMeter, OiiSamplesEveryFifthTickAndComparesWithTheLastSample) {
    IdleMeter m;
    m.Start(1000);
    // Ticks 1-4 only count; the fifth samples: 20 events over 5000 ms = 16 per 4000 ms.
    uint32_t now = 0;
    for (int tick = 1; tick <= 5; ++tick) {
        now = 1000u * static_cast<uint32_t>(tick);
        for (int e = 0; e < 4; ++e)
            m.ApplicationIdle();
        m.OiiTick(now, 20);
        if (tick < 5) {
            EXPECT_EQ(m.OiiValue, 0) << tick;
        }
    }
    EXPECT_EQ(m.OiiValue, 16);
    EXPECT_EQ(m.IdleSince, 1000u); // 16 - 0 is within the tolerance of 20

    // Tolerance 0: any change is activity, an unchanged value is not.
    auto sample = [&](int events, uint8_t tolerance) {
        for (int tick = 1; tick <= 5; ++tick) {
            now += 1000;
            if (tick == 1)
                for (int e = 0; e < events; ++e)
                    m.ApplicationIdle();
            m.OiiTick(now, tolerance);
        }
    };
    sample(20, 0); // 20 over 5000 ms = 16: unchanged
    EXPECT_EQ(m.IdleSince, 1000u);
    sample(25, 0); // 20: changed
    EXPECT_EQ(m.OiiValue, 20);
    EXPECT_EQ(m.IdleSince, now);
    EXPECT_EQ(OiiValueFor(m, 0), 20);
    EXPECT_EQ(OiiValueFor(m, 1), 0);
}

TEST(IdleMeter, CpuUsageAboveTheThresholdIsActivity) {
    IdleMeter m;
    m.Start(5);
    m.CpuTick(10, 30, 30);
    EXPECT_EQ(m.IdleSince, 5u);
    m.CpuTick(20, -1, 0); // no statistic: always idle
    EXPECT_EQ(m.IdleSince, 5u);
    m.CpuTick(30, 31, 30);
    EXPECT_EQ(m.IdleSince, 30u);
}

TEST(IdleMeter, CpuUsageBetweenTwoReadings) {
    EXPECT_EQ(CpuUsageBetween(0, 0, 25, 100), 25);
    EXPECT_EQ(CpuUsageBetween(10, 100, 10, 200), 0);
    EXPECT_EQ(CpuUsageBetween(0, 0, 300, 200), 100);
    EXPECT_EQ(CpuUsageBetween(5, 100, 5, 100), -1); // no time passed
}

} // namespace
} // namespace orv
