// The listing fingerprint: the same listing in any order gives the same value, and a change
// of any one field of any one entry gives another.
#include "resident/realtime/listing_signature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv {
namespace {

struct Entry {
    std::string name;
    uint64_t size, time;
    uint32_t attributes;
};

ListingSignature Of(const std::vector<Entry>& entries) {
    ListingSignature s;
    for (const Entry& e : entries) s.Add(e.name, e.size, e.time, e.attributes);
    return s;
}

const std::vector<Entry> kListing{
    {"a.txt", 10, 1000, 0x20}, {"sub", 0, 2000, 0x10}, {"sub\\b.txt", 20, 3000, 0x20},
    {"sub\\c.txt", 20, 3000, 0x20}};

TEST(ListingSignature, TheOrderOfTheListingDoesNotMatter) {
    std::vector<Entry> shuffled = kListing;
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(Of(shuffled), Of(kListing));
    EXPECT_EQ(Of(kListing).Count(), 4u);
}

TEST(ListingSignature, AnyChangedFieldChangesIt) {
    const ListingSignature base = Of(kListing);
    const std::vector<std::vector<Entry>> changed{
        {{"a.txt", 11, 1000, 0x20}, kListing[1], kListing[2], kListing[3]},
        {{"a.txt", 10, 1001, 0x20}, kListing[1], kListing[2], kListing[3]},
        {{"a.txt", 10, 1000, 0x21}, kListing[1], kListing[2], kListing[3]},
        {{"A.txt", 10, 1000, 0x20}, kListing[1], kListing[2], kListing[3]},
        {kListing[0], kListing[1], kListing[2]},                    // removed
        {kListing[0], kListing[1], kListing[2], kListing[3], kListing[3]}, // added twice
        // Two entries swapping their sizes must not cancel out.
        {kListing[0], kListing[1], {"sub\\b.txt", 21, 3000, 0x20}, {"sub\\c.txt", 19, 3000, 0x20}},
    };
    for (size_t i = 0; i < changed.size(); ++i) EXPECT_FALSE(Of(changed[i]) == base) << i;
}

} // namespace
} // namespace orv
