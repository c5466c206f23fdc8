#pragma once
// GetCpuUsage: the CPU usage in percent. Windows 9x keeps it in its dynamic performance data
// (HKEY_DYN_DATA); Windows NT has no such statistic, so the usage is measured from the system's
// idle, kernel and user times since the previous call.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <cstdint>

namespace orv {

class CpuUsage {
  public:
    // The usage since the previous call (the first call measures over a short span), or -1
    // when neither source answers.
    int32_t Get();

  private:
    int32_t FromPerformanceData();
    bool sampled_ = false;
    uint64_t busy_ = 0, total_ = 0;
};

} // namespace orv
