// Table files: the hand-written fixtures read back and are written byte for byte, blocks are
// shared by folder, new folders are appended, and text that code page 932 cannot hold turns
// the table into a UTF-8 one without losing anything.
#include "engine/table/table_file.h"

#include "common/text.h"
#include "engine/table/table_index.h"
#include "engine_table/table_test_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::test {
namespace {

using Files = std::vector<std::string>;

// Checks the table and index files as bytes on disk and as listings read back. Fixtures are copied
// into a temporary folder, a table object is made for one folder with a fake scan behind it, and
// reading or building is compared with the fixture, with hand-made blocks or with the same calls
// on bytes in memory. The scan's call counter shows whether a listing came from the cache. Tests
// usually make a new object before reading back, so the result must come from the files. The end
// covers the entry encoding and the buffered reader beneath it.
const Files kPhotos = {"D:\\写真\\2023\\", "D:\\写真\\2023\\夏.jpg", "D:\\写真\\表紙.png"};
const Files kArchive = {"c:\\archive\\Readme.txt", "c:\\archive\\ﾃｽﾄ.txt"};
// Neither Hangul nor the emoji has a form in code page 932, so this listing forces a UTF-8 table.
const Files kKorean = {"E:\\한국어\\문서.txt", "E:\\한국어\\😀.png"};

std::string Fixture(const std::string& name) {
    return ReadFile(SourcePath("tests/engine_table/data/" + name));
}

// Works on copies, since building and deleting change the files. The names "p.tbl" and "p.tat" are
// those the tables made by MakeTable read and write here.
void CopyFixture(const TempDir& dir, const std::string& base) {
    WriteFile(dir / "p.tbl", Fixture(base + ".tbl"));
    WriteFile(dir / "p.tat", Fixture(base + ".tat"));
}

// For text known to have a code page 932 form; value() throws if there is none, so a bad
// expectation fails at once.
std::string Cp932(const std::string& utf8) {
    return Utf8ToCp932(utf8).value();
}

struct ReadCase {
    const char* fixture;
    const char* folder;
    Files files;
};

// The folder asked for may differ from the stored one in case and in a trailing delimiter; the
// listing still comes back in its stored spelling.
TEST(TableFile, ReadsTheFoldersOfHandWrittenTables) {
    const ReadCase cases[] = {
        {"two_blocks", "D:\\写真", kPhotos},
        {"two_blocks", "c:\\archive", kArchive},   // the last block runs to the end of the file
        {"two_blocks", "C:\\ARCHIVE\\", kArchive}, // folders compare without regard to case
        {"utf8", "E:\\한국어", kKorean},
        {"converted", "D:\\写真", kPhotos},
        {"converted", "c:\\archive", kArchive},
        {"converted", "E:\\한국어\\", kKorean},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.folder);
        TempDir dir;
        CopyFixture(dir, c.fixture);
        FakeScan scan;
        TQOrvaneTable t = MakeTable(dir, c.folder, scan);
        EXPECT_TRUE(t.ReadTable());
        EXPECT_EQ(t.Files, c.files);
        EXPECT_EQ(t.LastError(), 0);
        // A readable block is never built again.
        t.Files = {"untouched"};
        // BuildTable looks for a readable block itself. When it finds one it returns false and
        // leaves Files alone, so it does not load the listing; that is ReadTable's part.
        EXPECT_FALSE(t.BuildTable());
        EXPECT_EQ(t.Files, Files{"untouched"});
        EXPECT_EQ(scan.calls, 0);
        // Neither reading nor a build that found its block may rewrite the files.
        EXPECT_EQ(ReadFile(dir / "p.tbl"), Fixture(std::string(c.fixture) + ".tbl"));
        EXPECT_EQ(ReadFile(dir / "p.tat"), Fixture(std::string(c.fixture) + ".tat"));
    }
}

struct BuildCase {
    const char* fixture;
    // The order decides the table's bytes because each new block goes at the end. The index does
    // not follow it: for "two_blocks" the archive is built second but its line comes first.
    std::vector<std::pair<std::string, Files>> folders; // in the order they are built
};

TEST(TableFile, BuildingWritesTheFormatByteForByte) {
    const BuildCase cases[] = {
        {"two_blocks", {{"D:\\写真", kPhotos}, {"c:\\archive", kArchive}}},
        {"utf8", {{"E:\\한국어", kKorean}}},
        // A code page 932 table that meets Korean text becomes a UTF-8 one.
        {"converted", {{"D:\\写真", kPhotos}, {"c:\\archive", kArchive}, {"E:\\한국어", kKorean}}},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        FakeScan scan;
        for (const auto& [folder, files] : c.folders)
            scan.folders[folder] = files;
        // A new object for each folder, so every step has to pick up the previous blocks from the
        // files alone.
        for (const auto& [folder, files] : c.folders) {
            TQOrvaneTable t = MakeTable(dir, folder, scan);
            ASSERT_FALSE(t.ReadTable());
            ASSERT_TRUE(t.BuildTable());
            EXPECT_EQ(t.Files, files);
            EXPECT_EQ(t.LastError(), 0);
        }
        EXPECT_EQ(ReadFile(dir / "p.tbl"), Fixture(std::string(c.fixture) + ".tbl"));
        // Turning the table to UTF-8 must rewrite the index too. The marker takes 10 bytes at the
        // front, and text grows: "D:\\写真" is 7 bytes in code page 932 and 9 in UTF-8, so every old
        // offset moves.
        EXPECT_EQ(ReadFile(dir / "p.tat"), Fixture(std::string(c.fixture) + ".tat"));
    }
}

TEST(TableFile, TextWithoutCodePage932FormIsKeptInAUtf8Table) {
    // Only the listing needs UTF-8: the table turns, the index (code page 932 text) does not.
    const std::string cases[] = {
        "C:\\Data\\😀.txt", "C:\\Data\\한국어.txt",
        "C:\\Data\\\uF741.txt", // private use: must not come back as "A"
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        TempDir dir;
        CopyFixture(dir, "two_blocks");
        FakeScan scan;
        scan.folders["C:\\Data"] = {"C:\\Data\\plain.txt", path};
        TQOrvaneTable t = MakeTable(dir, "C:\\Data", scan);
        // Built without a read first; BuildTable does not depend on an earlier ReadTable call.
        ASSERT_TRUE(t.BuildTable());
        std::string table = ReadFile(dir / "p.tbl");
        // The marker is an ordinary entry, 4 bytes of length and 6 of text, and has to be the
        // first thing in the file.
        EXPECT_EQ(table.substr(0, 10), Entry("#UTF8#"));
        std::string index = ReadFile(dir / "p.tat");
        // The folder names in this index still fit code page 932, so it must not gain a UTF-8 byte
        // order mark.
        EXPECT_NE(index.substr(0, 3), "\xEF\xBB\xBF");

        // Reads the new folder and both older ones, whose text had to be re-encoded. Every pair
        // deduces to the same type, which the braced list needs.
        for (auto [folder, files] :
             {std::pair{"C:\\Data", scan.folders["C:\\Data"]}, std::pair{"D:\\写真", kPhotos},
              std::pair{"c:\\archive", kArchive}}) {
            TQOrvaneTable again = MakeTable(dir, folder, scan);
            EXPECT_TRUE(again.ReadTable()) << folder;
            EXPECT_EQ(again.Files, files);
        }
    }
}

// Runs each step twice, once on files and once on TableBytes, and demands equal results and equal
// bytes. The fuzzer works in memory, so its findings hold for real files as long as this does.
TEST(TableFile, BytesInMemoryGetWhatTheFilesGet) {
    const char* fixtures[] = {nullptr, "two_blocks", "utf8", "converted"};
    const std::pair<const char*, Files> folders[] = {
        {"D:\\写真", kPhotos},                                // cached in two of them
        {"C:\\Data", {"C:\\Data\\a.txt", "C:\\Data\\ﾃｽﾄ\\"}}, // appended
        {"E:\\한국어", kKorean},                              // turns a table to UTF-8
    };
    for (const char* fixture : fixtures) {
        for (const auto& [folder, files] : folders) {
            SCOPED_TRACE(std::string(fixture ? fixture : "no files") + " " + folder);
            TempDir dir;
            // Both members start out unset, which stands for two files that do not exist.
            TableBytes bytes;
            if (fixture) {
                CopyFixture(dir, fixture);
                bytes = {Fixture(std::string(fixture) + ".tbl"),
                         Fixture(std::string(fixture) + ".tat")};
            }
            FakeScan scan;
            scan.folders[folder] = files;
            TQOrvaneTable onDisk = MakeTable(dir, folder, scan);
            TQOrvaneTable inMemory = MakeTable(dir, folder, scan);
            const bool found = onDisk.ReadTable();
            EXPECT_EQ(inMemory.ReadTableFrom(bytes), found);
            EXPECT_EQ(inMemory.Files, onDisk.Files);
            if (!found) {
                EXPECT_TRUE(onDisk.BuildTable());
                EXPECT_TRUE(inMemory.BuildTableIn(bytes));
                EXPECT_EQ(inMemory.Files, files);
                EXPECT_EQ(onDisk.Files, files);
            }
            // Checked before the values are read below. With no fixture, the build has to create
            // both the table and the index.
            ASSERT_TRUE(bytes.table && bytes.index);
            EXPECT_EQ(*bytes.table, ReadFile(dir / "p.tbl"));
            EXPECT_EQ(*bytes.index, ReadFile(dir / "p.tat"));
        }
    }
}

TEST(TableFile, ItemsNamingOneFolderShareOneBlockWhateverTheirMasks) {
    TempDir dir;
    FakeScan scan;
    scan.folders["C:\\Data"] = {"C:\\Data\\a.txt", "C:\\Data\\sub\\", "C:\\Data\\sub\\b.txt"};
    TQOrvaneTable first = MakeTable(dir, "C:\\Data", scan, "*.txt");
    first.ReadOrBuildTable();
    EXPECT_EQ(scan.calls, 1);
    // The first item's masks reach the scan but are not stored in the block or the index line, so
    // a later item cannot tell which masks the listing was made with.
    EXPECT_EQ(scan.lastMasks, "*.txt");
    const std::string table = ReadFile(dir / "p.tbl");
    EXPECT_EQ(table,
              Block({"C:\\Data", "C:\\Data\\a.txt", "C:\\Data\\sub\\", "C:\\Data\\sub\\b.txt"}));
    EXPECT_EQ(ReadFile(dir / "p.tat"), "C:\\Data=0\r\n");

    // The folder changed on disk and the second item has other masks: the cache still holds.
    scan.folders["C:\\Data"] = {"C:\\Data\\new.doc"};
    // The second spelling differs in case and ends in a delimiter, yet must find the same block;
    // the files keep the spelling of the first scan.
    for (const char* folder : {"C:\\Data", "c:\\data\\"}) {
        TQOrvaneTable second = MakeTable(dir, folder, scan, "*.doc");
        EXPECT_TRUE(second.ReadTable()) << folder;
        EXPECT_EQ(second.Files, first.Files);
        EXPECT_FALSE(second.BuildTable());
        EXPECT_EQ(second.Files, first.Files);
    }
    EXPECT_EQ(scan.calls, 1);
    EXPECT_EQ(ReadFile(dir / "p.tbl"), table);
}

TEST(TableFile, ANewFolderIsAppendedWithItsIndexLine) {
    TempDir dir;
    CopyFixture(dir, "two_blocks");
    const std::string before = ReadFile(dir / "p.tbl");
    FakeScan scan;
    scan.folders["E:\\新規\\"] = {"E:\\新規\\x.txt"};
    TQOrvaneTable t = MakeTable(dir, "E:\\新規\\", scan);
    EXPECT_FALSE(t.ReadTable());
    EXPECT_TRUE(t.Files.empty());
    ASSERT_TRUE(t.BuildTable());
    EXPECT_EQ(t.Files, Files{"E:\\新規\\x.txt"});
    // The folder entry and the index line hold the folder without its trailing delimiter.
    EXPECT_EQ(ReadFile(dir / "p.tbl"),
              before + Block({Cp932("E:\\新規"), Cp932("E:\\新規\\x.txt")}));
    // 87 is the length of the first block in code page 932: 16 for the list entry, 11 for the
    // folder and 17, 23 and 20 for its three files. The new block starts at the old file size.
    EXPECT_EQ(ReadFile(dir / "p.tat"), Cp932("c:\\archive=87\r\nD:\\写真=0\r\nE:\\新規=" +
                                             std::to_string(before.size()) + "\r\n"));
    EXPECT_TRUE(MakeTable(dir, "e:\\新規", scan).ReadTable());
}

TEST(TableFile, AFailedScanCachesNothing) {
    TempDir dir;
    CopyFixture(dir, "two_blocks");
    FakeScan scan; // knows no folder: "does not exist"
    TQOrvaneTable t = MakeTable(dir, "F:\\Gone", scan);
    t.Files = {"stale"};
    // False has two meanings: a readable block was already there, or the scan failed. A failed
    // scan also clears Files, so no stale listing remains.
    EXPECT_FALSE(t.BuildTable());
    EXPECT_TRUE(t.Files.empty());
    EXPECT_EQ(ReadFile(dir / "p.tbl"), Fixture("two_blocks.tbl"));
    EXPECT_EQ(ReadFile(dir / "p.tat"), Fixture("two_blocks.tat"));

    scan.folders["F:\\Gone"] = {"F:\\Gone\\back.txt"};
    // The same object is used again: the earlier failure is not remembered, and the folder is
    // scanned once more.
    t.ReadOrBuildTable();
    EXPECT_EQ(t.Files, Files{"F:\\Gone\\back.txt"});
    EXPECT_TRUE(MakeTable(dir, "F:\\Gone", scan).ReadTable());
}

TEST(TableFile, DeleteTablesRemovesBothFiles) {
    TempDir dir;
    CopyFixture(dir, "two_blocks");
    FakeScan scan;
    TQOrvaneTable t = MakeTable(dir, "D:\\写真", scan);
    EXPECT_EQ(t.DeleteTables(), 0);
    EXPECT_FALSE(io::FileExists(dir / "p.tbl"));
    EXPECT_FALSE(io::FileExists(dir / "p.tat"));
    EXPECT_EQ(t.DeleteTables(), 0); // nothing left to remove is no failure
    // With both files gone, reading reports a missing block and does not throw.
    EXPECT_FALSE(t.ReadTable());
}

TEST(TableFile, EntriesAreLengthAndBytes) {
    std::string out;
    EXPECT_TRUE(TQStretchableFileOperation::WriteEntry(out, "abc"));
    EXPECT_TRUE(TQStretchableFileOperation::WriteEntry(out, ""));
    // Lengths are four bytes, lowest first: 4 + 3 and 4 + 0 make 11. The size is given because the
    // literal holds zero bytes, at which the string would otherwise end.
    EXPECT_EQ(out, std::string("\x03\0\0\0abc\0\0\0\0", 11));
    EXPECT_TRUE(TQStretchableFileOperation::WriteEntry(out, std::string(kMaxTableEntry, 'x')));
    EXPECT_EQ(out.size(), 11u + 4 + kMaxTableEntry);
    // Read lowest byte first this is 0x00040000, so the largest entry is 262144 bytes.
    EXPECT_EQ(out.substr(11, 4), std::string("\x00\x00\x04\x00", 4));
    EXPECT_FALSE(TQStretchableFileOperation::WriteEntry(out, std::string(kMaxTableEntry + 1, 'x')));
    // A refused entry must leave the output as it was; a length without its text would spoil every
    // entry after it.
    EXPECT_EQ(out.size(), 11u + 4 + kMaxTableEntry);

    // A length past the end yields nothing and leaves the reader after the length.
    TempDir dir;
    WriteFile(dir / "e.tbl", Entry("a") + RawLength(1000) + "xy");
    io::File file;
    ASSERT_EQ(file.Open(dir / "e.tbl", io::File::Mode::Read), 0);
    TableEntryReader in(file);
    EXPECT_EQ(TQStretchableFileOperation::ReadEntry(in), std::optional<std::string>("a"));
    EXPECT_EQ(TQStretchableFileOperation::ReadEntry(in), std::nullopt);
    // The good entry takes 5 bytes and the bad length 4, which leaves the 2 bytes of "xy". A
    // failed read has used up the length, so a caller must stop there and not try again for the
    // next entry.
    EXPECT_EQ(in.Position(), 9);
    EXPECT_EQ(in.Remaining(), 2);
    // Two bytes cannot hold a length, so this read fails without moving.
    EXPECT_EQ(TQStretchableFileOperation::ReadEntry(in), std::nullopt);
    EXPECT_EQ(in.Position(), 9);
}

TEST(TableFile, LongListingsReadAcrossTheReadBuffer) {
    // Entries straddle the reader's buffer and some are larger than it.
    TempDir dir;
    FakeScan scan;
    Files files;
    // Name lengths cycle through 0 to 96 extra letters, so the entries meet the buffer's edge at
    // many different points, inside a length as well as inside text.
    for (int i = 0; i < 3000; ++i)
        files.push_back("C:\\Big\\" + std::string(static_cast<size_t>(i % 97), 'n') +
                        std::to_string(i) + "ファイル.txt");
    // 100007 bytes: well within the entry limit but too large for one buffer. The short entry
    // after it shows that the reader resumes at the right place.
    files.push_back("C:\\Big\\" + std::string(100000, 'L'));
    files.push_back("C:\\Big\\end.txt");
    scan.folders["C:\\Big"] = files;
    MakeTable(dir, "C:\\Big", scan).ReadOrBuildTable();
    TQOrvaneTable t = MakeTable(dir, "C:\\Big", scan);
    EXPECT_TRUE(t.ReadTable());
    EXPECT_EQ(t.Files, files);
    EXPECT_EQ(scan.calls, 1);
}

} // namespace
} // namespace orv::test
