// Damaged archives (data/written/damaged, made by make_damaged.py from the golden files):
// each fault is reported as an error of its kind, with the entries before it still listed.

#include "archive/lha_archive.h"
#include "archive_test_util.h"

#include <gtest/gtest.h>

namespace orv::lha {
namespace {

// One damaged file and what both steps must say about it. `listed` counts the entries List hands
// out even when it returns an error. With `entry` null, every listed entry must extract, and
// `extract` is not looked at.
struct DamageCase {
    const char* file;
    ErrorCode list;    // what List says
    size_t listed;     // entries before the damage
    const char* entry; // an entry whose extraction fails, or nullptr
    ErrorCode extract;
};

// Header faults end the listing, so List itself reports them. Faults in an entry's data leave List
// successful and appear only when that entry is extracted. Bytes after the last entry
// ("trailing_garbage") are no error.
const DamageCase kDamage[] = {
    {"truncated_header", ErrorCode::BadHeader, 1, nullptr, ErrorCode::None},
    {"truncated_data", ErrorCode::BadHeader, 2, nullptr, ErrorCode::None},
    {"bad_checksum", ErrorCode::BadHeaderChecksum, 0, nullptr, ErrorCode::None},
    {"bad_header_crc", ErrorCode::BadHeaderCrc, 0, nullptr, ErrorCode::None},
    {"bad_data_crc", ErrorCode::None, 9, "sub\\deeper\\text.txt", ErrorCode::BadDataCrc},
    {"unknown_method", ErrorCode::None, 9, "sub\\deeper\\text.txt", ErrorCode::UnsupportedMethod},
    {"l0_name_past_header", ErrorCode::BadHeader, 0, nullptr, ErrorCode::None},
    {"l1_name_past_header", ErrorCode::BadHeader, 0, nullptr, ErrorCode::None},
    {"lh5_past_size", ErrorCode::None, 9, "sub\\deeper\\text.txt", ErrorCode::CorruptData},
    {"lh5_ends_early", ErrorCode::None, 3, "sub\\deeper\\text.txt", ErrorCode::CorruptData},
    {"size_past_file", ErrorCode::BadHeader, 0, nullptr, ErrorCode::None},
    {"ext_past_header", ErrorCode::BadHeader, 0, nullptr, ErrorCode::None},
    {"ext_too_short", ErrorCode::BadHeader, 0, nullptr, ErrorCode::None},
    {"trailing_garbage", ErrorCode::None, 9, nullptr, ErrorCode::None},
    {"not_an_archive", ErrorCode::BadHeader, 0, nullptr, ErrorCode::None},
};

class DamagedArchive : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchive, ReportsTheFault) {
    const DamageCase& c = GetParam();
    LhaArchive a(test::DataPath(std::string("written/damaged/") + c.file + ".lzh"));
    std::vector<Entry> entries;
    Status s = a.List(entries);
    EXPECT_EQ(s.code, c.list) << s.message;
    EXPECT_EQ(entries.size(), c.listed);
    bool seen = false;
    // Runs even after List failed: entries before the damage must still extract, and a fault in
    // one entry must not spoil the others.
    for (const Entry& e : entries) {
        std::string data;
        Status x = a.Extract(e, data);
        if (c.entry && e.name == c.entry) {
            seen = true;
            EXPECT_EQ(x.code, c.extract) << x.message;
            // A failed extraction must not hand out partial data.
            EXPECT_TRUE(data.empty());
        } else {
            EXPECT_TRUE(x.ok()) << e.name << ": " << x.message;
        }
    }
    // Catches a table row whose entry name matches nothing; without this its expected error would
    // go unchecked.
    EXPECT_EQ(seen, c.entry != nullptr);
}

// The file names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedArchive, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.file); });

} // namespace
} // namespace orv::lha
