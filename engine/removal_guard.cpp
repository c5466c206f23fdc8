#include "engine/removal_guard.h"

#include <cstdio>

namespace orv {

HoldReason RemovalHold(const RemovalWeighing& w) {
    if (w.guardPercent <= 0 || w.fileRemovals == 0) return HoldReason::None;
    if (w.otherSource) return HoldReason::OtherSource;
    if (w.sourceEntries == 0 && w.destinationFiles > 0) return HoldReason::EmptySource;
    const int32_t percent = w.guardPercent > 100 ? 100 : w.guardPercent;
    if (w.fileRemovals >= kRemovalGuardMinimumFiles &&
        static_cast<uint64_t>(w.fileRemovals) * 100 >
            static_cast<uint64_t>(percent) * w.destinationFiles)
        return HoldReason::MostlyGone;
    return HoldReason::None;
}

std::string SourceIdentityText(uint32_t volumeSerial, uint64_t fileId) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08X-%016llX", static_cast<unsigned>(volumeSerial),
                  static_cast<unsigned long long>(fileId));
    return buf;
}

bool IsOtherSource(std::string_view stored, std::string_view now) {
    return !stored.empty() && !now.empty() && stored != now;
}

} // namespace orv
