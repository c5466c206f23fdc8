#pragma once
// The guard against a mirror that would wipe a backup because its source came back empty,
// half-gone or swapped for another folder: before an item's removals are made, they are
// weighed against what the item's destination holds, and held when they look like a source
// that is wrong rather than one the user emptied.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The share of an item's destination files (percent) beyond which its removals are held when
// the project never set it (its RemovalGuard); 0 switches the guard off.
inline constexpr int32_t kDefaultRemovalGuard = 50;
// Below this many files to remove the share is not weighed (small trees stay quiet).
inline constexpr size_t kRemovalGuardMinimumFiles = 20;

enum class HoldReason : uint8_t {
    None,
    EmptySource,  // the source lists no file while the destination holds files
    MostlyGone,   // more than the share of the destination's files would go
    OtherSource,  // the source folder is not the one of the last good run
};

struct RemovalWeighing {
    size_t sourceEntries = 0;    // files (not folders) the source listed
    size_t destinationFiles = 0; // files (not folders) in the item's destination
    size_t fileRemovals = 0;     // files (not folders) the synchronisation would remove
    int32_t guardPercent = kDefaultRemovalGuard;
    bool otherSource = false; // the source's identity differs from the last good run's
};

HoldReason RemovalHold(const RemovalWeighing& w);

// The identity of a source folder: its volume's serial number and the folder's file id, as
// "<serial>-<id>" in upper-case hexadecimal. Two identities differ only when both are known.
std::string SourceIdentityText(uint32_t volumeSerial, uint64_t fileId);
bool IsOtherSource(std::string_view stored, std::string_view now);

} // namespace orv
