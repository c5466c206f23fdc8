// Archives written by Orvane, compared byte for byte with the golden files in data/written
// (each method and header level, empty file, folder entry, names in code page 932 and
// beyond it, names long enough to change the header layout), then read back.
//
// ORV_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing (natively).

#include "archive/crc16.h"
#include "archive/lha_archive.h"
#include "archive/local_fs.h"
#include "archive_test_util.h"
#include "common/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orv::lha {
namespace {

using test::DataPath;

struct TreeFile {
    std::string name; // relative, "/" between folders; ending in "/" for a folder
    std::string bytes;
    int64_t mtime;
};

constexpr int64_t kStamp = 1614834368; // 2021-03-04 05:06:08 UTC

const std::string kLong222 = std::string(218, 'x') + ".txt"; // a level-2 header of 256 bytes
const std::string kLong240 = std::string(236, 'y') + ".txt"; // too long for a level-1 base name

const std::vector<TreeFile>& Tree() {
    static const std::vector<TreeFile> tree = {
        {"hello.txt", "Hello from Orvane\r\n", kStamp + 1},
        {"empty.dat", "", kStamp},
        {"sub/deeper/text.txt", test::TextLike(20000, 11), kStamp},
        {"sub/deeper/", "", kStamp},
        {"日本語/ファイル.txt", "漢字のファイル\r\n", kStamp + 60},
        {"café/한글.txt", "name beyond code page 932\r\n", kStamp + 120},
        {kLong222, "long name\r\n", kStamp},
        {kLong240, "longer name\r\n", kStamp},
        {"random.bin", test::RandomBytes(3000, 12), kStamp},
    };
    return tree;
}

void BuildTree(const std::string& base) {
    for (const TreeFile& f : Tree()) {
        std::string path = test::NativeJoin(base, f.name);
        if (f.name.back() == '/') {
            path.pop_back();
            EXPECT_EQ(io::CreateDirectories(path), 0);
        } else {
            test::MakeFile(path, f.bytes, f.mtime);
        }
    }
    // Folders last: adding files changed their times.
    for (const TreeFile& f : Tree())
        if (f.name.back() == '/') {
            std::string path = test::NativeJoin(base, f.name);
            path.pop_back();
            EXPECT_EQ(localfs::SetModificationTime(path, f.mtime), 0) << path;
        }
}

const TreeFile& FileNamed(const std::string& entry_name) {
    for (const TreeFile& f : Tree())
        if (SameEntryName(f.name, entry_name)) return f;
    static const TreeFile none{};
    ADD_FAILURE() << "no fixture file for " << entry_name;
    return none;
}

struct WrittenCase {
    const char* golden;
    PackOptions options;
    std::vector<std::string> names;
    std::vector<std::string> refused; // names the level cannot hold, as given
};

PackOptions Options(int level, Method method) {
    PackOptions o;
    o.header_level = level;
    o.method = method;
    return o;
}

const std::vector<std::string> kAll = {"hello.txt",
                                       "empty.dat",
                                       "sub/deeper/text.txt",
                                       "sub/deeper",
                                       "日本語/ファイル.txt",
                                       "café/한글.txt",
                                       kLong222,
                                       kLong240,
                                       "random.bin"};

std::vector<WrittenCase> WrittenCases() {
    return {
        {"l0_lh5", Options(0, Method::Lh5), kAll, {"café/한글.txt", kLong222, kLong240}},
        {"l1_lh5", Options(1, Method::Lh5), kAll, {}},
        {"l2_lh5", Options(2, Method::Lh5), kAll, {}},
        {"l1_lh0",
         Options(1, Method::Stored),
         {"hello.txt", "sub/deeper/text.txt", "empty.dat"},
         {}},
        {"l1_lh6", Options(1, Method::Lh6), {"hello.txt", "sub/deeper/text.txt"}, {}},
        {"l1_lh7", Options(1, Method::Lh7), {"hello.txt", "sub/deeper/text.txt"}, {}},
        {"l2_lh7", Options(2, Method::Lh7), {"sub/deeper/text.txt", "日本語/ファイル.txt"}, {}},
    };
}

class WrittenArchive : public ::testing::TestWithParam<WrittenCase> {
  protected:
    void SetUp() override {
        utc_ = test::UseUtc();
        BuildTree(dir_ / "src");
    }
    std::string Pack(const WrittenCase& c, unsigned threads, PackReport& report) {
        PackOptions o = c.options;
        o.threads = threads;
        std::string path = dir_ / ("out" + std::to_string(threads) + ".lzh");
        Status s = LhaArchive(path).Pack(dir_ / "src", c.names, o, {}, &report);
        EXPECT_TRUE(s.ok()) << s.message;
        return path;
    }
    orv::test::TempDir dir_;
    bool utc_ = false;
};

TEST_P(WrittenArchive, MatchesTheGoldenFile) {
    const WrittenCase& c = GetParam();
    PackReport report;
    const std::string bytes = orv::test::ReadFile(Pack(c, 1, report));
    const std::string golden = DataPath(std::string("written/") + c.golden + ".lzh");
#ifndef _WIN32
    if (std::getenv("ORV_UPDATE_GOLDEN")) {
        orv::test::WriteFile(golden, bytes);
        GTEST_SKIP() << "rewrote " << golden;
    }
#endif
    if (!utc_) GTEST_SKIP() << "the golden files hold DOS stamps of UTC";
    EXPECT_TRUE(bytes == orv::test::ReadFile(golden)) << "differs from " << golden;
}

TEST_P(WrittenArchive, DoesNotDependOnTheThreadCount) {
    PackReport one, four;
    EXPECT_TRUE(orv::test::ReadFile(Pack(GetParam(), 1, one)) ==
                orv::test::ReadFile(Pack(GetParam(), 4, four)));
    EXPECT_EQ(one.packed, four.packed);
}

TEST_P(WrittenArchive, ReadsBackWhatWasPacked) {
    const WrittenCase& c = GetParam();
    PackReport report;
    LhaArchive a(Pack(c, 3, report));
    std::vector<std::string> refused;
    for (const auto& f : report.failed) {
        EXPECT_EQ(f.status.code, ErrorCode::InvalidName) << f.name;
        EXPECT_EQ(f.status.system_error, localfs::kInvalidName) << f.name;
        refused.push_back(f.name);
    }
    EXPECT_EQ(refused, c.refused);
    std::vector<Entry> entries = test::ListOrFail(a);
    ASSERT_EQ(entries.size(), c.names.size() - c.refused.size());
    EXPECT_EQ(report.packed.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, report.packed[i]);
        EXPECT_EQ(e.header_level, c.options.header_level);
        const TreeFile& f = FileNamed(e.name);
        EXPECT_EQ(e.is_directory, f.name.back() == '/');
        // The DOS stamp is the file's local time, as the engine's file stamps are.
        EXPECT_EQ(e.dos_stamp, localfs::UnixTimeToDosStamp(f.mtime));
        if (c.options.header_level != 0) {
            EXPECT_EQ(e.unix_time.value_or(-1), f.mtime);
        }
        std::string data;
        ASSERT_TRUE(a.Extract(e, data).ok());
        EXPECT_TRUE(data == f.bytes);
        EXPECT_EQ(e.crc, Crc16(f.bytes));
        const bool shrinks = f.bytes.size() > 1000 && f.name != "random.bin";
        if (e.is_directory) {
            EXPECT_EQ(e.method, "-lhd-");
        } else if (shrinks && c.options.method != Method::Stored) {
            EXPECT_NE(e.method, "-lh0-");
        } else {
            EXPECT_EQ(e.method, "-lh0-");
        }
        // Readers stop at a header whose size is a multiple of 256.
        if (e.header_level == 2) {
            EXPECT_NE(e.header_size % 256, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, WrittenArchive, ::testing::ValuesIn(WrittenCases()),
                         [](const auto& info) { return std::string(info.param.golden); });

TEST(WrittenHeaders, LongNamesMoveAsTheLevelRequires) {
    test::UseUtc();
    // Level 2: the 222-byte name makes a 256-byte header, lengthened by one byte.
    LhaArchive l2(DataPath("written/l2_lh5.lzh"));
    for (const Entry& e : test::ListOrFail(l2))
        if (e.name == kLong222) {
            EXPECT_EQ(e.header_size, 257u);
        }
    // Level 1: a 240-byte name does not fit the base header and goes to extended header 1.
    const std::string bytes = orv::test::ReadFile(DataPath("written/l1_lh5.lzh"));
    LhaArchive l1(DataPath("written/l1_lh5.lzh"));
    bool seen = false;
    for (const Entry& e : test::ListOrFail(l1)) {
        if (e.name != kLong240) continue;
        seen = true;
        EXPECT_EQ(bytes[e.header_offset + 21], '\0'); // no base name
        EXPECT_NE(bytes.find(kLong240, e.header_offset), std::string::npos);
    }
    EXPECT_TRUE(seen);
}

TEST(WrittenHeaders, NamesOutsideCodePage932AreStoredInUtf8WithTheirCodePage) {
    const std::string bytes = orv::test::ReadFile(DataPath("written/l1_lh5.lzh"));
    // Folder "café" in extended header 2, then the name in the base header, both UTF-8,
    // and extended header 0x46 saying 65001.
    EXPECT_NE(bytes.find("\x02"
                         "caf\xC3\xA9\xFF"),
              std::string::npos);
    EXPECT_NE(bytes.find("\xED\x95\x9C\xEA\xB8\x80.txt"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x46\xE9\xFD\x00\x00", 5)), std::string::npos);
    // A code page 932 name is stored in code page 932, marked 932.
    EXPECT_NE(bytes.find("\x83\x74\x83\x40\x83\x43\x83\x8B.txt"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x46\xA4\x03\x00\x00", 5)), std::string::npos);
}

} // namespace
} // namespace orv::lha
