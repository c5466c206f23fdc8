// The preview under Wine: for a table of trees, the plan the preview writes equals, file for
// file, what the real run that follows reports, and the preview changes nothing anywhere
// (every file of the source, the destination, the history and the project's own files keeps
// its bytes, times and attributes).
#include "common/file_io.h"
#include "common/win_text_win.h"
#include "e2e/engine_runner.h"
#include "e2e/fs_fixture.h"
#include "e2e/project_builder.h"
#include "engine/preview_plan.h"
#include "report/report_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace orv {
namespace {

using namespace test;

// Runs the engine twice over the same tree, first as a preview and then for real, and holds the
// plan against the reports. Each table case edits a tree that an earlier run has already mirrored.
// Pictures of the whole work folder taken before and after the preview must be equal, which also
// means the real run starts from the state the plan was made for. Plan and reports are both turned
// into the same tuples, so that order, item, source and target are compared together. A separate
// test writes a plan to text and reads it back without the engine.
struct FileState {
    std::string content;
    uint64_t time = 0;
    DWORD attributes = 0;
    bool operator==(const FileState&) const = default;
};

void Snap(const std::string& root, const std::string& rel, std::map<std::string, FileState>& out) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(WinPath(root + "\\" + rel + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Narrow(fd.cFileName);
        if (name == "." || name == "..") continue;
        FileState s;
        s.time = (static_cast<uint64_t>(fd.ftLastWriteTime.dwHighDateTime) << 32) |
                 fd.ftLastWriteTime.dwLowDateTime;
        s.attributes = fd.dwFileAttributes;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[rel + name + "\\"] = s;
            Snap(root, rel + name + "\\", out);
        } else {
            EXPECT_EQ(io::ReadWholeFile(root + "\\" + rel + name, s.content), 0);
            out[rel + name] = s;
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// What differs between two pictures of a tree, one line per path.
std::vector<std::string> Differences(const std::map<std::string, FileState>& a,
                                     const std::map<std::string, FileState>& b) {
    std::vector<std::string> out;
    for (const auto& [path, s] : a) {
        auto it = b.find(path);
        if (it == b.end())
            out.push_back("gone: " + path);
        else if (!(it->second == s))
            out.push_back("changed: " + path + (it->second.content != s.content ? " (bytes)" : "") +
                          (it->second.time != s.time ? " (time)" : "") +
                          (it->second.attributes != s.attributes ? " (attributes)" : ""));
    }
    // The first loop sees only paths of a, so those found in b alone need a pass of their own.
    for (const auto& [path, s] : b)
        if (!a.count(path)) out.push_back("new: " + path);
    return out;
}

using Step = std::tuple<int, uint32_t, std::string, std::string>; // kind, item, source, target

// The file operations of a run as the reports tell them: copies (3), removals (4) and
// history (5), each with its item's number, source and target.
std::vector<Step> StepsOfRun(const EngineRun& run) {
    std::vector<Step> out;
    // Items carry no number in the reports; counting the begin steps gives one, from 1 upwards, to
    // match the numbers in the plan.
    uint32_t item = 0;
    int64_t step = 0;
    std::string begun;
    for (const Report& r : run.reports) {
        if (r.message == UM_ITEMSTEP) {
            if (r.wParam == kStepItemBegin) ++item;
            step = r.wParam;
        } else if (r.message == UM_FILEBEGIN) {
            // The end report does not repeat the path its begin report gave, so it is kept here
            // until the end arrives.
            begun = r.text;
        } else if (r.message == UM_FILEEND) {
            if (step == kStepCopying) out.emplace_back(3, item, begun, r.text);
            // A removal names the file to go in its begin report, so that text becomes the target
            // and the source stays empty; for copies and history it is the source.
            if (step == kStepRemoving) out.emplace_back(4, item, "", begun);
            if (step == kStepHistory) out.emplace_back(5, item, begun, r.text);
        }
    }
    return out;
}

std::vector<Step> StepsOfPlan(const PreviewPlan& plan) {
    std::vector<Step> out;
    // An item that cannot be listed or run reports its folder where removals would be.
    for (const PlanItem& i : plan.items)
        if (i.error) out.emplace_back(4, i.number, "", i.unlisted);
    for (const PlanEntry& e : plan.entries) {
        // New and changed copies both become 3, since the reports do not tell them apart. Registry
        // entries have no counterpart in StepsOfRun and are dropped on the next line.
        int kind = e.kind == PlanKind::Remove ? 4 : e.kind == PlanKind::History ? 5 : 3;
        if (e.kind == PlanKind::Registry) continue;
        out.emplace_back(kind, e.item, e.source, e.target);
    }
    return out;
}

// The reports without the file operations: the steps and their counts, which the preview
// sends as the run does.
std::vector<std::string> StepLines(const EngineRun& run) {
    std::vector<std::string> out;
    // The prefix catches both FILEBEGIN and FILEEND lines.
    for (const std::string& l : run.Lines())
        if (l.rfind("FILE", 0) != 0) out.push_back(l);
    return out;
}

// arrange is called after the first mirror and may edit both the tree and the draft. Values left
// out of a table row mean a standard run, files compared one by one, and a plan with no entries.
struct PreviewCase {
    const char* name;
    std::function<void(ProjectDraft&, const std::string& work)> arrange;
    bool complete = false;
    bool compareFiles = true; // packing reports its own way: counts only
    size_t entries = 0;       // how many records the plan holds
};

struct PreviewTest : ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTest, ThePlanIsWhatTheRunThenDoesAndNothingChanges) {
    const PreviewCase& c = GetParam();
    ProgramFolder program;
    TempDir work;
    const std::string src = work / "src", dst = work / "dst", his = work / "his";
    const std::string projectPath = work / "p.ovp";
    ProjectDraft draft = NewProject(projectPath, dst);
    draft.project.HistoryDestination = his;
    draft.execute.MaxHistory = 2;
    draft.items = {FolderItem(src, "docs")};
    draft.items[0].Synchronize = true;
    draft.items[0].SubFolder = true;
    MakeFile(src + "\\keep.txt", "unchanged");
    MakeFile(src + "\\old.txt", "first");
    MakeFile(src + "\\サブ\\深い.txt", "deep");
    WriteProject(draft);
    ASSERT_EQ(program.Run({projectPath, ""}).EndCode(), 0); // the first mirror
    c.arrange(draft, work.path());
    draft.execute.PerfectInterval = c.complete ? 0 : 5;
    draft.execute.NormalDone = 0;
    WriteProject(draft);

    std::map<std::string, FileState> before, after;
    Snap(work.path(), "", before);
    const std::string planPath = program / "plan.txt";
    EngineRun preview = program.Run({projectPath, "", "/preview:" + planPath});
    ASSERT_EQ(preview.EndCode(), 0);
    Snap(work.path(), "", after);
    EXPECT_EQ(Differences(before, after), std::vector<std::string>{});
    std::string text;
    ASSERT_EQ(io::ReadWholeFile(planPath, text), 0);
    PreviewPlan plan;
    ASSERT_TRUE(ReadPlan(text, plan)) << text;
    EXPECT_EQ(plan.mode, c.complete ? 1 : 0);
    EXPECT_EQ(plan.entries.size(), c.entries) << text;

    EngineRun run = program.Run({projectPath, ""});
    ASSERT_EQ(run.EndCode(), 0);
    EXPECT_EQ(StepLines(preview), StepLines(run));
    if (c.compareFiles) {
        EXPECT_EQ(StepsOfPlan(plan), StepsOfRun(run)) << text;
    }
    for (const PlanEntry& e : plan.entries) {
        if (e.kind == PlanKind::CopyNew || e.kind == PlanKind::CopyChanged) {
            EXPECT_GT(e.sourceTime, 0) << e.source;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PreviewTest,
    ::testing::Values(
        PreviewCase{"NothingChanged", [](ProjectDraft&, const std::string&) {}},
        PreviewCase{"NewAndChanged",
                    [](ProjectDraft&, const std::string& w) {
                        MakeFile(w + "\\src\\new.txt", "new");
                        MakeFile(w + "\\src\\old.txt", "second, longer");
                        SetLocalWriteTime(w + "\\src\\old.txt", 2030, 1, 2, 3, 4, 6);
                    },
                    false, true, 2},
        PreviewCase{"Removed",
                    [](ProjectDraft&, const std::string& w) {
                        DeleteFileW(WinPath(w + "\\src\\サブ\\深い.txt").c_str());
                        MakeFile(w + "\\dst\\docs\\stray.txt", "not in the source");
                    },
                    false, true, 2},
        // Folders go with their files: the source's サブ and a stray tree in the destination.
        PreviewCase{"FolderRemoved",
                    [](ProjectDraft&, const std::string& w) {
                        DeleteFileW(WinPath(w + "\\src\\サブ\\深い.txt").c_str());
                        RemoveDirectoryW(WinPath(w + "\\src\\サブ").c_str());
                        MakeFile(w + "\\dst\\docs\\stray\\x.txt", "not in the source");
                        MakeFolder(w + "\\dst\\docs\\空");
                    },
                    false, true, 5},
        PreviewCase{"Excluded",
                    [](ProjectDraft& d, const std::string& w) {
                        d.items[0].ExcludeMask = "*.log";
                        MakeFile(w + "\\src\\skip.log", "excluded");
                        MakeFile(w + "\\src\\take.txt", "taken");
                    },
                    false, true, 1},
        PreviewCase{"UnreachableSource",
                    [](ProjectDraft& d, const std::string& w) {
                        d.items.push_back(FolderItem(w + "\\gone", "gone"));
                        d.items.back().Synchronize = true;
                        MakeFile(w + "\\dst\\gone\\kept.txt", "kept");
                    }},
        PreviewCase{"CompressedItem",
                    [](ProjectDraft& d, const std::string& w) {
                        d.items.push_back(FolderItem(w + "\\zsrc", "packed"));
                        d.items.back().Compression = true;
                        MakeFile(w + "\\zsrc\\a.txt", "packed a");
                        MakeFile(w + "\\zsrc\\b.txt", "packed b");
                    },
                    false, false, 2},
        PreviewCase{"HistoryInACompleteRun",
                    [](ProjectDraft&, const std::string& w) {
                        MakeFile(w + "\\src\\old.txt", "changed for history");
                        SetLocalWriteTime(w + "\\src\\old.txt", 2030, 2, 3, 4, 5, 6);
                    },
                    // The copy of old.txt and, for history, the three files the first mirror
                    // recorded (old.txt once: the list holds each line once).
                    true, true, 4}),
    [](const ::testing::TestParamInfo<PreviewCase>& i) { return std::string(i.param.name); });

TEST(PreviewPlan, ReadsBackWhatItWrote) {
    // The sample mixes names outside ASCII, an item with an error, an empty source and three kinds
    // of entry, so that each has to survive the trip through text.
    PreviewPlan plan;
    plan.mode = 1;
    plan.projectName = "日次";
    plan.items = {{1, "C:\\作業\\", 0, ""}, {2, "D:\\x\\", 3, "D:\\x\\"}};
    plan.entries = {{PlanKind::CopyNew, 1, "C:\\作業\\a.txt", "E:\\b\\a.txt", 10, 1700000000, 0},
                    {PlanKind::Remove, 1, "", "E:\\b\\old.txt", 5, 0, 1600000000},
                    {PlanKind::History, 1, "C:\\作業\\a.txt", "F:\\h\\1\\a.txt", 10, 17, 0}};
    PreviewPlan back;
    ASSERT_TRUE(ReadPlan(WritePlan(plan), back));
    EXPECT_EQ(back, plan);
    const PlanTotals t = TotalsOf(plan);
    // Two entries have a source, but only the CopyNew one counts as a copy; the history entry does
    // not.
    EXPECT_EQ(t.copies, 1u);
    EXPECT_EQ(t.removalBytes, 5u);
    std::string cut = WritePlan(plan);
    cut.resize(cut.size() - 8); // a plan the engine did not finish writing
    EXPECT_FALSE(ReadPlan(cut, back));
}

} // namespace
} // namespace orv
