// Layouts in 96-DPI pixels scaled for 100 %, 125 %, 150 % and 200 %.
#include "ui/dpi.h"

#include <gtest/gtest.h>

namespace orv::ui {
namespace {

// One rectangle as left, top, width and height in 96-DPI pixels, with the result expected at the
// given DPI.
struct ScaleCase {
    int dpi;
    Rect96 in, out;
};

class DpiScale : public ::testing::TestWithParam<ScaleCase> {};

// The four numbers are scaled one by one as n * dpi / 96. At 144, 257 gives 385.5 and so 386,
// while -3 gives -4.5 and so -5; at 120, 257 gives 321.25 and so 321.
TEST_P(DpiScale, EachEdgeAndSizeRoundsHalfAwayFromZero) {
    EXPECT_EQ(ScaleRect(GetParam().in, GetParam().dpi), GetParam().out);
}

// The progress window's own numbers: 8, 9, 25, 33, 209, 249, 257 and 114.
INSTANTIATE_TEST_SUITE_P(Dpis, DpiScale,
                         ::testing::Values(ScaleCase{96, {8, 24, 257, 9}, {8, 24, 257, 9}},
                                           ScaleCase{120, {8, 24, 257, 9}, {10, 30, 321, 11}},
                                           ScaleCase{120, {272, 8, 25, 33}, {340, 10, 31, 41}},
                                           ScaleCase{144, {8, 24, 257, 9}, {12, 36, 386, 14}},
                                           ScaleCase{144, {48, 56, 249, 114}, {72, 84, 374, 171}},
                                           ScaleCase{192, {8, 24, 257, 9}, {16, 48, 514, 18}},
                                           ScaleCase{192, {-3, 0, 209, 25}, {-6, 0, 418, 50}},
                                           ScaleCase{144, {-3, -1, 1, 0}, {-5, -2, 2, 0}}));

// Zero or a negative DPI leaves sizes unchanged, so a failed DPI query cannot collapse or mirror a
// layout.
TEST(Dpi, ANonsenseDpiCountsAsTheBase) {
    EXPECT_EQ(ScaleForDpi(257, 0), 257);
    EXPECT_EQ(ScaleForDpi(257, -144), 257);
    // Needs ScaleForDpi to stay constexpr; 33 * 1.5 is 49.5, which rounds to 50.
    static_assert(ScaleForDpi(33, 144) == 50);
}

// A stored size goes back to 96-DPI pixels: what a DPI of 96 or more scaled comes back exactly,
// and a size the user set at that DPI comes back to the nearest pixel.
TEST(Dpi, StoredSizesGoBackTo96DpiPixels) {
    for (int dpi : {96, 120, 144, 192, 288})
        for (int v = -300; v <= 2000; ++v)
            ASSERT_EQ(UnscaleForDpi(ScaleForDpi(v, dpi), dpi), v) << v << " at " << dpi;
    EXPECT_EQ(UnscaleForDpi(100, 96), 100);
    EXPECT_EQ(UnscaleForDpi(100, 144), 67);
    EXPECT_EQ(UnscaleForDpi(101, 144), 67);
    EXPECT_EQ(UnscaleForDpi(-100, 144), -67);
    EXPECT_EQ(UnscaleForDpi(100, 0), 100);
    EXPECT_EQ(UnscaleForDpi(1, 192), 1); // half a pixel rounds away from zero
}

} // namespace
} // namespace orv::ui
