// The update list: the hand-written files read and written byte for byte, the one order and
// no duplicates whatever the order of adding, the lines of one item taken out together.
#include "engine/table/update_list.h"

#include "common/compare.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using Lines = std::vector<std::string>;

// The fixtures' lines in the order the files hold them.
const Lines kUpdate = {
    "C:\\Src\\=C:\\Src\\a.txt",
    "c:\\src\\=c:\\src\\B.txt",
    "C:\\Src\\=C:\\Src\\表.xls",
    "C:\\Src\\=C:\\Src\\資料\\報告.doc",
    "C:\\Src\\sub\\=C:\\Src\\sub\\ｿﾌﾄ.exe",
    "D:\\メモ.txt=D:\\メモ.txt",
};
// The emoji comes before the full-width z, which fits an order by UTF-16 code units: its first
// surrogate is 0xD83D, below 0xFF5A, although its code point U+1F600 is higher.
const Lines kUpdateUtf8 = {
    "C:\\Src\\=C:\\Src\\写真.jpg",
    "C:\\Src\\=C:\\Src\\한.txt",
    "C:\\Src\\=C:\\Src\\😀.txt",
    "C:\\Src\\=C:\\Src\\ｚ.txt",
};

// Gives the raw bytes of a data file, so that byte order mark, encoding and line ends are part of
// the comparison.
std::string Fixture(const std::string& name) {
    return ReadFile(SourcePath("tests/engine_table/data/" + name));
}

// Copies the lines into a plain vector, which compares with == and stays unchanged when the list
// is edited later.
Lines LinesOf(const UpdateList& list) { return {list.lines().begin(), list.lines().end()}; }

TEST(UpdateList, HandWrittenFilesRoundTripByteForByte) {
    const std::pair<const char*, Lines> cases[] = {{"update.upd", kUpdate},
                                                   {"update_utf8.upd", kUpdateUtf8}};
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        UpdateList list;
        ASSERT_EQ(list.Load(SourcePath(std::string("tests/engine_table/data/") + name)), 0);
        // A return of 0 from Load does not prove that the file was there, since a missing file
        // loads as an empty list. This comparison is what catches a fixture that was not found.
        EXPECT_EQ(LinesOf(list), lines);
        ASSERT_EQ(list.Save(dir / "p.upd"), 0);
        EXPECT_EQ(ReadFile(dir / "p.upd"), Fixture(name));

        // Any order of adding gives the same file.
        for (int turn = 0; turn < 3; ++turn) {
            // Turn 0 adds in file order, turn 1 backwards, and turn 2 starts at the third line, so
            // six lines go in as 3, 4, 5, 6, 1, 2.
            Lines order = lines;
            if (turn == 1) std::reverse(order.begin(), order.end());
            if (turn == 2) std::rotate(order.begin(), order.begin() + 2, order.end());
            UpdateList built;
            for (const std::string& l : order) EXPECT_TRUE(built.Add(l));
            ASSERT_EQ(built.Save(dir / "q.upd"), 0);
            EXPECT_EQ(ReadFile(dir / "q.upd"), Fixture(name)) << "turn " << turn;
        }
    }
}

TEST(UpdateList, OneLinePerTextWithoutRegardToCase) {
    TempDir dir;
    UpdateList list;
    EXPECT_TRUE(list.Add("C:\\Src\\=C:\\Src\\a.txt"));
    // Add returns false for a line that differs only in case from one already held, and the first
    // spelling stays, as the saved bytes below show.
    EXPECT_FALSE(list.Add("c:\\SRC\\=c:\\src\\A.TXT"));
    // The two-part form joins address and file with "=", so the next line, given as one text, is
    // already a duplicate.
    EXPECT_TRUE(list.Add("C:\\Src\\", "C:\\Src\\b.txt"));
    EXPECT_FALSE(list.Add("C:\\Src\\=C:\\Src\\b.txt"));
    // An empty line or one holding CR or LF is refused, because it could not be read back as one
    // line: "a=b\r\nc=d" would return as two.
    for (const char* bad : {"", "a=b\r\nc=d", "a=b\n", "\ra=b"}) EXPECT_FALSE(list.Add(bad)) << bad;
    ASSERT_EQ(list.Save(dir / "p.upd"), 0);
    EXPECT_EQ(ReadFile(dir / "p.upd"), "C:\\Src\\=C:\\Src\\a.txt\r\nC:\\Src\\=C:\\Src\\b.txt\r\n");

    // Reading puts a file in the same form: sorted, once, CR LF.
    WriteFile(dir / "q.upd", "b=2\nA=1\r\nB=2\r\n\r\na=1\rC=3");
    // Load replaces what the list held, so the two earlier lines are gone. Of "b=2", "A=1", "B=2",
    // "a=1" and "C=3" the third and fourth repeat earlier ones in other case and are dropped.
    ASSERT_EQ(list.Load(dir / "q.upd"), 0);
    EXPECT_EQ(LinesOf(list), (Lines{"A=1", "b=2", "C=3"}));
    // Tidying up during Load does not count as a change, even though saving now would write
    // different bytes.
    EXPECT_FALSE(list.Modified());
    EXPECT_TRUE(list.Erase("a=1"));
    EXPECT_FALSE(list.Erase("a=1"));
    EXPECT_TRUE(list.Modified());
    ASSERT_EQ(list.Save(dir / "q.upd"), 0);
    EXPECT_EQ(ReadFile(dir / "q.upd"), "b=2\r\nC=3\r\n");
}

TEST(UpdateList, EmptyAndMissingFiles) {
    TempDir dir;
    UpdateList list;
    list.Add("x=y");
    // A missing file is not an error: Load returns 0 and still empties the list, dropping the
    // "x=y" added before.
    EXPECT_EQ(list.Load(dir / "none.upd"), 0);
    EXPECT_TRUE(list.empty());
    list.Add("x=y");
    list.Clear();
    ASSERT_EQ(list.Save(dir / "p.upd"), 0);
    EXPECT_EQ(ReadFile(dir / "p.upd"), "");
    EXPECT_EQ(list.Load(dir / "p.upd"), 0);
    EXPECT_TRUE(list.empty());
}

TEST(UpdateList, TextWithoutCodePage932FormTurnsTheFileToUtf8) {
    const std::string cases[] = {
        "C:\\Src\\=C:\\Src\\😀.txt",
        "C:\\Src\\=C:\\Src\\한국어.txt",
        "C:\\Src\\=C:\\Src\\\uF741.txt", // private use: must not be written as "A"
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        TempDir dir;
        UpdateList list;
        // This line has a code page 932 form, so only the second line can force the switch, and it
        // switches the whole file.
        list.Add("C:\\Src\\=C:\\Src\\日本.txt");
        list.Add(line);
        ASSERT_EQ(list.Save(dir / "p.upd"), 0);
        EXPECT_EQ(ReadFile(dir / "p.upd").substr(0, 3), "\xEF\xBB\xBF");
        UpdateList back;
        ASSERT_EQ(back.Load(dir / "p.upd"), 0);
        EXPECT_EQ(LinesOf(back), LinesOf(list));
    }
}

// The address ends at the first "=", so a file name may contain one: "C:\Src\=C:\a=b.txt" gives
// "C:\Src\" and "C:\a=b.txt". Either side may be empty, but a line with no "=" gives nullopt.
TEST(UpdateList, SplitsAtTheFirstEquals) {
    using Parts = std::optional<std::pair<std::string, std::string>>;
    const std::pair<const char*, Parts> cases[] = {
        {"C:\\Src\\=C:\\Src\\a.txt", Parts{{"C:\\Src\\", "C:\\Src\\a.txt"}}},
        {"C:\\Src\\=C:\\a=b.txt", Parts{{"C:\\Src\\", "C:\\a=b.txt"}}},
        {"=C:\\a.txt", Parts{{"", "C:\\a.txt"}}},
        {"C:\\Src\\=", Parts{{"C:\\Src\\", ""}}},
        {"no equals", std::nullopt},
    };
    for (const auto& [line, parts] : cases) EXPECT_EQ(SplitUpdateLine(line), parts) << line;
    EXPECT_EQ(MakeUpdateLine("C:\\Src\\", "C:\\Src\\a.txt"), "C:\\Src\\=C:\\Src\\a.txt");
}

TEST(UpdateList, TakesTheFilesOfOneItem) {
    UpdateList list;
    // The neighbours are near misses for "C:\Src\": a subfolder, a longer name, the same name
    // without the final backslash, and a shorter name. Only an address equal as a whole, apart
    // from case, may match.
    for (const char* l : {"C:\\Src\\=C:\\Src\\b.txt", "c:\\src\\=c:\\src\\A.txt",
                          "C:\\Src\\sub\\=C:\\Src\\sub\\c.txt", "C:\\Src2\\=C:\\Src2\\d.txt",
                          "C:\\Src=C:\\Src", "C:\\Sr\\=C:\\Sr\\e.txt", "C:\\Src\\=C:\\Src\\ü.txt"})
        list.Add(l);
    // The result holds just the file parts, in list order and in their stored spelling. The lines
    // leave the list in the same call, so asking again yields nothing.
    EXPECT_EQ(list.TakeFilesOf("C:\\SRC\\"),
              (Lines{"c:\\src\\A.txt", "C:\\Src\\b.txt", "C:\\Src\\ü.txt"}));
    EXPECT_EQ(list.TakeFilesOf("C:\\Src\\"), Lines{});
    // "=" and "2" sort before "\\", and "C" before "\\" too.
    EXPECT_EQ(LinesOf(list), (Lines{"C:\\Src2\\=C:\\Src2\\d.txt", "C:\\Src=C:\\Src",
                                    "C:\\Src\\sub\\=C:\\Src\\sub\\c.txt",
                                    "C:\\Sr\\=C:\\Sr\\e.txt"}));
    // EraseAddress returns how many lines it removed. "C:\Src" takes only the line with exactly
    // that address and leaves "C:\Src2\", so two of the four remaining lines survive.
    EXPECT_EQ(list.EraseAddress("c:\\src\\SUB\\"), 1u);
    EXPECT_EQ(list.EraseAddress("C:\\Src"), 1u);
    EXPECT_EQ(list.size(), 2u);
}

TEST(UpdateList, TensOfThousandsOfLinesInAnyOrder) {
    // Lines added in a scrambled order, with every tenth one again in other case.
    TempDir dir;
    UpdateList list;
    const uint32_t n = 30000;
    size_t added = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // 7919 shares no factor with 30000, so k takes every value from 0 to 29999 once, in the
        // order 0, 7919, 15838, 23757, 1676 and so on. The largest product, about 238 million,
        // fits in uint32_t.
        uint32_t k = (i * 7919u) % n;
        std::string line = "C:\\Src\\=C:\\Src\\f" + std::to_string(k) + "ファイル.txt";
        // Add's bool counts as 0 or 1, so added reaches n only if no line was wrongly taken for a
        // duplicate.
        added += list.Add(line);
        if (k % 10 == 0) {
            std::string upper = "c:\\SRC\\=C:\\src\\F" + std::to_string(k) + "ファイル.TXT";
            EXPECT_FALSE(list.Add(upper));
        }
    }
    EXPECT_EQ(added, n);
    ASSERT_EQ(list.Save(dir / "p.upd"), 0);
    UpdateList back;
    ASSERT_EQ(back.Load(dir / "p.upd"), 0);
    Lines lines = LinesOf(back);
    ASSERT_EQ(lines.size(), n);
    // is_sorted also accepts equal neighbours; that no duplicate slipped in follows from the size
    // check above, together with the refused upper-case lines.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), NoCaseLess{}));
    EXPECT_EQ(lines, LinesOf(list));
}

} // namespace
} // namespace orv::test
