/*
 * Answers with the CPU usage from the registry's performance data or, failing that, from the
 * system times. The second way needs two readings, so the object keeps the last one and each
 * result covers the span since then.
 */
#include "resident/schedule/cpu_usage.h"

#include "resident/schedule/idle_meter.h"

#include <windows.h>

namespace orv {
namespace {

uint64_t Ticks(const FILETIME& t) {
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

bool SystemTimes(uint64_t& busy, uint64_t& total) {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    // Kernel time includes the idle time.
    total = Ticks(kernel) + Ticks(user);
    // With kernel 900, of which 800 idle, and user 100, total is 1000 and busy 200, a usage of 20
    // percent.
    busy = total - Ticks(idle);
    return true;
}

bool ReadDword(HKEY root, const wchar_t* key, const wchar_t* value, DWORD& out) {
    HKEY k;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    DWORD size = sizeof out, type = 0;
    // A value shorter than a DWORD is refused, as it would fill only part of out.
    const bool ok = RegQueryValueExW(k, value, nullptr, &type, reinterpret_cast<BYTE*>(&out),
                                     &size) == ERROR_SUCCESS &&
                    size == sizeof out;
    RegCloseKey(k);
    return ok;
}

} // namespace

int32_t CpuUsage::FromPerformanceData() {
    HKEY start;
    if (RegOpenKeyExW(HKEY_DYN_DATA, L"PerfStats\\StartStat", 0, KEY_READ, &start) != ERROR_SUCCESS)
        return -1;
    RegCloseKey(start);
    // The statistic reads 0 until it has started; a bounded number of tries.
    for (int attempt = 0; attempt < 10; ++attempt) {
        DWORD started = 0, usage = 0;
        // Read for its effect of starting the statistic; the result and the value are not used.
        ReadDword(HKEY_DYN_DATA, L"PerfStats\\StartStat", L"KERNEL\\CPUUsage", started);
        if (!ReadDword(HKEY_DYN_DATA, L"PerfStats\\StatData", L"KERNEL\\CPUUsage", usage))
            return -1;
        if (usage != 0) return static_cast<int32_t>(usage > 100 ? 100 : usage);
    }
    // Ten zeros count as a real usage of 0, so Get does not turn to the system times.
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
