// The engine's copy workers change nothing a run shows: a run with several workers and a run
// restricted to one, from the same state, give the same reports, the same files, the same
// history and the same update list, failures included (locked sources, read-only files and
// targets, targets that cannot be written, sources that vanish after the listing).
#include "common/file_io.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "report/report_messages.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

constexpr int kFolders = 60;
constexpr int kFilesPerFolder = 50; // 3,000 files

std::string FileName(int folder, int file) {
    return "d" + std::to_string(folder) + "\\" + (file % 9 == 0 ? "資料" : "f") +
           std::to_string(file) + ".txt";
}

std::string ContentOf(int folder, int file, int version) {
    // Mostly small; a few large enough to be copied alone.
    const size_t size =
        (folder * kFilesPerFolder + file) % 1000 == 17 ? (5u << 20) : 10 + (file * 37) % 3000;
    std::string s(size, static_cast<char>('a' + (folder + file + version) % 26));
    s.replace(0, 0, "v" + std::to_string(version) + " ");
    return s;
}

// One side of the comparison: its own source, destination, history and project.
struct Side {
    TempDir work;
    std::string src = work / "src";
    std::string dst = work / "dst";
    std::string project = work / "p.ovp";
    std::vector<std::unique_ptr<HANDLE, void (*)(HANDLE*)>> locks;

    void Build() {
        // Times of their own, so that both sides' trees are alike to the last digit.
        for (int d = 0; d < kFolders; ++d)
            for (int f = 0; f < kFilesPerFolder; ++f) {
                const std::string p = src + "\\" + FileName(d, f);
                MakeFile(p, ContentOf(d, f, 1));
                SetLocalWriteTime(p, 2024, 1 + d % 12, 1 + f % 28, d % 24, f, 0);
            }
        for (int d = 0; d < kFolders; d += 7) // read-only sources
            SetAttributes(src + "\\" + FileName(d, 3), FILE_ATTRIBUTE_READONLY);
        SetAttributes(src + "\\" + FileName(2, 4), FILE_ATTRIBUTE_HIDDEN);
        // Earlier copies: some read-only or hidden, some older, one a folder where the file
        // goes, and a file where a folder goes.
        for (int d = 0; d < kFolders; d += 5) {
            const std::string old = dst + "\\m\\" + FileName(d, 1);
            MakeFile(old, "an older copy");
            SetLocalWriteTime(old, 2020, 1, 1, 0, 0, 0);
            if (d % 10 == 0) SetAttributes(old, FILE_ATTRIBUTE_READONLY);
            if (d % 15 == 0) SetAttributes(old, FILE_ATTRIBUTE_HIDDEN);
        }
        MakeFolder(dst + "\\m\\" + FileName(4, 2));
        MakeFile(dst + "\\m\\" + FileName(4, 2) + "\\inside.txt", "x");
        MakeFile(dst + "\\m\\d9", "a file where a folder goes");
    }
    // Sources held open without sharing for the whole run.
    void Lock() {
        for (int d = 1; d < kFolders; d += 6) {
            HANDLE h = CreateFileW(WinPath(src + "\\" + FileName(d, 5)).c_str(), GENERIC_READ, 0,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            locks.emplace_back(new HANDLE(h), [](HANDLE* p) {
                CloseHandle(*p);
                delete p;
            });
        }
    }
    void Change() {
        for (int d = 0; d < kFolders; d += 2)
            for (int f = 10; f < 16; ++f) {
                const std::string p = src + "\\" + FileName(d, f);
                MakeFile(p, ContentOf(d, f, 2));
                SetLocalWriteTime(p, 2026, 1, 2, 3, 4, 5);
            }
    }
    ProjectDraft Draft(bool complete) const {
        ProjectDraft draft = NewProject(project, dst);
        draft.project.HistoryDestination = work / "hist";
        draft.execute.MaxHistory = 2;
        if (complete) draft.execute.PerfectInterval = 0;
        draft.items = {FolderItem(src, "m")};
        return draft;
    }
    EngineRun Run(const ProgramFolder& program, const char* workers, bool complete) {
        WriteProject(Draft(complete));
        SetEnvironmentVariableW(L"ORV_COPY_WORKERS", Wide(workers).c_str());
        EngineRun run = program.Run({project, ""}, {}, true, 600000);
        SetEnvironmentVariableW(L"ORV_COPY_WORKERS", nullptr);
        return run;
    }
    // Report lines, file snapshots and list bytes with this side's folder written as "<w>".
    std::string Relative(std::string s) const {
        const std::string root = work.path();
        for (size_t at; (at = s.find(root)) != std::string::npos;)
            s.replace(at, root.size(), "<w>");
        return s;
    }
    std::vector<std::string> Lines(const EngineRun& run) const {
        std::vector<std::string> out;
        for (const std::string& l : run.Lines())
            out.push_back(Relative(l));
        return out;
    }
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> out;
        for (const std::string& root : {dst, work / "hist"}) {
            if (!Exists(root)) continue;
            for (const std::string& rel : Tree(root)) {
                const std::string p = root + "\\" + rel;
                WIN32_FILE_ATTRIBUTE_DATA a{};
                GetFileAttributesExW(WinPath(p).c_str(), GetFileExInfoStandard, &a);
                std::string line = Relative(p) + " " + std::to_string(a.dwFileAttributes & 7);
                if (rel.back() != '\\')
                    line += " " + std::to_string(a.ftLastWriteTime.dwLowDateTime) + " " +
                            std::to_string(Content(p).size()) + " " + Content(p).substr(0, 12);
                out.push_back(line);
            }
        }
        return out;
    }
    std::string UpdateList() const {
        std::string bytes;
        EXPECT_EQ(io::ReadWholeFile(work / "p.upd", bytes), 0);
        return Relative(bytes);
    }
};

TEST(EngineWorkers, ManyWorkersRunAsOneFileAfterAnother) {
    ProgramFolder program;
    Side serial, parallel;
    for (Side* side : {&serial, &parallel}) {
        side->Build();
        side->Lock();
    }
    // Sources that vanish once listed: removed when the copying step is announced, before
    // any copy of the item begins.
    auto vanish = [](Side& side) {
        return [&side](const Report& r) {
            if (r.message == UM_ITEMSTEP && r.wParam == kStepCopying)
                for (int d = 3; d < kFolders; d += 8)
                    DeleteFileW(WinPath(side.src + "\\" + FileName(d, 7)).c_str());
        };
    };
    program.OnReport = vanish(serial);
    EngineRun one = serial.Run(program, "1", false);
    program.OnReport = vanish(parallel);
    EngineRun many = parallel.Run(program, "8", false);
    program.OnReport = nullptr;
    ASSERT_EQ(one.EndCode(), 0);
    ASSERT_EQ(many.EndCode(), 0);

    // The run copied thousands of files and failed on each kind of trouble.
    size_t failures = 0, copies = 0;
    for (const Report& r : one.reports)
        if (r.message == UM_FILEEND) (r.lParam == 0 ? copies : failures)++;
    EXPECT_GT(copies, 2900u);
    EXPECT_GE(failures, 30u);
    const std::vector<std::string> lines = serial.Lines(one);
    auto has = [&](const std::string& what) {
        for (const std::string& l : lines)
            if (l.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("FILEEND " + std::to_string(ERROR_SHARING_VIOLATION) + " "));
    EXPECT_TRUE(has("FILEEND " + std::to_string(ERROR_FILE_NOT_FOUND) + " "));
    EXPECT_TRUE(has("FILEEND " + std::to_string(ERROR_ACCESS_DENIED) + " "));

    EXPECT_EQ(lines, parallel.Lines(many));
    EXPECT_EQ(serial.Snapshot(), parallel.Snapshot());
    const std::string list = serial.UpdateList();
    EXPECT_EQ(list, parallel.UpdateList());
    EXPECT_GT(std::count(list.begin(), list.end(), '\n'), 2900);

    // A complete run after changes: the replaced copies go into the history.
    for (Side* side : {&serial, &parallel})
        side->Change();
    one = serial.Run(program, "1", true);
    many = parallel.Run(program, "8", true);
    ASSERT_EQ(one.EndCode(), 0);
    ASSERT_EQ(many.EndCode(), 0);
    EXPECT_EQ(serial.Lines(one), parallel.Lines(many));
    const std::vector<std::string> snapshot = serial.Snapshot();
    EXPECT_EQ(snapshot, parallel.Snapshot());
    EXPECT_EQ(serial.UpdateList(), parallel.UpdateList());
    size_t history = 0;
    for (const std::string& l : snapshot)
        history +=
            l.find("<w>\\hist\\1\\") != std::string::npos && l.find(".txt ") != std::string::npos;
    EXPECT_GT(history, 150u);
}

} // namespace
} // namespace orv::test
