// Runs killed at random moments while the copy workers are busy and the source keeps changing:
// after every kill each copy in the destination is, byte for byte, a version its source had,
// and a run left alone afterwards brings the destination level with the source.
#include "common/file_io.h"
#include "common/temporary_name.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "report/report_messages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

constexpr int kFiles = 400;

std::string NameOf(int id) {
    return "d" + std::to_string(id % 10) + "\\" + (id % 7 == 0 ? "資料" : "f") +
           std::to_string(id) + ".bin";
}

// Version v of file id: a header naming both, then bytes that only (id, v) give. Some files
// are large enough to be copied alone and to take a while.
std::string Version(int id, int v) {
    const size_t size = id % 40 == 0  ? (5u << 20) + v
                        : id % 5 == 0 ? (300u << 10) + v * 13
                                      : 200 + (id * 31 + v * 7) % 5000;
    std::string s = "id=" + std::to_string(id) + " v=" + std::to_string(v) + "\n";
    uint32_t x = static_cast<uint32_t>(id) * 2654435761u ^ static_cast<uint32_t>(v) * 40503u;
    while (s.size() < size) {
        x = x * 1664525u + 1013904223u;
        s.push_back(static_cast<char>(x >> 24));
    }
    return s;
}

// The version a copy claims to be, or -1 when it is no version of that file at all.
int VersionOfCopy(int id, const std::string& bytes) {
    const std::string head = "id=" + std::to_string(id) + " v=";
    if (bytes.compare(0, head.size(), head) != 0) return -1;
    const int v = std::atoi(bytes.c_str() + head.size());
    return bytes == Version(id, v) ? v : -1;
}

// Writes a new version the way an editor saving atomically does, so that every state the
// source passes through is a whole version; the file being written lies outside the tree.
void Replace(const std::string& path, const std::string& bytes, const std::string& scratch) {
    const std::string temporary = scratch + "\\saving";
    WriteFile(temporary, bytes);
    MoveFileExW(WinPath(temporary).c_str(), WinPath(path).c_str(), MOVEFILE_REPLACE_EXISTING);
}

TEST(EngineKills, EveryCopyIsAWholeVersionOfItsSourceAfterAnyKill) {
    ProgramFolder program;
    TempDir work;
    const std::string src = work / "src", dst = work / "dst", project = work / "k.ovp";
    std::vector<int> highest(kFiles, 1); // no copy may claim a later version
    std::vector<bool> present(kFiles, true);
    std::mutex mutex;
    const std::string scratch = work / "scratch";
    MakeFolder(scratch);
    for (int id = 0; id < kFiles; ++id)
        MakeFile(src + "\\" + NameOf(id), Version(id, 1));
    ProjectDraft draft = NewProject(project, dst);
    draft.items = {FolderItem(src, "")};
    WriteProject(draft);

    // The source changes all the time: new versions, files removed and back again.
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        std::mt19937 rng(11);
        while (!stop) {
            const int id = static_cast<int>(rng() % kFiles);
            {
                std::lock_guard lock(mutex);
                const std::string path = src + "\\" + NameOf(id);
                if (present[id] && rng() % 10 == 0) {
                    DeleteFileW(WinPath(path).c_str());
                    present[id] = false;
                } else {
                    Replace(path, Version(id, ++highest[id]), scratch);
                    present[id] = true;
                }
            }
            Sleep(id % 4 == 0 ? 1 : 0);
        }
    });

    auto checkDestination = [&](int round) -> size_t {
        size_t copies = 0;
        for (const std::string& rel : Tree(dst)) {
            if (rel.back() == '\\') continue;
            const std::string name = rel.substr(rel.find_last_of('\\') + 1);
            if (IsTemporaryName(name)) continue; // a leftover the next run removes
            int id = -1;
            for (int i = 0; i < kFiles && id < 0; ++i)
                if (NameOf(i) == rel) id = i;
            if (id < 0) {
                ADD_FAILURE() << "round " << round << ": not a copy of any source: " << rel;
                continue;
            }
            const int v = VersionOfCopy(id, Content(dst + "\\" + rel));
            int top;
            {
                std::lock_guard lock(mutex);
                top = highest[id];
            }
            EXPECT_TRUE(v >= 1 && v <= top)
                << "round " << round << ": " << rel << " is no whole version of its source";
            ++copies;
        }
        return copies;
    };

    std::mt19937 rng(5);
    int killedWhileCopying = 0;
    for (int round = 0; round < 50; ++round) {
        // Part of the destination goes, so that every run has copies to make.
        for (int id = static_cast<int>(rng() % 4); id < kFiles; id += 3)
            DeleteFileW(WinPath(dst + "\\" + NameOf(id)).c_str());
        // Two rounds in three aim at the copying: the kill comes after the k-th copy the run
        // reported, so that it lands among the copy workers however fast or loaded the
        // machine is; the third round kills at any moment.
        const bool aimAtCopying = round % 3 != 0;
        const int copiesBeforeKill = static_cast<int>(rng() % 40);
        const DWORD delay = 150 + rng() % 1500;
        bool copying = false, ended = false;
        int copiesReported = 0;
        program.OnReport = [&](const Report& r) {
            if (r.message == UM_ITEMSTEP) copying = r.wParam == kStepCopying;
            if (r.message == UM_FILEBEGIN && copying) ++copiesReported;
            if (r.message == UM_PROJECTEND) ended = true;
        };
        const DWORD start = GetTickCount();
        bool killed = false;
        program.RunWatched({project, ""}, [&](HANDLE process) {
            if (killed) return;
            if (aimAtCopying ? !copying || copiesReported <= copiesBeforeKill
                             : GetTickCount() - start < delay)
                return;
            TerminateProcess(process, 9);
            WaitForSingleObject(process, 10000);
            killed = true;
        });
        // The state of the run as the last report the engine delivered before it died tells
        // where the kill landed (reports queued before the kill have all been taken by now).
        killedWhileCopying += killed && copying && !ended;
        program.OnReport = nullptr;
        checkDestination(round);
        if (HasFailure()) break;
    }
    stop = true;
    changer.join();
    EXPECT_GE(killedWhileCopying, 20) << "too few kills hit the copying";
    std::printf("%d of 50 kills hit the copying step\n", killedWhileCopying);

    // Left alone, a run brings every copy level with its source and leaves no temporary.
    // Versions saved within the same two seconds share a stamp, which is all a run compares:
    // the last versions get a time of their own first.
    for (int id = 0; id < kFiles; ++id)
        if (present[id]) SetLocalWriteTime(src + "\\" + NameOf(id), 2030, 1, 1, 0, 0, 0);
    EngineRun last = program.Run({project, ""});
    EXPECT_EQ(last.EndCode(), 0) << (last.reports.empty() ? "" : last.reports.back().text);
    for (const Report& r : last.reports)
        if (r.message == UM_FILEEND && r.lParam != 0)
            ADD_FAILURE() << "the last run failed with " << r.lParam << " on " << r.text;
    size_t copies = checkDestination(50);
    size_t present_count = 0;
    for (int id = 0; id < kFiles; ++id) {
        if (!present[id]) {
            EXPECT_FALSE(Exists(dst + "\\" + NameOf(id))) << NameOf(id);
            continue;
        }
        ++present_count;
        // Level with the source as it is now (a save that failed left the version before).
        const std::string source = Content(src + "\\" + NameOf(id));
        EXPECT_GE(VersionOfCopy(id, source), 1) << NameOf(id);
        EXPECT_TRUE(Content(dst + "\\" + NameOf(id)) == source) << NameOf(id);
    }
    EXPECT_EQ(copies, present_count);
    for (const std::string& rel : Tree(dst))
        EXPECT_FALSE(IsTemporaryName(rel.substr(rel.find_last_of('\\') + 1))) << rel;
}

} // namespace
} // namespace orv::test
