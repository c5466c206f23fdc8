// When an item's removals are held: an empty source, most of the destination about to go, or
// another folder at the source's place; and when they go ahead as before.
#include "engine/removal_guard.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct GuardCase {
    const char* what;
    RemovalWeighing weighing;
    HoldReason expected;
};

TEST(RemovalGuard, HoldsWhatLooksLikeAWrongSource) {
    const GuardCase cases[] = {
        {"nothing to remove", {0, 100, 0, 50, false}, HoldReason::None},
        {"empty source, one file kept", {0, 1, 1, 50, false}, HoldReason::EmptySource},
        {"empty source, many files", {0, 500, 500, 50, false}, HoldReason::EmptySource},
        {"half and one more of 100", {49, 100, 51, 50, false}, HoldReason::MostlyGone},
        {"exactly half of 100", {50, 100, 50, 50, false}, HoldReason::None},
        {"19 of 20 go: too few to weigh", {1, 20, 19, 50, false}, HoldReason::None},
        {"20 of 21 go", {1, 21, 20, 50, false}, HoldReason::MostlyGone},
        {"a tenth goes", {900, 1000, 100, 50, false}, HoldReason::None},
        {"a lower share set", {70, 100, 30, 25, false}, HoldReason::MostlyGone},
        {"a share above 100 is 100", {0 + 1, 100, 100, 250, false}, HoldReason::None},
        {"another folder, one removal", {10, 10, 1, 50, true}, HoldReason::OtherSource},
        {"another folder, nothing to remove", {10, 10, 0, 50, true}, HoldReason::None},
        {"guard off: empty source", {0, 500, 500, 0, false}, HoldReason::None},
        {"guard off: another folder", {0, 500, 500, 0, true}, HoldReason::None},
        {"guard off by a negative value", {0, 500, 500, -5, false}, HoldReason::None},
    };
    for (const GuardCase& c : cases)
        EXPECT_EQ(RemovalHold(c.weighing), c.expected) << c.what;
}

TEST(RemovalGuard, IdentitiesDifferOnlyWhenBothAreKnown) {
    EXPECT_EQ(SourceIdentityText(0x1234abcd, 0x2a), "1234ABCD-000000000000002A");
    const std::string a = SourceIdentityText(1, 2), b = SourceIdentityText(1, 3);
    EXPECT_TRUE(IsOtherSource(a, b));
    EXPECT_FALSE(IsOtherSource(a, a));
    EXPECT_FALSE(IsOtherSource("", b)); // never recorded: the first good run records it
    EXPECT_FALSE(IsOtherSource(a, ""));  // cannot be read now
}

} // namespace
} // namespace orv
