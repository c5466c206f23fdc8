#include "common/compare.h"
#include "common/paths.h"

#include "common/text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace orv {
namespace {

TEST(CompareNoCase, FileNameSemantics) {
    EXPECT_EQ(CompareNoCase("C:\\Data\\File.TXT", "c:\\data\\file.txt"), 0);
    EXPECT_EQ(CompareNoCase("ＡＢＣ", "ａｂｃ"), 0); // full-width letters fold
    EXPECT_EQ(CompareNoCase("Éte", "éTE"), 0);
    EXPECT_NE(CompareNoCase("ア", "ｱ"), 0); // no width or kana folding
    EXPECT_LT(CompareNoCase("a", "ab"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    // Ordinal after folding: "_" (0x5F) sorts after the letters, "\" (0x5C) after "Z" too.
    EXPECT_GT(CompareNoCase("a_", "aZ"), 0);
    // Supplementary characters compare by their UTF-16 units, above the BMP's U+E000..
    EXPECT_LT(CompareNoCase("😀", "\xEF\xBC\xA1"), 0);
}

// Names that are one file name on Windows, and names that are not, across scripts.
TEST(CompareNoCase, NamesOfOneFileAcrossScripts) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Report.TXT", "report.txt", true},
        {"ＡＢＣ", "ａｂｃ", true},
        {"Москва.doc", "МОСКВА.DOC", true}, // Cyrillic
        {"ёлка", "ЁЛКА", true},             // U+0451 / U+0401, outside the basic block
        {"ђак", "ЂАК", true},               // U+0452 / U+0402
        {"ѣ", "Ѣ", true},                   // U+0463 / U+0462, historic letters
        {"αβγδ", "ΑΒΓΔ", true},             // Greek
        {"ωμέγα", "ΩΜΈΓΑ", true},           // with tonos: U+03AD / U+0388
        {"ά", "Ά", true},                   // U+03AC / U+0386
        {"Москва", "Mockba", false},        // look-alikes are other letters
        {"α", "a", false},
        {"ア", "ｱ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNoCase(c.a, c.b) == 0, c.same) << c.a << " / " << c.b;
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
}

// The fast paths (equal bytes skipped, ASCII folded in place) must order exactly as folding
// every UTF-16 unit does.
TEST(CompareNoCase, AgreesWithFoldingEveryUtf16Unit) {
    auto reference = [](const std::string& a, const std::string& b) {
        std::u16string x = Utf8ToUtf16(a), y = Utf8ToUtf16(b);
        for (auto& c : x)
            c = UpcaseChar(c);
        for (auto& c : y)
            c = UpcaseChar(c);
        return x < y ? -1 : x > y ? 1 : 0;
    };
    const char* pieces[] = {"a", "A", "z", "_", "\\", "é", "É", "日", "本", "付", "ｱ", "😀", "ß"};
    std::mt19937 gen(7);
    for (int i = 0; i < 20000; ++i) {
        std::string a, b;
        int shared = gen() % 4;
        for (int k = 0; k < shared; ++k)
            a += pieces[gen() % std::size(pieces)];
        b = a;
        for (int k = gen() % 4; k > 0; --k)
            a += pieces[gen() % std::size(pieces)];
        for (int k = gen() % 4; k > 0; --k)
            b += pieces[gen() % std::size(pieces)];
        ASSERT_EQ(CompareNoCase(a, b), reference(a, b)) << a << " / " << b;
    }
}

TEST(CompareNoCase, SortedFolderComesBeforeItsEntries) {
    std::vector<std::string> v = {"D:\\x\\sub\\f", "D:\\x\\sub-2\\", "D:\\x\\SUB\\", "D:\\x\\a"};
    std::sort(v.begin(), v.end(), NoCaseLess{});
    EXPECT_EQ(v, (std::vector<std::string>{"D:\\x\\a", "D:\\x\\sub-2\\", "D:\\x\\SUB\\",
                                           "D:\\x\\sub\\f"}));
}

struct DelimCase {
    const char* name;
    const char* path;
    bool include;
    const char* expected;
};
class TrailingDelimiter : public ::testing::TestWithParam<DelimCase> {};
TEST_P(TrailingDelimiter, AddsOrRemovesOne) {
    const auto& c = GetParam();
    EXPECT_EQ(AdjustTrailingDelimiter(c.path, c.include), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, TrailingDelimiter,
    ::testing::Values(DelimCase{"add", "C:\\a", true, "C:\\a\\"},
                      DelimCase{"keep", "C:\\a\\", true, "C:\\a\\"},
                      DelimCase{"remove", "C:\\a\\", false, "C:\\a"},
                      DelimCase{"remove_only_one", "C:\\a\\\\", false, "C:\\a\\"},
                      DelimCase{"nothing_to_remove", "C:\\a", false, "C:\\a"},
                      DelimCase{"empty_include", "", true, "\\"},
                      DelimCase{"empty_exclude", "", false, ""},
                      // 表 ends in byte 0x5C in code page 932; it is not a delimiter.
                      DelimCase{"double_byte_add", "C:\\表", true, "C:\\表\\"},
                      DelimCase{"double_byte_keep", "C:\\表", false, "C:\\表"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, Parts) {
    EXPECT_EQ(ExtractFilePath("C:\\a\\b.txt"), "C:\\a\\");
    EXPECT_EQ(ExtractFileName("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(ExtractFileName("C:b.txt"), "b.txt");
    EXPECT_EQ(ExtractFileExt("C:\\a.d\\b"), "");
    EXPECT_EQ(ChangeFileExt("C:\\p\\demo.ovp", ".upd"), "C:\\p\\demo.upd");
    EXPECT_EQ(ChangeFileExt("C:\\p.x\\demo", ".tbl"), "C:\\p.x\\demo.tbl");
    EXPECT_EQ(RelativePath("C:\\Src\\", "c:\\src\\sub\\f.txt"), "sub\\f.txt");
    EXPECT_EQ(RelativePath("C:\\Src\\", "D:\\other"), "D:\\other");
}

// Names of one file give one identity; names of different files do not.
TEST(Paths, IdentityOfOneFileUnderSeveralNames) {
    const char* same[] = {"C:\\Data\\p.ovp",        "c:\\data\\P.OVP",
                          "C:/Data/p.ovp",          "C:\\Data\\src\\..\\p.ovp",
                          "C:\\Data\\.\\p.ovp",     "C:\\\\Data\\\\p.ovp",
                          "\\\\?\\C:\\Data\\p.ovp", "C:\\Data\\p.ovp.",
                          "C:\\Data\\p.ovp ",       "C:\\Data\\x\\y\\..\\..\\p.ovp"};
    for (const char* name : same)
        EXPECT_EQ(PathIdentity(name), PathIdentity(same[0])) << name;
    const char* other[] = {"C:\\Data\\q.ovp", "D:\\Data\\p.ovp", "C:\\p.ovp",
                           "C:\\Data\\src\\p.ovp", "\\\\server\\share\\Data\\p.ovp"};
    for (const char* name : other)
        EXPECT_NE(PathIdentity(name), PathIdentity(same[0])) << name;
    // ".." stops at the root, also of a network share.
    EXPECT_EQ(PathIdentity("C:\\..\\..\\p.ovp"), PathIdentity("C:\\p.ovp"));
    EXPECT_EQ(PathIdentity("\\\\srv\\share\\..\\p.ovp"), PathIdentity("//srv/share/p.ovp"));
    EXPECT_EQ(PathIdentity("\\\\?\\UNC\\srv\\share\\p.ovp"), PathIdentity("\\\\srv\\share\\p.ovp"));
}

} // namespace
} // namespace orv
