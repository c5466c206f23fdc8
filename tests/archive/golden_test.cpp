// Archives written by other tools (jlha, and hand-made variants of every header and table
// form): Orvane lists them as an independent reader does (data/expected.txt) and extracts
// their exact contents.

#include "archive/crc16.h"
#include "archive/lha_archive.h"
#include "archive_test_util.h"
#include "common/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace orv::lha {
namespace {

using test::DataPath;
using test::ExpectedEntry;

// Read once, on the first call, and shared by reference afterwards. The first call comes while the
// parameterized tests are being set up, before any test body runs.
const std::map<std::string, std::vector<ExpectedEntry>>& Manifest() {
    static const auto manifest = test::LoadManifest(DataPath("expected.txt"));
    return manifest;
}

// The archives come in the map's sorted order, not in the order of the manifest.
std::vector<std::string> ManifestArchives() {
    std::vector<std::string> out;
    for (const auto& [archive, entries] : Manifest())
        out.push_back(archive);
    return out;
}

// Drops the first folder and replaces what a test name may not hold: "samples/probe/a.lzh" gives
// "probe_a". Without a slash, npos + 1 wraps to 0 and the whole name is kept. The path must end
// with a four-character extension.
std::string TestName(const std::string& path) {
    std::string out;
    for (char c : path.substr(path.find('/') + 1))
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.substr(0, out.size() - 4); // without "_lzh"
}

// What an entry must hold, where the fixtures know it beyond its CRC.
std::optional<std::string> ExpectedContent(const std::string& archive, const Entry& e) {
    // Entry names use "\" but the fixture paths below use "/".
    std::string rel = e.name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    if (archive.rfind("samples/craft/", 0) == 0)
        return orv::test::ReadFile(DataPath("samples/craft/expected/" + rel));
    if (archive.rfind("jlha/", 0) == 0) return orv::test::ReadFile(DataPath("jlha/src/" + rel));
    // The probe archives share one text, so no source files are needed; an entry of size 0 is the
    // exception.
    if (archive.rfind("samples/probe/", 0) == 0)
        return e.original_size == 0 ? std::string() : std::string("hello probe\r\n");
    // No known content: the caller then checks only size and CRC.
    return std::nullopt;
}

// Goes by the archive's name, so a fixture with a deliberately wrong data CRC must have this text
// in its path.
bool HasBadDataCrc(const std::string& archive) {
    return archive.find("bad_data_crc") != std::string::npos;
}

class SampleArchive : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleArchive, ListsAsTheIndependentReaderDoes) {
    const std::string& archive = GetParam();
    const auto& expected = Manifest().at(archive);
    std::vector<Entry> entries = test::ListOrFail(LhaArchive(DataPath(archive)));
    // Stops here on a mismatch, since the loop indexes both lists by the same position.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Entry& e = entries[i];
        EXPECT_EQ(e.name, expected[i].name);
        EXPECT_EQ(e.is_directory, expected[i].directory);
        EXPECT_EQ(e.method, expected[i].method);
        EXPECT_EQ(e.packed_size, expected[i].packed);
        EXPECT_EQ(e.original_size, expected[i].size);
        EXPECT_EQ(e.crc, expected[i].crc);
        EXPECT_EQ(test::ModifiedText(e), expected[i].modified);
    }
}

TEST_P(SampleArchive, ExtractsEveryEntry) {
    const std::string& archive = GetParam();
    LhaArchive a(DataPath(archive));
    for (const Entry& e : test::ListOrFail(a)) {
        SCOPED_TRACE(e.name);
        std::string data;
        Status s = a.Extract(e, data);
        // Every entry of such an archive must fail with this one error; size and content are not
        // checked.
        if (HasBadDataCrc(archive)) {
            EXPECT_EQ(s.code, ErrorCode::BadDataCrc);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(data.size(), e.original_size);
        EXPECT_EQ(Crc16(data), e.crc);
        // Folders are handled first, so no fixture file is looked up for them.
        if (e.is_directory) {
            EXPECT_TRUE(data.empty());
        } else if (auto want = ExpectedContent(archive, e)) {
            EXPECT_TRUE(data == *want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, SampleArchive, ::testing::ValuesIn(ManifestArchives()),
                         [](const auto& info) { return TestName(info.param); });

// Damage the reader must report rather than read past.
TEST(SampleDamage, BadHeaderChecksAreErrors) {
    struct Case {
        const char* archive;
        ErrorCode code;
    };
    for (const Case& c :
         {Case{"samples/probe/p18_l2_bad_hdr_crc.lzh", ErrorCode::BadHeaderCrc},
          Case{"samples/probe/p33_l1_bad_checksum.lzh", ErrorCode::BadHeaderChecksum}}) {
        SCOPED_TRACE(c.archive);
        std::vector<Entry> entries;
        Status s = LhaArchive(DataPath(c.archive)).List(entries);
        EXPECT_EQ(s.code, c.code) << s.message;
        // The damage is in the first header, so nothing may be listed before the error.
        EXPECT_TRUE(entries.empty());
    }
}

TEST(SampleDamage, UnknownMethodIsListedButNotExtracted) {
    // The level-2 -lh4- sample, relabelled: its stream is no longer valid for the label.
    std::string bytes = orv::test::ReadFile(DataPath("samples/probe/p21_l2_no_common.lzh"));
    // Makes sure the method field is at offset 2 before it is overwritten. The new label is
    // equally long, so no offset in the file moves.
    ASSERT_EQ(bytes.substr(2, 5), "-lh0-");
    bytes.replace(2, 5, "-lh1-"); // no header CRC in this sample, so nothing else changes
    orv::test::TempDir dir;
    const std::string path = dir / "m.lzh";
    orv::test::WriteFile(path, bytes);
    LhaArchive a(path);
    std::vector<Entry> entries = test::ListOrFail(a);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].method, "-lh1-");
    std::string data;
    EXPECT_EQ(a.Extract(entries[0], data).code, ErrorCode::UnsupportedMethod);
}

// The full-size archives jlha made for the format notes, where this machine has them.
class SharedSample : public ::testing::TestWithParam<std::string> {};

// Compares two extractions of the same files: from the archive under test and from the stored one
// of the same header level, which needs no decompression. For an "lh0" parameter both are the same
// file.
TEST_P(SharedSample, ExtractsTheSameBytesAsTheStoredArchive) {
    const std::string dir = test::HostPath("/work/shared/lha-samples/");
    // Skipped instead of failed, because these samples lie outside the test data folder.
    if (!io::FileExists(dir + GetParam()))
        GTEST_SKIP() << "no shared samples at " << dir << " on this machine";
    // Character 6 is the header level: "jlha_l1_lh6.lzh" gives "1" and is compared with
    // "jlha_l1_lh0.lzh". "t_default.lzh" has no such digit and counts as level 2.
    const std::string level = GetParam() == "t_default.lzh" ? "2" : GetParam().substr(6, 1);
    LhaArchive a(dir + GetParam()), stored(dir + "jlha_l" + level + "_lh0.lzh");
    std::vector<Entry> entries = test::ListOrFail(a), raw = test::ListOrFail(stored);
    const std::vector<std::string> names = {"hello.txt",       "empty.dat",     "sub\\",
                                            "sub\\nested.txt", "sub\\deeper\\", "sub\\deeper\\x.c",
                                            "mixed1m.txt",     "random.bin"};
    ASSERT_EQ(entries.size(), names.size());
    ASSERT_EQ(raw.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].name, names[i]);
        std::string got, want;
        ASSERT_TRUE(a.Extract(entries[i], got).ok());
        ASSERT_TRUE(stored.Extract(raw[i], want).ok());
        EXPECT_TRUE(got == want);
        // Level 2 stores Unix seconds, so the odd second of hello.txt survives. A DOS stamp counts
        // in steps of two seconds, so at levels 0 and 1 05:06:09 becomes 05:06:08 and all entries
        // share one stamp.
        if (level == "2") {
            EXPECT_EQ(entries[i].unix_time.value_or(0), i == 0 ? 1614834369 : 1614834368);
        } else {
            EXPECT_EQ(entries[i].dos_stamp, 0x526428c4u); // 2021-03-04 05:06:08
        }
    }
    // Entry 6 is mixed1m.txt. Character 10 of the file name is the method digit, so
    // "jlha_l1_lh6.lzh" expects "-lh6-"; the default archive has no digit there and expects
    // "-lh5-".
    EXPECT_EQ(entries[6].method, level == "2" && GetParam() == "t_default.lzh"
                                     ? "-lh5-"
                                     : "-lh" + GetParam().substr(10, 1) + "-");
}

// TestName removes everything up to the first slash, so the "x/" put in front is dropped again and
// "jlha_l0_lh5" remains.
INSTANTIATE_TEST_SUITE_P(Jlha, SharedSample,
                         ::testing::Values("jlha_l0_lh0.lzh", "jlha_l0_lh5.lzh", "jlha_l0_lh6.lzh",
                                           "jlha_l0_lh7.lzh", "jlha_l1_lh0.lzh", "jlha_l1_lh5.lzh",
                                           "jlha_l1_lh6.lzh", "jlha_l1_lh7.lzh", "jlha_l2_lh0.lzh",
                                           "jlha_l2_lh5.lzh", "jlha_l2_lh6.lzh", "jlha_l2_lh7.lzh",
                                           "t_default.lzh"),
                         [](const auto& info) { return TestName("x/" + info.param); });

} // namespace
} // namespace orv::lha
