// CopyOneFile on real files: what lands, what it replaces, and what a failure leaves.
#include "engine/fs/file_ops.h"
#include "fs_fixture.h"
#include "support/temp_dir.h"

#include "common/file_io.h"
#include "common/win_text_win.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <string_view>
#include <thread>
#include <vector>

namespace orv {
namespace {
using test::Attributes;
using test::Content;
using test::Touch;

// Comparisons are masked with these three, so that bits such as the archive attribute, which
// Windows sets by itself on written files, do not matter.
constexpr DWORD kVisible = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// No engine temporary left anywhere in the folder.
void ExpectNoTemporary(const std::string& folder) {
    for (const auto& n : test::NamesIn(folder))
        EXPECT_FALSE(IsTemporaryName(n)) << n;
}

// For the target, 0 means an existing file with normal attributes, which is different from having
// no target at all.
struct CopyCase {
    const char* name;
    DWORD sourceAttributes; // 0: normal
    DWORD targetAttributes; // INVALID_FILE_ATTRIBUTES: no target yet
    bool flush;
};
class Copy : public ::testing::TestWithParam<CopyCase> {};
TEST_P(Copy, CarriesContentTimeAndAttributes) {
    const auto& c = GetParam();
    test::TempDir dir;
    const std::string s = dir / "src\\データ.txt";
    const std::string d = dir / "dst\\a\\b\\データ.txt";
    Touch(s, "new contents");
    // The third field is the day of the week, which Windows ignores when converting; the time is 6
    // May 2019, 07:08:10.
    SYSTEMTIME t{2019, 5, 0, 6, 7, 8, 10, 0};
    test::SetLocalWriteTime(s, t);
    // The attributes go on after the content, since a read-only file refuses to be opened for
    // writing.
    if (c.sourceAttributes) SetFileAttributesW(WinPath(s).c_str(), c.sourceAttributes);
    // Without a target the folders dst\a\b do not exist either, and the copy has to make them.
    if (c.targetAttributes != INVALID_FILE_ATTRIBUTES) Touch(d, "old", c.targetAttributes);

    CopyOptions options;
    options.flushBeforeReplace = c.flush;
    EXPECT_EQ(CopyOneFile(s, d, options), 0);
    EXPECT_EQ(Content(d), "new contents");
    EXPECT_EQ(test::WriteTime(d), test::WriteTime(s));
    // The result follows the source and not the replaced file: a hidden system source over a
    // read-only target ends up hidden and system but no longer read-only.
    EXPECT_EQ(Attributes(d) & kVisible, c.sourceAttributes & kVisible);
    EXPECT_EQ(Attributes(s) & kVisible, c.sourceAttributes & kVisible); // source untouched
    EXPECT_EQ(Content(s), "new contents");
    ExpectNoTemporary(dir / "dst\\a\\b");
}
// The read-only source runs with and without the flush, because Windows flushes a file only
// through a handle with write access, which a file already marked read-only does not give.
INSTANTIATE_TEST_SUITE_P(
    Table, Copy,
    ::testing::Values(CopyCase{"new_file_new_folders", 0, INVALID_FILE_ATTRIBUTES, true},
                      CopyCase{"new_file_no_flush", 0, INVALID_FILE_ATTRIBUTES, false},
                      CopyCase{"replace_changed", 0, 0, true},
                      CopyCase{"replace_read_only", 0, FILE_ATTRIBUTE_READONLY, true},
                      CopyCase{"replace_hidden", 0, FILE_ATTRIBUTE_HIDDEN, true},
                      CopyCase{"replace_system", 0, FILE_ATTRIBUTE_SYSTEM, true},
                      CopyCase{"replace_all_three", 0, kVisible, false},
                      CopyCase{"read_only_source", FILE_ATTRIBUTE_READONLY, 0, true},
                      CopyCase{"read_only_source_no_flush", FILE_ATTRIBUTE_READONLY, 0, false},
                      CopyCase{"hidden_system_source",
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                               FILE_ATTRIBUTE_READONLY, true},
                      CopyCase{"all_three_onto_all_three", kVisible, kVisible, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyContents, EveryByteAndTheExactWriteTimeAcrossReadChunks) {
    // Sizes around the copy's read size, and a write time with sub-second digits.
    test::TempDir dir;
    // The last size is 1048576 | 7 = 1048583, which is four blocks of 262144 bytes and 7 more.
    for (size_t size : {size_t{0}, size_t{1}, size_t{262143}, size_t{262144}, size_t{262145},
                        size_t{1} << 20 | 7}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // The same place one block of 262144 bytes further on holds a value 32 higher (modulo
        // 256), so a block that is repeated, lost or out of order shows up in the comparison.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        // The target is the same for every size: the first copy creates the folder and the file,
        // the later ones replace what the previous size left.
        const std::string s = dir / ("s" + std::to_string(size)), d = dir / "d\\x.bin";
        Touch(s, bytes);
        // The right to write attributes is enough to set times. The handle shares nothing, so it
        // has to be closed before the copy opens the source.
        HANDLE h = CreateFileW(WinPath(s).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                               0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The low half comes first in a FILETIME. The null arguments below leave the creation and
        // access times alone.
        FILETIME t{0x1234567u, 0x01D5A000u}; // 2019, with 100 ns digits
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
        CopyOptions options;
        // Sizes 0 and 262144 are flushed, the four odd ones are not.
        options.flushBeforeReplace = size % 2 == 0;
        ASSERT_EQ(CopyOneFile(s, d, options), 0);
        EXPECT_EQ(Content(d), bytes);
        EXPECT_EQ(test::WriteTime(d), test::WriteTime(s));
        ExpectNoTemporary(dir / "d");
    }
}

TEST(CopyContents, NamedStreamsComeAlong) {
    test::TempDir dir;
    const std::string s = dir / "s.txt", d = dir / "d\\s.txt";
    Touch(s, "main");
    Touch(s + ":extra", "the stream");
    // Only a file system with streams can show that they are carried: Wine's has none (the
    // name above is then a file of its own beside s.txt).
    WIN32_FIND_STREAM_DATA info;
    // The stream search lists the unnamed main stream too, so finding something is not enough: the
    // name itself has to be compared. The first call already delivers an entry, hence the loop
    // that tests at its end.
    HANDLE f = FindFirstStreamW(WinPath(s).c_str(), FindStreamInfoStandard, &info, 0);
    bool streams = false;
    if (f != INVALID_HANDLE_VALUE) {
        do
            streams |= std::wstring_view(info.cStreamName) == L":extra:$DATA";
        while (FindNextStreamW(f, &info));
        FindClose(f);
    }
    if (!streams) GTEST_SKIP() << "this file system holds no named streams";
    ASSERT_EQ(CopyOneFile(s, d), 0);
    EXPECT_EQ(Content(d), "main");
    EXPECT_EQ(Content(d + ":extra"), "the stream");
    ExpectNoTemporary(dir / "d");
}

TEST(CopyContents, ManyThreadsIntoOneNewFolder) {
    // Copies running at once create the same folders and draw temporaries side by side.
    test::TempDir dir;
    constexpr int kFiles = 64;
    // File i has 100 + i bytes. Letters repeat after 26 files but lengths do not, so a mix-up
    // between any two files is noticed.
    for (int i = 0; i < kFiles; ++i)
        Touch(dir / ("s\\" + std::to_string(i)), std::string(100 + i, char('a' + i % 26)));
    // Starting from -1 keeps a file that was never copied from passing as a success, which is 0.
    // Each thread writes only its own elements and the vector does not grow, so no lock is needed.
    std::vector<int> results(kFiles, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Thread 3 takes files 3, 11, 19 and so on up to 59, so neighbouring files are copied
            // by different threads.
            for (int i = t; i < kFiles; i += 8)
                results[i] = CopyOneFile(dir / ("s\\" + std::to_string(i)),
                                         dir / ("d\\x\\y\\" + std::to_string(i)));
        });
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(results[i], 0) << i;
        EXPECT_EQ(Content(dir / ("d\\x\\y\\" + std::to_string(i))),
                  std::string(100 + i, char('a' + i % 26)));
    }
    ExpectNoTemporary(dir / "d\\x\\y");
}

TEST(CopyNames, LongPathsAndNamesOutsideCodePage932) {
    test::TempDir dir;
    const std::string src = test::LongFolder(dir / "s", 280);
    // The target below takes over the long tail of src: cutting two characters more than the
    // length of the temporary folder's path also drops the "\s", and the rest is put behind d.
    const std::string dst = dir / "d";
    for (const std::string n : {"한국어.txt", "emoji😀.txt", "普通.txt"}) {
        Touch(src + "\\" + n, n, FILE_ATTRIBUTE_HIDDEN);
        // Into a destination folder that is itself long and does not exist yet.
        const std::string target = dst + src.substr(dir.path().size() + 2) + "\\" + n;
        // A path within the classic Windows limit of 260 would leave the long case untested, so
        // the test stops here.
        ASSERT_GT(target.size(), 260u);
        EXPECT_EQ(CopyOneFile(src + "\\" + n, target), 0) << n;
        EXPECT_EQ(Content(target), n);
        EXPECT_TRUE(Attributes(target) & FILE_ATTRIBUTE_HIDDEN);
        ExpectNoTemporary(ExtractFilePath(target));
    }
}

TEST(CopyFailures, LockedSource) {
    test::TempDir dir;
    const std::string s = dir / "s.txt", d = dir / "d\\s.txt";
    Touch(s, "new");
    Touch(d, "old good copy", FILE_ATTRIBUTE_READONLY);
    // A share mode of 0 lets nobody else open the source while lock lives, so the copy fails with
    // a sharing violation and the old target must survive.
    test::OpenFile lock(s, 0);
    EXPECT_EQ(CopyOneFile(s, d), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Content(d), "old good copy");
    ExpectNoTemporary(dir / "d");
}

TEST(CopyFailures, TargetInUse) {
    test::TempDir dir;
    const std::string s = dir / "s.txt", d = dir / "d.txt";
    Touch(s, "new");
    Touch(d, "old good copy");
    test::OpenFile lock(d, FILE_SHARE_READ); // no sharing of deletion: it cannot be replaced
    // Any error will do here; what counts is that the old content stays and no temporary is left
    // beside it.
    EXPECT_NE(CopyOneFile(s, d), 0);
    EXPECT_EQ(Content(d), "old good copy");
    ExpectNoTemporary(dir.path());
}

TEST(CopyFailures, DestinationFolderCannotBeMade) {
    test::TempDir dir;
    const std::string s = dir / "s.txt";
    Touch(s, "new");
    Touch(dir / "blocker", "a file where a folder should be");
    // A file in the folder's place gives the same error whether it is the direct parent or lies
    // further up the path.
    EXPECT_EQ(CopyOneFile(s, dir / "blocker\\s.txt"), ERROR_DIRECTORY);
    EXPECT_EQ(CopyOneFile(s, dir / "blocker\\deeper\\s.txt"), ERROR_DIRECTORY);
    EXPECT_EQ(Content(dir / "blocker"), "a file where a folder should be");
    // The exact list shows that the failed copies added nothing to the folder.
    EXPECT_EQ(test::NamesIn(dir.path()), (std::vector<std::string>{"blocker", "s.txt"}));
}

TEST(CopyFailures, MissingSourceAndFolderAsTarget) {
    test::TempDir dir;
    EXPECT_TRUE(io::IsNotFoundError(CopyOneFile(dir / "missing.txt", dir / "d\\x.txt")));
    // A missing source must not leave a new, empty destination folder behind.
    EXPECT_FALSE(test::Exists(dir / "d"));
    Touch(dir / "s.txt");
    // A folder with the file's own name stands at the target. The copy is refused and the folder
    // stays.
    test::MakeFolder(dir / "t\\s.txt");
    EXPECT_EQ(CopyOneFile(dir / "s.txt", dir / "t\\s.txt"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(test::NamesIn(dir / "t"), std::vector<std::string>{"s.txt"});
    ExpectNoTemporary(dir / "t");
}

TEST(CopyFailures, NoDestinationFolderEndsTheRun) {
    test::TempDir dir;
    Touch(dir / "s.txt");
    // A bare file name has no folder part, and neither has an empty path. Both throw RunError
    // instead of returning an error code like the failures above.
    EXPECT_THROW((void)CopyOneFile(dir / "s.txt", "s.txt"), RunError);
    EXPECT_THROW((void)CreateFolders(""), RunError);
    EXPECT_EQ(CreateFolders(dir / "x\\y\\z"), 0);
    EXPECT_TRUE(Attributes(dir / "x\\y\\z") & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(CreateFolders(dir / "x\\y\\z\\"), 0); // already there
}

TEST(CopyLarge, StreamsInsteadOfReading) {
    // A sparse source of 256 MB: the copy must not grow the process by anything like it.
    test::TempDir dir;
    const std::string s = dir / "big.bin", d = dir / "out\\big.bin";
    constexpr int64_t kSize = 256ll << 20;
    {
        HANDLE h = CreateFileW(WinPath(s).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        // Writing 4 bytes at kSize - 4 makes the file exactly 268435456 bytes long without writing
        // the rest.
        at.QuadPart = kSize - 4;
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        DWORD put = 0;
        WriteFile(h, "tail", 4, &put, nullptr);
        CloseHandle(h);
    }
    PROCESS_MEMORY_COUNTERS before{}, after{};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    ASSERT_EQ(CopyOneFile(s, d), 0);
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    // The peak never falls, so the difference is how far the copy raised it: less than 32 MB for a
    // file of 256 MB.
    EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, size_t{32} << 20);
    WIN32_FILE_ATTRIBUTE_DATA info;
    ASSERT_TRUE(GetFileAttributesExW(WinPath(d).c_str(), GetFileExInfoStandard, &info));
    // The size comes in two 32-bit halves; the high one is widened before the shift, or its bits
    // would be lost.
    EXPECT_EQ((static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, kSize);
    io::File f;
    ASSERT_EQ(f.Open(d, io::File::Mode::Read), 0);
    // Reading at the same offset shows that the last bytes landed in their place, which the size
    // alone would not prove.
    ASSERT_EQ(f.Seek(kSize - 4), 0);
    char tail[4];
    EXPECT_EQ(f.Read(tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

} // namespace
} // namespace orv
