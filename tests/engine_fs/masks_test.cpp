// Mask texts, wildcard matching on long names, and the names of engine temporaries.
#include "common/datetime.h"
#include "common/text.h"
#include "engine/fs/file_mask.h"
#include "engine/fs/file_ops.h"
#include "engine/fs/search_file.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Checks the text rules behind folder searches with pure string calls; no disk is touched. One
// parameterised suite splits a mask text into its masks, a second matches names against masks, and
// plain tests cover the forms of FileMask, the names of temporaries and one stamp constant. The
// two suites share a shape: a case struct feeds a TEST_P body through a table. The last temporary
// check ties the groups together by matching a generated name through a mask.
struct SplitCase {
    const char* name;
    const char* text;
    bool ok;
    std::vector<std::string> masks;
};
class SplitMasks : public ::testing::TestWithParam<SplitCase> {};
// Each blank ends one mask, so n blanks give n + 1 masks: "a  b" has two blanks and gives "a", ""
// and "b". The empty text is the exception: it returns false and adds nothing, where a lone blank
// gives two empty masks.
TEST_P(SplitMasks, SplitsAtEachBlank) {
    const auto& c = GetParam();
    std::vector<std::string> list;
    EXPECT_EQ(TQSearchFile::SplitMasks(c.text, list), c.ok);
    EXPECT_EQ(list, c.masks);
}
INSTANTIATE_TEST_SUITE_P(
    Table, SplitMasks,
    ::testing::Values(SplitCase{"empty", "", false, {}}, SplitCase{"one", "*.txt", true, {"*.txt"}},
                      SplitCase{"two", "*.txt *.log", true, {"*.txt", "*.log"}},
                      SplitCase{"double_blank", "a  b", true, {"a", "", "b"}},
                      SplitCase{"trailing_blank", "a ", true, {"a", ""}},
                      SplitCase{"leading_blank", " a", true, {"", "a"}},
                      SplitCase{"only_blank", " ", true, {"", ""}},
                      // Only the blank separates: a tab or an ideographic space is part of a mask.
                      SplitCase{"tab_and_wide_space",
                                "a\tb\xE3\x80\x80"
                                "c",
                                true,
                                {"a\tb\xE3\x80\x80"
                                 "c"}},
                      SplitCase{"japanese", "報告*.doc 表*.xls", true, {"報告*.doc", "表*.xls"}}),
    [](const auto& info) { return std::string(info.param.name); });

// SplitMasks adds behind what the list already holds, so a caller that reuses a list must clear it
// first.
TEST(SplitMasksList, Appends) {
    std::vector<std::string> list{"kept"};
    EXPECT_TRUE(TQSearchFile::SplitMasks("x y", list));
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "x", "y"}));
}

struct MaskCase {
    const char* mask;
    const char* name;
    bool matches;
};
class MaskMatching : public ::testing::TestWithParam<MaskCase> {};
// MatchesMask takes the name first and the mask second, the reverse of the field order in
// MaskCase. Both are strings, so a swap would still compile.
TEST_P(MaskMatching, FollowsTheWindowsRules) {
    const auto& c = GetParam();
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.mask << " vs " << c.name;
}
// For "*.t*" against "x.b.tar" the first star has to run past the first dot and take "x.b";
// stopping there would leave ".b", which does not fit ".t". The "sub\\*.txt" case shows that a
// folder part in the mask does not keep a bare name from matching.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskMatching,
    ::testing::Values(
        MaskCase{"*", "anything.at.all", true}, MaskCase{"*.*", "nodot", true},
        MaskCase{"*.*", ".profile", true}, MaskCase{"*.txt", "a.txt", true},
        MaskCase{"*.txt", "A.TXT", true}, MaskCase{"*.txt", "a.b.txt", true},
        MaskCase{"*.txt", ".txt", true}, MaskCase{"*.txt", "a.txt.bak", false},
        MaskCase{"*.txt", "a.txtx", false}, MaskCase{"*.txt", "txt", false},
        // Long names only: no match through an 8.3 form.
        MaskCase{"*.htm", "page.html", false}, MaskCase{"*.htm", "page.htm", true},
        MaskCase{"progra~1", "Program Files", false},
        // "*." is "no extension".
        MaskCase{"*.", "README", true}, MaskCase{"*.", "a.txt", false},
        // "?" is one character, or none before a dot or at the end.
        MaskCase{"a?.txt", "ab.txt", true}, MaskCase{"a?.txt", "a.txt", true},
        MaskCase{"a?.txt", "abc.txt", false}, MaskCase{"file?", "file", true},
        MaskCase{"file?", "file1", true}, MaskCase{"file?", "file12", false},
        MaskCase{"???", "ab", true}, MaskCase{"???", "a.b", false}, MaskCase{"a?b", "a.b", false},
        // "name.*" also matches the bare name.
        MaskCase{"a.*", "a", true}, MaskCase{"a.*", "a.b.c", true}, MaskCase{"a.*", "ab", false},
        // The star before a dot may stop at any dot but cannot take the last one.
        MaskCase{"*.t*", "a.txt", true}, MaskCase{"*.t*", "tfile", false},
        MaskCase{"*.b*", "a.b.c", true}, MaskCase{"*.t*", "x.b.tar", true},
        MaskCase{"*a*", "banana", true}, MaskCase{"*a*", "berry", false},
        MaskCase{"b*y", "berry", true}, MaskCase{"b*y", "berry.txt", false},
        MaskCase{"readme.txt", "README.TXT", true}, MaskCase{"readme.txt", "readme.txt2", false},
        MaskCase{"*.ＴＸＴ", "メモ.ｔｘｔ", true}, MaskCase{"*.txt", "emoji😀.txt", true},
        // "?" is one UTF-16 unit, as the system counts.
        MaskCase{"?", "😀", false}, MaskCase{"??", "😀", true},
        MaskCase{"한국어.*", "한국어.txt", true}, MaskCase{"sub\\*.txt", "a.txt", true},
        MaskCase{"", "a", false}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores and must be unique, which masks
        // such as "*.*" cannot give. The index serves instead, so a case inserted in the middle
        // renumbers those after it.
        std::string n = std::to_string(info.index);
        return n;
    });

// MatchesAll goes by how the mask is written, so false does not mean that some name is refused.
TEST(FileMaskForms, AllMatchingMasks) {
    EXPECT_TRUE(FileMask(u"*").MatchesAll());
    EXPECT_TRUE(FileMask(u"*.*").MatchesAll());
    EXPECT_FALSE(FileMask(u"*.txt").MatchesAll());
    EXPECT_FALSE(FileMask(u"**").MatchesAll()); // matches all, but is not taken for it
    EXPECT_TRUE(FileMask(u"**").Matches(u"x.y"));
    EXPECT_TRUE(FileMask(u"").empty());
    EXPECT_FALSE(FileMask(u"*").empty());
}

TEST(Temporaries, OnlyTheGeneratedFormIsATemporary) {
    EXPECT_EQ(TemporaryName(0x1a2b, 7), "~1a2b-7.~orvtmp");
    EXPECT_EQ(TemporaryName(0xffffffffu, 0xffffffffu), "~ffffffff-ffffffff.~orvtmp");
    EXPECT_EQ(TemporaryOwner(TemporaryName(12, 34)), 12u);
    EXPECT_EQ(TemporaryName(0x1a2b, 0x5e7, 7), "~1a2b-5e7-7.~orvtmp");
    EXPECT_EQ(TemporaryName(1, 0, 2), "~1-0-2.~orvtmp");
    EXPECT_EQ(TemporaryOwner(TemporaryName(12, 99, 34)), 12u);
    EXPECT_EQ(TemporaryTagOf(TemporaryName(12, 99, 34))->started, 99u);
    EXPECT_FALSE(TemporaryTagOf(TemporaryName(12, 34))->started.has_value());
    struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"~1-2.~orvtmp", true},        {"C:\\d\\~1a-ff.~orvtmp", true},
        {"report.doc.~orvtmp", false}, {"X.~ORVTMP", false},
        {"~1A-2.~orvtmp", false},      {"~01-2.~orvtmp", false},
        {"~1-2.~ORVTMP", false},       {"~-2.~orvtmp", false},
        {"~1-.~orvtmp", false},        {"~123456789-1.~orvtmp", false},
        {".~orvtmp", false},           {"~1-2.~orvtmp.txt", false},
        {"~1-2~orvtmp", false},        {"", false},
        {"~1-2-3.~orvtmp", true},      {"~1-0-3.~orvtmp", true},
        {"~1-00-3.~orvtmp", false},    {"~1-2-3-4.~orvtmp", false},
        {"~1--3.~orvtmp", false},      {"~1-2-.~orvtmp", false},
        {"~1-123456789-3.~orvtmp", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTemporaryName(std::string_view(c.name)), c.temporary) << c.name;
        EXPECT_EQ(IsTemporaryName(std::u16string_view(Utf8ToUtf16(c.name))), c.temporary) << c.name;
    }
    // The form "*" + suffix, as the engine looks for them, catches every name made.
    EXPECT_TRUE(MatchesMask(TemporaryName(5, 6), "*" + std::string(kTemporarySuffix)));
    EXPECT_TRUE(MatchesMask(TemporaryName(5, 7, 6), "*" + std::string(kTemporarySuffix)));
}

TEST(Stamps, Stamp1980IsTheDosFormOfItsDate) {
    CivilTime t;
    t.year = 1980, t.month = 1, t.day = 1;
    // The year counts from 1980 in the top seven bits, then month and day: the date word is 0x0021
    // and the stamp 0x00210000. No time is set, so this relies on CivilTime starting at midnight.
    EXPECT_EQ(static_cast<uint32_t>(kStamp1980), PackDosStamp(t));
}

} // namespace
} // namespace orv
