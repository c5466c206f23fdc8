#include "common/text.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct Cp932Case {
    const char* name;
    std::string utf8;
    std::string cp932;
};

class Cp932RoundTrip : public ::testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932RoundTrip, EncodesAndDecodes) {
    const auto& c = GetParam();
    auto enc = Utf8ToCp932(c.utf8);
    ASSERT_TRUE(enc.has_value());
    EXPECT_EQ(*enc, c.cp932);
    std::string dec;
    EXPECT_TRUE(Cp932ToUtf8(c.cp932, dec));
    EXPECT_EQ(dec, c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, Cp932RoundTrip,
                         ::testing::Values(Cp932Case{"ascii", "C:\\Backup\\a.txt",
                                                     "C:\\Backup\\a.txt"},
                                           Cp932Case{"kanji", "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
                                           // 表 and ソ end in 0x5C, the delimiter byte.
                                           Cp932Case{"trail5C", "表ソ\\", "\x95\x5C\x83\x5C\\"},
                                           Cp932Case{"halfwidth", "ﾃｽﾄ", "\xC3\xBD\xC4"},
                                           Cp932Case{"wave_dash", "～－", "\x81\x60\x81\x7C"},
                                           Cp932Case{"nec_row13", "①", "\x87\x40"},
                                           Cp932Case{"ibm_ext", "ⅰ", "\xFA\x40"},
                                           Cp932Case{"user_defined", "\xEE\x80\x80", "\xF0\x40"},
                                           Cp932Case{"yen_is_backslash", "\\", "\x5C"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges of both lead-byte ranges (0x81-0x9F, 0xE0-0xFC) and the bytes just outside them,
// each followed by a byte that would be a trail byte: outside, it stays a character of its own.
struct LeadEdgeCase {
    const char* name;
    std::string cp932;
    bool valid;
    std::string utf8;
};

TEST(Cp932, LeadByteRangesEndWhereTheyShould) {
    const LeadEdgeCase cases[] = {
        {"below_first_80", "\x80\x41", true,
         "\xC2\x80"
         "A"},
        {"first_81", "\x81\x40\x81\x41", true, "　、"},
        {"last_of_first_9F", "\x9F\x45\x9F\x47\x9F\x4E", true, "檸檬櫻"},
        {"above_first_A0", "\xA0\x41", false,
         "\xEF\xBF\xBD"
         "A"},
        {"below_second_DF", "\xDF\x41", true, "ﾟA"},
        {"second_E0", "\xE0\x40", true, "漾"},
        {"last_of_second_FC", "\xFC\x4B", true, "黑"},
        {"above_second_FD", "\xFD\x41", false,
         "\xEF\xBF\xBD"
         "A"},
    };
    for (const LeadEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lead = static_cast<unsigned char>(c.cp932[0]);
        EXPECT_EQ(IsCp932LeadByte(lead),
                  (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC));
        std::string dec;
        EXPECT_EQ(Cp932ToUtf8(c.cp932, dec), c.valid);
        EXPECT_EQ(dec, c.utf8);
        if (c.valid) {
            EXPECT_EQ(Utf8ToCp932(c.utf8), std::optional<std::string>(c.cp932));
        }
    }
}

TEST(Cp932, RefusesCharactersWithoutAForm) {
    for (const char* s : {"é", "한국", "😀", "a\xE2\x82\xAC" /* € */, "\xC2\xA5" /* ¥ */}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(Utf8ToCp932(s).has_value());
        EXPECT_FALSE(CanEncodeCp932(s));
    }
}

TEST(Cp932, ReportsUndefinedAndCutBytes) {
    std::string out;
    EXPECT_FALSE(Cp932ToUtf8("ab\x93", out)); // lead byte cut off
    EXPECT_EQ(out, "ab\xEF\xBF\xBD");
    EXPECT_FALSE(Cp932ToUtf8("\x85\x40", out)); // unassigned row
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FALSE(Cp932ToUtf8("\xA0", out));
}

TEST(Cp932, EscapedDecodingKeepsEveryInvalidByte) {
    // 0x8540 and 0xEEEE are unassigned, 0xFF is no character, 0x93 is a cut-off lead byte; they
    // come back as they were. 0xEEFA is the second form of U+FFE4 and comes back as the
    // preferred 0xFA55, which must not pair with the unassigned 0xEE before it.
    const std::string garbled = "key=\x85\x40\xFF\xEE\xEE\xEE\xFA\x93";
    const std::string expected = "key=\x85\x40\xFF\xEE\xEE\xFA\x55\x93";
    auto back = Utf8ToCp932Escaped(Cp932ToUtf8Escaped(garbled));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(Utf8ToCp932Escaped(Cp932ToUtf8Escaped(expected)).value(), expected);
}

TEST(Utf, SurrogatePairsAndMalformedInput) {
    EXPECT_EQ(Utf8ToUtf16("😀"), std::u16string(u"\xD83D\xDE00"));
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "😀");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD"); // lone high half
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\xFFFD\xFFFD"));  // overlong
    EXPECT_EQ(Utf8ToUtf16("\xE6\x97"), std::u16string(u"\xFFFD\xFFFD"));  // truncated
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                            // encoded surrogate
    EXPECT_TRUE(IsValidUtf8("日本語😀"));
}

TEST(GroupThousands, CommasEveryThreeDigitsFromTheRight) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(GroupThousands(n), text);
}

} // namespace
} // namespace orv
