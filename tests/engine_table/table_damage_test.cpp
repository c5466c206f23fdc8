// Damaged table and index files: each ends in its documented outcome. A block that cannot be
// read whole counts as missing and is built afresh at the end of the table (the old bytes stay
// as they were); an offset that is not a number is an error that changes nothing.
#include "engine/table/table_file.h"

#include "engine/table/table_index.h"
#include "engine_table/table_test_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using Files = std::vector<std::string>;

// Runs the table reader and builder over a list of damaged, odd and intact file pairs and checks
// that each ends in one of three ways. A case supplies the raw bytes of both files; the main test
// writes them to a temporary folder, reads, then builds, and compares the files and the number of
// scans with what the outcome demands. A readable block must prevent a scan, a missing one must
// cause exactly one, and a malformed offset must stop both calls before anything is scanned or
// written. The last test repeats whole runs to show that a repair lasts.
enum class Outcome { Reads, Missing, Throws };

struct DamageCase {
    const char* name;
    std::optional<std::string> table; // nullopt: no table file
    // Written in every case, even when there is no table file, so an index that points into
    // nothing is covered too.
    std::string index;
    Outcome outcome;
    Files files = {}; // for Reads
};

// These constants are built at start-up in the order they stand here; kGood uses kData and kA and
// must stay below them.
const std::string kData = "C:\\Data";
const std::string kA = "C:\\Data\\a.txt";
// 44 bytes: the "#FOLDERLIST#" entry takes 4 + 12, the folder 4 + 7 and the file 4 + 13. Offsets
// and damage in the cases are laid out around these entries.
const std::string kGood = Block({kData, kA});
const std::string kOther = Block({"C:\\Other", "C:\\Other\\o.txt"});

std::vector<DamageCase> Cases() {
    // Exactly the largest length an entry may have. The case above the limit adds one more byte,
    // so the two cases hold the boundary from both sides.
    const std::string big(kMaxTableEntry, 'x');
    // A block runs to the next folder list entry or the end of the file, so damage behind kGood
    // spoils it although its own entries are whole. Offset 16 is the folder entry, just past the 4
    // + 12 bytes of the list entry, and 10 is the first block after the 4 + 6 bytes of "#UTF8#".
    // Negative or huge offsets are still numbers and count as missing; text that is not a decimal
    // number throws.
    return {
        {"whole block", kGood, "C:\\Data=0\r\n", Outcome::Reads, {kA}},
        {"block up to the next one", kGood + kOther, "C:\\Data=0\r\nC:\\Other=" + std::to_string(kGood.size()),
         Outcome::Reads, {kA}},
        {"empty listing", Block({kData}) + kOther, "C:\\Data=0\r\n", Outcome::Reads, {}},
        {"folder entry in other case", Block({"c:\\DATA", kA}), "C:\\Data=0\r\n", Outcome::Reads,
         {kA}},
        {"blanks around the offset, LF endings", kOther + kGood, "C:\\Other=0\nC:\\Data= " + std::to_string(kOther.size()) + " \n",
         Outcome::Reads, {kA}},
        {"entry of the largest length", Block({kData, big}), "C:\\Data=0\r\n", Outcome::Reads,
         {big}},
        {"bytes that are not code page 932 are kept", Block({kData, "C:\\Data\\\xFF.txt"}),
         "C:\\Data=0\r\n", Outcome::Reads, {"C:\\Data\\\uF7FF.txt"}},
        {"UTF-8 table", Entry("#UTF8#") + Block({kData, "C:\\Data\\한.txt"}), "C:\\Data=10\r\n",
         Outcome::Reads, {"C:\\Data\\한.txt"}},

        {"truncated length", kGood + std::string("\x05\x00", 2), "C:\\Data=0\r\n",
         Outcome::Missing},
        {"truncated text", kGood + RawLength(10) + "C:\\Da", "C:\\Data=0\r\n", Outcome::Missing},
        {"negative length in the listing", kGood + RawLength(-1) + Entry(kA), "C:\\Data=0\r\n",
         Outcome::Missing},
        {"negative length of the folder", Entry("#FOLDERLIST#") + RawLength(-7) + Entry(kData),
         "C:\\Data=0\r\n", Outcome::Missing},
        {"length above the largest", kGood + RawLength(kMaxTableEntry + 1) + big + "x",
         "C:\\Data=0\r\n", Outcome::Missing},
        {"length past the end", kGood + RawLength(1000) + "xyz", "C:\\Data=0\r\n",
         Outcome::Missing},
        {"largest signed length", kGood + RawLength(0x7FFFFFFF), "C:\\Data=0\r\n",
         Outcome::Missing},
        {"cut inside the folder list entry", Entry("#FOLDERLIST#").substr(0, 9), "C:\\Data=0\r\n",
         Outcome::Missing},

        {"offset past the end", kGood, "C:\\Data=9999\r\n", Outcome::Missing},
        {"offset at the end", kGood, "C:\\Data=" + std::to_string(kGood.size()), Outcome::Missing},
        {"negative offset", kGood, "C:\\Data=-4\r\n", Outcome::Missing},
        {"offset beyond 64 bits", kGood, "C:\\Data=99999999999999999999999\r\n",
         Outcome::Missing},
        {"offset inside the folder list entry", kGood, "C:\\Data=4\r\n", Outcome::Missing},
        {"offset at the folder entry", kGood, "C:\\Data=16\r\n", Outcome::Missing},
        {"offset at the marker of a UTF-8 table", Entry("#UTF8#") + kGood, "C:\\Data=0\r\n",
         Outcome::Missing},
        {"offset at another folder's block", kOther + kGood, "C:\\Data=0\r\n", Outcome::Missing},
        {"block of another folder", Block({"C:\\Other", kA}), "C:\\Data=0\r\n", Outcome::Missing},
        {"block of a longer folder", Block({"C:\\Data2", kA}), "C:\\Data=0\r\n",
         Outcome::Missing},
        {"folder list entry in other case", Entry("#folderlist#") + Entry(kData) + Entry(kA),
         "C:\\Data=0\r\n", Outcome::Missing},
        {"index line without =", kGood, "C:\\Data\r\n", Outcome::Missing},
        {"no table file", std::nullopt, "C:\\Data=0\r\n", Outcome::Missing},
        {"empty table, empty index", std::string(), "", Outcome::Missing},
        {"empty table, index line", std::string(), "C:\\Data=0\r\n", Outcome::Missing},
        {"garbage table", std::string("\x01\x02\x03\x04\x05\x06", 6), "C:\\Data=2\r\n",
         Outcome::Missing},

        {"offset not a number", kGood, "C:\\Data=abc\r\n", Outcome::Throws},
        {"offset with trailing garbage", kGood, "C:\\Data=12abc\r\n", Outcome::Throws},
        {"empty offset", kGood, "C:\\Other=0\r\nC:\\Data=\r\n", Outcome::Throws},
        {"hexadecimal offset", kGood, "C:\\Data=0x10\r\n", Outcome::Throws},
    };
}

TEST(TableDamage, EachDamageHasItsOutcome) {
    // No table in the cases holds these paths, so seeing them proves that the folder was scanned.
    const Files fresh = {"C:\\Data\\fresh.txt", "C:\\Data\\sub\\"};
    for (const DamageCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.table) WriteFile(dir / "p.tbl", *c.table);
        WriteFile(dir / "p.tat", c.index);
        FakeScan scan;
        scan.folders[kData] = fresh;
        TQOrvaneTable t = MakeTable(dir, kData, scan);
        // Left over on purpose: a read must replace or clear the list and never leave old entries
        // standing.
        t.Files = {"stale"};

        if (c.outcome == Outcome::Throws) {
            EXPECT_THROW(t.ReadTable(), TableFormatError);
            EXPECT_THROW(t.BuildTable(), TableFormatError);
            // The bad offset has to be noticed before the folder is listed, not after a costly
            // scan.
            EXPECT_EQ(scan.calls, 0);
            // Reading the optional needs no check here because each throwing case supplies a
            // table.
            EXPECT_EQ(ReadFile(dir / "p.tbl"), *c.table);
            EXPECT_EQ(ReadFile(dir / "p.tat"), c.index);
            continue;
        }

        EXPECT_EQ(t.ReadTable(), c.outcome == Outcome::Reads);
        EXPECT_EQ(t.LastError(), 0);
        if (c.outcome == Outcome::Reads) {
            EXPECT_EQ(t.Files, c.files);
            // False here means that a readable block exists, so nothing was built.
            EXPECT_FALSE(t.BuildTable());
            EXPECT_EQ(scan.calls, 0);
            continue;
        }
        // An empty list is also what the "empty listing" case gives, so callers must go by the
        // return value to tell an empty folder from a missing block.
        EXPECT_TRUE(t.Files.empty());

        // Missing: a fresh block at the end, after the old bytes, and its index line.
        const std::string old = c.table.value_or("");
        EXPECT_TRUE(t.BuildTable());
        EXPECT_EQ(t.Files, fresh);
        EXPECT_EQ(t.LastError(), 0);
        const std::string table = ReadFile(dir / "p.tbl");
        // The damaged bytes are neither cut nor repaired. The paths are plain ASCII, so the
        // expected block has the same bytes in a UTF-8 table.
        EXPECT_EQ(table, old + Block({kData, fresh[0], fresh[1]}));
        table::TableIndex before = table::TableIndex::Parse(c.index);
        table::TableIndex after = table::TableIndex::Parse(ReadFile(dir / "p.tat"));
        ASSERT_NE(after.Find(kData), nullptr);
        // The new block starts where the old file ended: 44 + 2 = 46 for "truncated length", and 0
        // when there was no table.
        EXPECT_EQ(*after.Find(kData), std::to_string(old.size()));
        for (const auto& [folder, offset] : before.lines()) {
            if (EqualsNoCase(folder, kData)) continue;
            ASSERT_NE(after.Find(folder), nullptr) << folder;
            EXPECT_EQ(*after.Find(folder), offset);
        }
        // The folder's old line is replaced, not doubled; the count grows by one just when the old
        // index had no line for it.
        EXPECT_EQ(after.lines().size(), before.lines().size() + (before.Find(kData) ? 0 : 1));

        // A new object has nothing in memory, so this read has to come from the files just
        // written.
        TQOrvaneTable again = MakeTable(dir, kData, scan);
        EXPECT_TRUE(again.ReadTable());
        EXPECT_EQ(again.Files, fresh);
        EXPECT_EQ(scan.calls, 1);
    }
}

TEST(TableDamage, TheRebuiltBlockWinsOverTheDamagedOne) {
    // A block cut short leaves the index line pointing at it; after the rebuild other items
    // of the same folder find the fresh block, and further runs build nothing.
    TempDir dir;
    // The last length promises 50 bytes but 9 follow, so the block at offset 0 is unreadable and
    // the rebuilt one starts at 44 + 4 + 9 = 57.
    WriteFile(dir / "p.tbl", kGood + RawLength(50) + "C:\\Data\\b");
    WriteFile(dir / "p.tat", "C:\\Data=0\r\n");
    FakeScan scan;
    scan.folders[kData] = {kA, "C:\\Data\\b.txt"};
    // Each run uses a new object; what carries over is the pair of files. The first run builds and
    // the next two must read.
    for (int run = 0; run < 3; ++run) {
        TQOrvaneTable t = MakeTable(dir, kData, scan);
        t.ReadOrBuildTable();
        EXPECT_EQ(t.Files, scan.folders[kData]);
    }
    EXPECT_EQ(scan.calls, 1);
}

} // namespace
} // namespace orv::test
