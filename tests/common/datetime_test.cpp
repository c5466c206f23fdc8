/*
 * Checks conversions between calendar fields, a day count held in a double, its decimal text and
 * the packed DOS stamp, using fixed values and round trips.
 */
#include "common/datetime.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DateTime, DayCountEpochAndFraction) {
    EXPECT_DOUBLE_EQ(FromCivil({1899, 12, 30}), 0.0);
    EXPECT_DOUBLE_EQ(FromCivil({1900, 1, 1}), 2.0);
    EXPECT_DOUBLE_EQ(FromCivil({2000, 1, 1, 12}), 36526.5);
    // Before day zero the time of day still counts away from zero: the date alone is -1, and 06:00
    // makes it -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(FromCivil({1899, 12, 29, 6}), -1.25);
    CivilTime t = ToCivil(45292.75); // 2024-01-01 18:00, a Monday
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 18);
    // Sunday is 1, so Monday is 2.
    EXPECT_EQ(t.weekday, 2);
    CivilTime r = ToCivil(FromCivil({2026, 12, 20, 23, 59, 59, 999}));
    EXPECT_EQ(r.day, 20);
    EXPECT_EQ(r.second, 59);
    EXPECT_EQ(r.millisecond, 999);
}

TEST(DateTime, TextForm) {
    EXPECT_EQ(FormatDateTime(0), "0");
    EXPECT_EQ(FormatDateTime(36526.5), "36526.5");
    EXPECT_EQ(FormatDateTime(45678.0 + 10.0 / 24), "45678.4166666667"); // 15 digits
    EXPECT_EQ(FormatDateTime(0.00001), "1E-5");
    EXPECT_EQ(ParseDateTime(" 45678.4166666667 ").value(), 45678.4166666667);
    EXPECT_EQ(ParseDateTime("1E-5").value(), 0.00001);
    EXPECT_EQ(ParseDateTime("-2.5").value(), -2.5);
    for (const char* bad : {"", "abc", "45678,5", "1.2.3", "1e", "nan", "1e999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDateTime(bad).has_value());
    }
}

TEST(DateTime, DosStampPacking) {
    CivilTime t{2024, 5, 17, 10, 0, 58};
    uint32_t s = PackDosStamp(t);
    // Years count from 1980, so 2024 gives 44; seconds are stored halved, so 58 gives 29.
    EXPECT_EQ(s, (uint32_t((44 << 9) | (5 << 5) | 17) << 16) | ((10 << 11) | (0 << 5) | 29));
    CivilTime u = UnpackDosStamp(s);
    EXPECT_EQ(u.year, 2024);
    EXPECT_EQ(u.second, 58);
    // 10:00:58 and 10:01:00 differ by 3 as packed values although two seconds apart.
    EXPECT_EQ(PackDosStamp({2024, 5, 17, 10, 1, 0}) - s, 3u);
}

} // namespace
} // namespace orv
