// A run killed in the middle of copying a large file leaves the previous copy intact.
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orv::test {
namespace {

// Looks at the first match only, and gives false when the folder does not exist as well as when
// nothing matches. size may be null if only the presence matters.
bool TemporaryIn(const std::string& folder, uint64_t* size) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(WinPath(folder + "\\*.~orvtmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    // The size comes in two 32-bit halves; the high one is widened before the shift, so high 1 and
    // low 0 give 4294967296.
    if (size) *size = (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    return true;
}

TEST(EngineFaults, KilledDuringALargeCopyKeepsTheOldCopy) {
    ProgramFolder program;
    TempDir work;
    std::string src = work / "src", dst = work / "dst";
    // 256 MiB, written as real data (not sparse), so that the copy takes a while.
    MakeFolder(src);
    {
        HANDLE f = CreateFileW(WinPath(src + "\\big.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        // One MiB of a repeating byte pattern (3, 10, 17, ...), written 256 times below.
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 7 + 3);
        for (int i = 0; i < 256; ++i) {
            DWORD put;
            ASSERT_TRUE(
                ::WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &put, nullptr));
        }
        CloseHandle(f);
    }
    // The old copy differs from the source in size and time, so the run has a reason to replace
    // it.
    MakeFile(dst + "\\k\\big.bin", "the previous good copy");
    SetLocalWriteTime(dst + "\\k\\big.bin", 2020, 1, 1, 0, 0, 0);
    ProjectDraft draft = NewProject(work / "kill.ovp", dst);
    draft.items = {FolderItem(src, "k")};
    WriteProject(draft);

    bool killed = false;
    EngineRun run = program.RunWatched({work / "kill.ovp", ""}, [&](HANDLE process) {
        uint64_t size = 0;
        // A size above 0 means data has reached the temporary file, so the kill falls inside the
        // copy and not before it. The killed flag keeps later calls from terminating the process
        // again.
        if (!killed && TemporaryIn(dst + "\\k", &size) && size > 0) {
            TerminateProcess(process, 9);
            // TerminateProcess returns before the process is gone; the wait lets it end and
            // release its files before the test looks at them.
            WaitForSingleObject(process, 10000);
            killed = true;
        }
    });
    // Without a kill the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(killed) << "the copy ended before it could be interrupted";
    EXPECT_NE(run.EndCode(), 0);
    EXPECT_EQ(Content(dst + "\\k\\big.bin"), "the previous good copy");

    // The next run removes the leftover and completes the copy.
    EngineRun again = program.Run({work / "kill.ovp", ""});
    EXPECT_EQ(again.EndCode(), 0);
    EXPECT_FALSE(TemporaryIn(dst + "\\k", nullptr));
    WIN32_FILE_ATTRIBUTE_DATA a{};
    ASSERT_TRUE(
        GetFileAttributesExW(WinPath(dst + "\\k\\big.bin").c_str(), GetFileExInfoStandard, &a));
    // 256u << 20 is 268435456 bytes, which fits the low half of the size alone.
    EXPECT_EQ(a.nFileSizeLow, 256u << 20);
}

TEST(EngineFaults, LeftoverTemporaryOfAFileItemGoesWithoutSynchronize) {
    ProgramFolder program;
    TempDir work;
    MakeFile(work / "one.txt", "1");
    MakeFile(work / "dst\\f\\~1a2b-3.~orvtmp", "half a copy");
    ProjectDraft draft = NewProject(work / "p.ovp", work / "dst");
    TQItem file = FileItem(work / "one.txt", "f");
    // Synchronize is off, so the leftover's removal cannot depend on that option.
    file.Synchronize = false;
    draft.items = {file};
    WriteProject(draft);
    EXPECT_EQ(program.Run({work / "p.ovp", ""}).EndCode(), 0);
    // The full listing shows both results at once: one.txt was copied and the half copy beside it
    // is gone.
    EXPECT_EQ(Tree(work / "dst"), (std::vector<std::string>{"f\\", "f\\one.txt"}));
}

} // namespace
} // namespace orv::test
