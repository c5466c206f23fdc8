#pragma once
// A short fingerprint of a folder's listing (names, sizes, last-write times, attributes),
// for the periodic comparison that stands in where change notifications are unreliable.
// Entries may be added in any order: the same listing gives the same fingerprint however the
// file system enumerates it.
#include <cstdint>
#include <string_view>

namespace orv {

class ListingSignature {
  public:
    // `name`: the entry's path below the watched folder, as the listing gives it (bytes).
    void Add(std::string_view name, uint64_t size, uint64_t writeTime, uint32_t attributes);
    uint64_t Count() const { return count_; }
    bool operator==(const ListingSignature&) const = default;

  private:
    uint64_t sum_ = 0;
    uint64_t mixed_ = 0;
    uint64_t count_ = 0;
};

} // namespace orv
