// Stamps: last-write times in local time, packed in the DOS form.
#include "engine/fs/search_file.h"
#include "fs_fixture.h"
#include "support/temp_dir.h"

#include "common/datetime.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct StampCase {
    const char* name;
    SYSTEMTIME local;
    int32_t expected; // 0: the packed form of `local`
};
class Stamps : public ::testing::TestWithParam<StampCase> {};
TEST_P(Stamps, LocalTimePacked) {
    const auto& c = GetParam();
    test::TempDir dir;
    const std::string f = dir / "f.txt";
    test::Touch(f);
    test::SetLocalWriteTime(f, c.local);
    int32_t expected = c.expected;
    if (expected == 0) {
        CivilTime t;
        t.year = c.local.wYear, t.month = c.local.wMonth, t.day = c.local.wDay;
        t.hour = c.local.wHour, t.minute = c.local.wMinute, t.second = c.local.wSecond;
        expected = static_cast<int32_t>(PackDosStamp(t));
    }
    EXPECT_EQ(FileStamp(f), expected);
    EXPECT_EQ(DosStampOfFileTime(test::WriteTime(f)), expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, Stamps,
    ::testing::Values(StampCase{"ordinary", {2021, 3, 0, 14, 15, 9, 26, 0}, 0},
                      // Two-second units: an odd second packs as the even one below it.
                      StampCase{"odd_second", {2021, 3, 0, 14, 15, 9, 27, 999}, 0x526E792D},
                      StampCase{"first_dos_day", {1980, 1, 0, 1, 0, 0, 0, 0}, kStamp1980},
                      StampCase{"before_1980", {1979, 12, 0, 31, 23, 59, 59, 0}, kStamp1980},
                      StampCase{"long_ago", {1601, 1, 0, 2, 0, 0, 0, 0}, kStamp1980},
                      // From 2044 the date's top bit is set: a negative stamp, still not -1.
                      StampCase{"negative", {2050, 6, 0, 30, 12, 0, 0, 0}, 0},
                      StampCase{"last_dos_second", {2107, 12, 0, 31, 23, 59, 58, 0}, 0},
                      StampCase{"after_2107", {2110, 1, 0, 1, 0, 0, 0, 0}, kStamp1980}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StampsOf, FoldersAndMissingFiles) {
    test::TempDir dir;
    EXPECT_EQ(FileStamp(dir.path()), kNoFileStamp);
    EXPECT_EQ(FileStamp(dir / "missing.txt"), kNoFileStamp);
    EXPECT_EQ(FileStamp(dir / "no\\such\\folder.txt"), kNoFileStamp);
}

} // namespace
} // namespace orv
