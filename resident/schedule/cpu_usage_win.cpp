#include "resident/schedule/cpu_usage_win.h"

#include "resident/schedule/idle_meter.h"

#include "common/file_time_win.h"
#include "platform/registry_win.h"

#include <windows.h>

namespace orv {
namespace {

bool SystemTimes(uint64_t& busy, uint64_t& total) {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    // Kernel time includes the idle time.
    total = FileTimeTicks(kernel) + FileTimeTicks(user);
    busy = total - FileTimeTicks(idle);
    return true;
}

} // namespace

int32_t CpuUsage::FromPerformanceData() {
    if (!platform::TQRegEx(HKEY_DYN_DATA).KeyExists("PerfStats\\StartStat")) return -1;
    // The statistic reads 0 until it has started; a bounded number of tries.
    for (int attempt = 0; attempt < 10; ++attempt) {
        uint32_t started = 0, usage = 0;
        platform::ReadRegistryDword(HKEY_DYN_DATA, "PerfStats\\StartStat", "KERNEL\\CPUUsage",
                                    started);
        if (!platform::ReadRegistryDword(HKEY_DYN_DATA, "PerfStats\\StatData", "KERNEL\\CPUUsage",
                                         usage))
            return -1;
        if (usage != 0) return static_cast<int32_t>(usage > 100 ? 100 : usage);
    }
    return 0;
}

int32_t CpuUsage::Get() {
    const int32_t legacy = FromPerformanceData();
    if (legacy >= 0) return legacy;
    uint64_t busy, total;
    if (!SystemTimes(busy, total)) return -1;
    if (!sampled_) {
        // A first span of its own, short enough not to hold up the timer.
        busy_ = busy, total_ = total, sampled_ = true;
        Sleep(50);
        if (!SystemTimes(busy, total)) return -1;
    }
    const int32_t usage = CpuUsageBetween(busy_, total_, busy, total);
    // If the total did not advance, the old reading stays and the next call measures over a longer
    // span. The caller gets 0 then, because -1 is kept for a source that fails.
    if (usage >= 0) busy_ = busy, total_ = total;
    return usage < 0 ? 0 : usage;
}

} // namespace orv
