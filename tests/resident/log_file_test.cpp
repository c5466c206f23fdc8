// The log file on disk: a batch's entries appended in the file's own encoding, a replacing
// batch, and the rotation that bounds its size.
#include "common/file_io.h"
#include "common/text.h"
#include "resident/log_file.h"
#include "resident/run_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

TEST(LogFile, TheRotatedFileSitsBesideTheLog) {
    EXPECT_EQ(RotatedLogPath("C:\\p\\logfile.txt"), "C:\\p\\logfile.old.txt");
    EXPECT_EQ(RotatedLogPath("C:\\p.d\\log"), "C:\\p.d\\log.old");
}

TEST(LogFile, AppendedTextKeepsTheBytesBeforeItAndTheFilesEncoding) {
    TempDir dir;
    const std::string log = dir / "logfile.txt";
    ASSERT_EQ(WriteLogText(log, "見出し\r\n", false), 0); // a new file: code page 932
    const std::string first = ReadFile(log);
    EXPECT_EQ(first, Utf8ToCp932("見出し\r\n").value());
    ASSERT_EQ(WriteLogText(log, "複製成功: a => b\r\n", false), 0);
    EXPECT_EQ(ReadFile(log), first + Utf8ToCp932("複製成功: a => b\r\n").value());

    // The first text without a code page 932 form turns the whole file to UTF-8, once.
    ASSERT_EQ(WriteLogText(log, "名    前: Ελληνικά 😀\r\n", false), 0);
    const std::string utf8 = ReadFile(log);
    ASSERT_EQ(utf8.substr(0, 3), std::string(kUtf8Bom));
    EXPECT_EQ(DecodeSharedText(utf8), "見出し\r\n複製成功: a => b\r\n名    前: Ελληνικά 😀\r\n");
    ASSERT_EQ(WriteLogText(log, "日本語\r\n", false), 0);
    EXPECT_EQ(ReadFile(log), utf8 + "日本語\r\n");

    // A replacing write makes the text the whole file.
    ASSERT_EQ(WriteLogText(log, "新しい\r\n", true), 0);
    EXPECT_EQ(ReadFile(log), Utf8ToCp932("新しい\r\n").value());
}

TEST(LogFile, ABatchContinuesTheFileUntilItPassesTheLimitThenStartsANewOne) {
    TempDir dir;
    const std::string log = dir / "logfile.txt";
    const std::string old = dir / "logfile.old.txt";

    // No file yet, or appending off: the batch begins a new file with the header.
    LogFileStart s = PrepareLogFile(log, true, 100);
    EXPECT_EQ(s.error, 0);
    EXPECT_TRUE(s.newFile);
    WriteFile(log, std::string(99, 'a'));
    s = PrepareLogFile(log, false, 100);
    EXPECT_TRUE(s.newFile);
    EXPECT_FALSE(s.rotated);
    EXPECT_EQ(ReadFile(log), std::string(99, 'a')) << "the first write replaces it, not this";

    // Below the limit the batch continues the file.
    s = PrepareLogFile(log, true, 100);
    EXPECT_FALSE(s.newFile);
    EXPECT_FALSE(s.rotated);

    // At the limit the whole file goes to the rotated file, which a later rotation replaces.
    WriteFile(log, std::string(100, 'b'));
    s = PrepareLogFile(log, true, 100);
    EXPECT_EQ(s.error, 0);
    EXPECT_TRUE(s.newFile);
    EXPECT_TRUE(s.rotated);
    EXPECT_FALSE(io::FileExists(log));
    EXPECT_EQ(ReadFile(old), std::string(100, 'b'));
    WriteFile(log, std::string(150, 'c'));
    s = PrepareLogFile(log, true, 100);
    EXPECT_TRUE(s.rotated);
    EXPECT_EQ(ReadFile(old), std::string(150, 'c'));

    // Without a limit the file grows.
    WriteFile(log, std::string(5000, 'd'));
    s = PrepareLogFile(log, true, 0);
    EXPECT_FALSE(s.rotated);
    EXPECT_FALSE(s.newFile);
}

// What the program does at each save: the entries not yet written go to the end of the file.
// Two batches, the second appending: one header, each batch's lines after the other's.
TEST(LogFile, SavesOfTakenEntriesMakeTheSameFileAsOneWriteOfAll) {
    TempDir dir;
    const std::string log = dir / "logfile.txt";
    RunLog run([] { return std::string("T"); }, [](int c) { return std::to_string(c); });
    std::vector<std::string> all;
    auto save = [&] {
        std::vector<std::string> e = run.TakeEntries();
        all.insert(all.end(), e.begin(), e.end());
        ASSERT_EQ(WriteLogText(log, JoinLogEntries(e), false), 0);
    };
    for (const char* project : {"一", "二"}) {
        const LogFileStart s = PrepareLogFile(log, true, 1 << 20);
        run.Start(s.newFile);
        run.Progress({0, project, " ", 0, 0});
        save();
        run.Progress({0, project, "C:\\s\\", 0, 1});
        run.Progress({0, project, "C:\\s\\", 3, 1});
        run.FileOperation(5, "C:\\s\\a", "D:\\d\\a");
        save();
        save(); // nothing new: nothing written
        run.ProjectEnd(0, "");
        save();
        run.Free();
    }
    const std::string text = DecodeSharedText(ReadFile(log));
    EXPECT_EQ(text, JoinLogEntries(all));
    EXPECT_EQ(text.find("Orvane ログファイル"), text.rfind("Orvane ログファイル"));
    EXPECT_NE(text.find("名    前: 二"), std::string::npos);
}

} // namespace
} // namespace orv::test
