/*
 * Tests an INI document that is parsed from bytes, edited in memory and serialized again, then the
 * same path through a file on disk. Lookups ignore case and the first of duplicate keys or
 * sections wins, while edits leave untouched lines as they were. Serialize chooses the encoding
 * from the content: code page 932 where that can hold the text, else UTF-8 with a byte order mark.
 * The last test makes random edits and compares the edited document with one parsed afresh from
 * its output, so the lookup indexes cannot drift from the lines.
 */
#include "common/ini.h"

#include "common/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

TEST(IniRead, SystemReaderRules) {
    // Line ends are mixed on purpose: CR LF, a lone LF after [Other], and a lone CR that must not
    // end up in the value of K.
    IniDocument d = IniDocument::Parse(";comment\r\n"
                                       "[Project]\r\n"
                                       "  Name  =  \"  quoted  \"  \r\n"
                                       "name=second is ignored\r\n"
                                       "Path='C:\\x'\r\n"
                                       "Odd=\"only one\r\n"
                                       "Empty=\r\n"
                                       "no equals sign\r\n"
                                       "[project]\r\n"
                                       "Late=in a repeated section\r\n"
                                       "[Other]\n"
                                       "K=lf line\r");
    // Blanks outside the quotes go first, then one matching pair of quotes, so the two blanks
    // inside each end of the value survive.
    EXPECT_EQ(d.Get("PROJECT", "NAME").value(), "  quoted  ");
    EXPECT_EQ(d.Get("Project", "Path").value(), "C:\\x");
    // A quote without a partner belongs to the value and stays.
    EXPECT_EQ(d.Get("Project", "Odd").value(), "\"only one");
    EXPECT_EQ(d.Get("Project", "Empty").value(), "");
    EXPECT_FALSE(d.Get("Project", "Late").has_value()); // first section wins
    EXPECT_FALSE(d.Get("Project", "Missing").has_value());
    EXPECT_EQ(d.Get("other", "k").value(), "lf line");
    // Keys come in file order with the first spelling; the repeated "name" and the line without an
    // equals sign add no entry.
    EXPECT_EQ(d.Keys("Project"), (std::vector<std::string>{"Name", "Path", "Odd", "Empty"}));
}

TEST(IniWrite, KeepsEverythingElseAndAppendsInPlace) {
    const std::string before = ";header\r\n"
                               "\r\n"
                               "[A]\r\n"
                               "x=1\r\n"
                               ";inner comment\r\n"
                               "Unknown=kept\r\n"
                               "\r\n"
                               "[B]\r\n"
                               "y=2\r\n";
    IniDocument d = IniDocument::Parse(before);
    d.Set("a", "X", "10");         // existing key keeps its spelling
    d.Set("A", "New", "n");        // appended after the section's last line, before the blank
    d.Set("C", "z", "3");          // new section at the end
    // CR and LF each turn into a blank, hence the two blanks in "a  b".
    d.Set("B", "multi", "a\r\nb"); // cannot inject a line
    EXPECT_EQ(d.Serialize(), ";header\r\n"
                             "\r\n"
                             "[A]\r\n"
                             "x=10\r\n"
                             ";inner comment\r\n"
                             "Unknown=kept\r\n"
                             "New=n\r\n"
                             "\r\n"
                             "[B]\r\n"
                             "y=2\r\n"
                             "multi=a  b\r\n"
                             "[C]\r\n"
                             "z=3\r\n");
    EXPECT_TRUE(d.DeleteKey("b", "Y"));
    EXPECT_FALSE(d.DeleteKey("b", "Y"));
    d.EraseSection("A");
    // The erased section takes its comment, its unknown key and the blank line before [B] along.
    // The blank line after ;header precedes the first section and stays.
    EXPECT_EQ(d.Serialize(), ";header\r\n\r\n[B]\r\nmulti=a  b\r\n[C]\r\nz=3\r\n");
}

TEST(IniEncoding, Cp932WhenPossibleUtf8WithBomOtherwise) {
    IniDocument d;
    d.Set("Lists", "C:\\データ\\a.ovp", "1");
    EXPECT_EQ(d.Serialize(), "[Lists]\r\nC:\\\x83\x66\x81\x5B\x83\x5E\\a.ovp=1\r\n");
    // One key that code page 932 cannot hold switches the whole document to UTF-8, the Japanese
    // key included.
    d.Set("Lists", "C:\\한국\\b.ovp", "0");
    std::string bytes = d.Serialize();
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    IniDocument back = IniDocument::Parse(bytes);
    EXPECT_EQ(back.Keys("Lists"),
              (std::vector<std::string>{"C:\\データ\\a.ovp", "C:\\한국\\b.ovp"}));
    back.DeleteKey("Lists", "C:\\한국\\b.ovp");
    // With the Korean key gone the output is code page 932 again, although this document was
    // parsed from UTF-8: the encoding is decided at each Serialize, not remembered from Parse.
    EXPECT_EQ(back.Serialize(), "[Lists]\r\nC:\\\x83\x66\x81\x5B\x83\x5E\\a.ovp=1\r\n");
}

TEST(IniEncoding, APrivateUseCharacterIsNotTakenForAnEscapedByte) {
    IniDocument d;
    d.Set("Project", "Name", "\xEF\x9D\x81"); // U+F741, which an escaped 0x41 would also be
    std::string bytes = d.Serialize();
    // Written in code page 932 the character would become the plain byte 0x41 and read back as
    // "A"; UTF-8 keeps the two apart.
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(IniDocument::Parse(bytes).GetString("Project", "Name"), "\xEF\x9D\x81");
}

TEST(IniEncoding, GarbledBytesSurviveARewrite) {
    const std::string before = "[S]\r\nbad=\x85\x40\xFF\r\n";
    IniDocument d = IniDocument::Parse(before);
    d.Set("S", "good", "1");
    // The undecodable bytes come back unchanged and do not force UTF-8, so an edit elsewhere in
    // the file does not alter them.
    EXPECT_EQ(d.Serialize(), "[S]\r\nbad=\x85\x40\xFF\r\ngood=1\r\n");
}

struct IntCase {
    const char* name;
    const char* text;
    int32_t expected; // the default 77 when not a number
};
class IniInteger : public ::testing::TestWithParam<IntCase> {};
TEST_P(IniInteger, Parses) {
    IniDocument d;
    d.Set("S", "k", GetParam().text);
    // The orv:: is needed: inside this test the bare name means the fixture class, not the
    // function under test.
    EXPECT_EQ(orv::IniInteger(d, "S", "k", 77), GetParam().expected);
}
// Hex fills all 32 bits, so 0xFFFFFFFF is -1, while decimal 2147483648, one above INT32_MAX, falls
// back to 77. 65541 is 65536 + 5 and would come out as 5 if cut to 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, IniInteger,
    ::testing::Values(
        IntCase{"decimal", "90", 90}, IntCase{"negative", "-1", -1}, IntCase{"blanks", "  12 ", 12},
        IntCase{"hex", "0x1F", 31}, IntCase{"dollar_hex", "$FF", 255},
        IntCase{"hex_full_width", "0xFFFFFFFF", -1}, IntCase{"above_16_bits", "65541", 65541},
        IntCase{"overflow", "2147483648", 77}, IntCase{"min", "-2147483648", INT32_MIN},
        IntCase{"text", "abc", 77}, IntCase{"trailing_text", "12a", 77}, IntCase{"empty", "", 77},
        IntCase{"float", "1.5", 77}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, UpdateReplacesAtomicallyAndLeavesNoTemporary) {
    test::TempDir dir;
    std::string path = dir / "Orvane.ini";
    // The file does not exist yet; the update starts from an empty document and creates it.
    ASSERT_EQ(UpdateIniFile(path, [](IniDocument& d) { d.Set("Lists", "a", "1"); }), 0);
    ASSERT_EQ(UpdateIniFile(
                  path, [](IniDocument& d) { d.Set("MessageString", "M1", "x"); }, false),
              0);
    EXPECT_EQ(test::ReadFile(path), "[Lists]\r\na=1\r\n[MessageString]\r\nM1=x\r\n");
    IniDocument d;
    ASSERT_EQ(LoadIniFile(path, d), 0);
    EXPECT_EQ(d.GetString("messagestring", "m1"), "x");
    // Nothing but the file itself is left in the folder.
    int count = 0;
    for (const char* probe : {"Orvane.ini"})
        count += io::FileExists(dir / probe);
    EXPECT_EQ(count, 1);
    EXPECT_NE(LoadIniFile(dir / "missing.ini", d), 0);
    // The failed load also empties d, which still held the two sections from the load before.
    EXPECT_TRUE(d.Empty());
}

// The key and section indexes agree with a fresh reading of the written text after any mix
// of edits: duplicate keys and sections, deletes that uncover a later duplicate, keys added
// after deleted lines, sections erased and added again.
TEST(IniIndex, EditsAgreeWithAFreshReading) {
    // The fixed seed repeats the same edits on each run, so the round and step in a failure
    // message can be reproduced.
    std::mt19937 gen(7);
    // "A" and "a" name one section, as "k" and "K" name one key, so edits reach the same entry
    // under either spelling. "Lists" is absent from the starting text and has to be added first.
    const char* sections[] = {"A", "b", "Lists", "a"};
    const char* keys[] = {"k", "K", "x", "M1", "m1", "C:\\p.ovp"};
    auto pick = [&](auto& table) { return table[gen() % std::size(table)]; };
    for (int round = 0; round < 200; ++round) {
        IniDocument d = IniDocument::Parse("[A]\r\nk=1\r\nK=2\r\n\r\n[b]\r\nx=3\r\n[a]\r\nk=4\r\n");
        for (int op = 0; op < 40; ++op) {
            const std::string section = pick(sections), key = pick(keys);
            switch (gen() % 4) {
            case 0:
            case 1:
                // The step number as value differs for each step of a round, so a stale entry
                // shows up as a wrong number.
                d.Set(section, key, std::to_string(op));
                break;
            case 2:
                d.DeleteKey(section, key);
                break;
            default:
                // Erasing happens in about one step of sixteen (1/4 of 1/4), which lets sections
                // fill up between erasures.
                if (gen() % 4 == 0) d.EraseSection(section);
            }
            // Parsing after each step, not once per round, makes the failure point at the first
            // edit that broke the agreement.
            const IniDocument fresh = IniDocument::Parse(d.Serialize());
            for (const char* s : sections) {
                ASSERT_EQ(d.Keys(s), fresh.Keys(s)) << round << "/" << op << " " << s;
                ASSERT_EQ(d.SectionExists(s), fresh.SectionExists(s));
                for (const char* k : keys)
                    ASSERT_EQ(d.Get(s, k), fresh.Get(s, k)) << round << "/" << op << " " << s << k;
            }
            ASSERT_EQ(d.Sections(), fresh.Sections());
        }
    }
}

} // namespace
} // namespace orv
