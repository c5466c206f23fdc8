#include "resident/schedule/idle_meter.h"

#include <cstdlib>

namespace orv {

void IdleMeter::OiiTick(uint32_t nowTick, uint8_t tolerance) {
    if (samples_ <= 3) {
        ++samples_;
        return;
    }
    const auto elapsed = static_cast<int32_t>(nowTick - sampleTime_);
    // Events per 4000 ms, in 32-bit signed arithmetic as the measure is defined; a zero span
    // (two samples in one tick) counts as no change.
    const int32_t value =
        elapsed != 0 ? static_cast<int32_t>(static_cast<int64_t>(idleEvents_) * 4000 / elapsed)
                     : OiiValue;
    if (std::llabs(static_cast<int64_t>(value) - OiiValue) > tolerance) IdleSince = nowTick;
    OiiValue = value;
    idleEvents_ = 0;
    samples_ = 0;
    sampleTime_ = nowTick;
}

void IdleMeter::CpuTick(uint32_t nowTick, int32_t usage, uint8_t threshold) {
    if (usage > static_cast<int32_t>(threshold)) IdleSince = nowTick;
}

int32_t CpuUsageBetween(uint64_t busyBefore, uint64_t totalBefore, uint64_t busyAfter,
                        uint64_t totalAfter) {
    if (totalAfter <= totalBefore) return -1;
    const uint64_t total = totalAfter - totalBefore;
    const uint64_t busy = busyAfter > busyBefore ? busyAfter - busyBefore : 0;
    const uint64_t percent = (busy * 100 + total / 2) / total;
    return static_cast<int32_t>(percent > 100 ? 100 : percent);
}

} // namespace orv
