#pragma once
// How long the machine has been idle: the tick of the last detected activity (IdleSince),
// moved by one of two measures each check-timer tick. The OII counts how often the program's
// own message loop falls idle (events per 4000 ms, sampled every fifth tick); the CPU measure
// compares the usage in percent with a threshold. Portable: the tick count and the usage are
// passed in.

#include <cstdint>

namespace orv {

class IdleMeter {
  public:
    // The message queue ran empty once.
    void ApplicationIdle() { ++idleEvents_; }

    // One check-timer tick in OII mode; `tolerance` is IdleValue.
    void OiiTick(uint32_t nowTick, uint8_t tolerance);
    // One check-timer tick in CPU mode: a usage above `threshold` percent is activity; -1 (no
    // statistic) never is.
    void CpuTick(uint32_t nowTick, int32_t usage, uint8_t threshold);

    // When the main form's creation ends.
    void Start(uint32_t nowTick) { IdleSince = nowTick; }

    uint32_t IdleSince = 0;
    int32_t OiiValue = 0;

  private:
    int32_t idleEvents_ = 0;
    int32_t samples_ = 0;
    uint32_t sampleTime_ = 0;
};

// GetOiiValue: the OII in OII mode (IdleDecision 0), otherwise 0.
inline int32_t OiiValueFor(const IdleMeter& meter, uint8_t idleDecision) {
    return idleDecision == 0 ? meter.OiiValue : 0;
}

// The CPU usage in percent between two readings of the system's busy and total times (any
// unit), 0..100; -1 when no time passed between them.
int32_t CpuUsageBetween(uint64_t busyBefore, uint64_t totalBefore, uint64_t busyAfter,
                        uint64_t totalAfter);

} // namespace orv
