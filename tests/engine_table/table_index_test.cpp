// The table index: sorted by folder without regard to case, one line per folder, offsets kept
// as text until their folder is looked up.
#include "engine/table/table_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace orv::table {
namespace {

// Each row feeds bytes to TableIndex::Parse and expects Serialize to return exactly written; name
// only labels a failing row.
struct IndexCase {
    const char* name;
    std::string bytes;
    std::string written;
};

TEST(TableIndex, ReadsAndRewritesInItsOneForm) {
    const IndexCase cases[] = {
        {"sorted by folder without regard to case", "b=1\r\nA=2\r\nc=3\r\n",
         "A=2\r\nb=1\r\nc=3\r\n"},
        // By folder, not by whole line: "C:\a b=..." would sort before "C:\a=..." as text.
        {"by folder", "C:\\a b=1\r\nC:\\a=2\r\n", "C:\\a=2\r\nC:\\a b=1\r\n"},
        {"first of a folder kept", "C:\\X=1\r\nc:\\x=2\r\nC:\\X=3\r\n", "C:\\X=1\r\n"},
        {"lines without = and empty lines dropped", "junk\r\n\r\nD:\\=5\r\n\r\n", "D:\\=5\r\n"},
        {"LF, CR and no final line end", "b=1\na=2\rc=3", "a=2\r\nb=1\r\nc=3\r\n"},
        {"offset text kept as it is", "C:\\Y=abc\r\n", "C:\\Y=abc\r\n"},
        {"split at the last =", "C:\\a=b=5\r\n", "C:\\a=b=5\r\n"},
        {"code page 932", "D:\\\x8E\xCA\x90\x5E=0\r\n", "D:\\\x8E\xCA\x90\x5E=0\r\n"},
        {"UTF-8 that code page 932 can hold is written as code page 932",
         "\xEF\xBB\xBF" "D:\\写真=0\r\n", "D:\\\x8E\xCA\x90\x5E=0\r\n"},
        {"UTF-8 kept when needed", "\xEF\xBB\xBF" "E:\\한=7\r\nD:\\写真=0\r\n",
         "\xEF\xBB\xBF" "D:\\写真=0\r\nE:\\한=7\r\n"},
        {"bytes that are not code page 932 survive", "X\xFF\x81=1\r\n", "X\xFF\x81=1\r\n"},
        {"empty", "", ""},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableIndex::Parse(c.bytes).Serialize(), c.written);
    }
    // Splitting at the last = makes the first line folder "C:\a=b" with offset "5". A split at the
    // first = would give folder "C:\a" instead, which the Find further down must not meet.
    TableIndex index = TableIndex::Parse("C:\\a=b=5\r\nC:\\Data=7\r\n");
    // Find returns a pointer that is null for an unknown folder, so this check has to stop the
    // test before the next line dereferences it.
    ASSERT_NE(index.Find("C:\\a=b"), nullptr);
    EXPECT_EQ(*index.Find("C:\\a=b"), "5");
    ASSERT_NE(index.Find("c:\\DATA"), nullptr);
    EXPECT_EQ(index.Find("C:\\a"), nullptr);

    index.Set("c:\\data", "9"); // replaces the folder's line, keeping its spelling
    index.Set("B:\\", "3");
    // Set puts a new folder in its sorted place. "C:\a=b" precedes "C:\Data" because a sorts
    // before D once case is ignored; plain byte order would put D (0x44) before a (0x61).
    EXPECT_EQ(index.Serialize(), "B:\\=3\r\nC:\\a=b=5\r\nC:\\Data=9\r\n");
    EXPECT_TRUE(index.Erase("C:\\A=B"));
    EXPECT_FALSE(index.Erase("C:\\A=B"));
}

// Blanks around the number and a sign are accepted, but any other stray character gives nullopt.
// Negative values collapse to -1, so "-3" gives -1 while "-0" stays 0, and digits too large for
// int64_t stop at kMax instead of wrapping.
TEST(TableIndex, OffsetsAreDecimal) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"0", 0},
        {"87", 87},
        {" 12\t", 12},
        {"+5", 5},
        {"-0", 0},
        {"-3", -1},
        {"9223372036854775807", kMax},
        {"99999999999999999999999", kMax},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt}, // full-width digit one
    };
    // Comparing optionals keeps "no number" apart from a real 0, so "" and "0" cannot pass for
    // each other.
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseTableOffset(text), value) << text;
}

} // namespace
} // namespace orv::table
