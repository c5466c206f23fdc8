#include "report/report_messages.h"
#include "resident/run_queue.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TQProjectSection Project(const std::string& path) {
    TQProjectSection p;
    p.ProjectPath = path;
    p.Name = "name of " + path;
    return p;
}

TEST(RunQueueTest, OneRunAtATimeAndNoDuplicates) {
    RunQueue q;
    EXPECT_EQ(q.Enqueue(Project("C:\\a.ovp")), RunQueue::Enqueued::StartNow);
    ASSERT_EQ(q.TakeNext()->ProjectPath, "C:\\a.ovp");
    EXPECT_TRUE(q.busy());
    // Queued and current projects are not added again, under any name of their file.
    for (const char* name : {"C:\\a.ovp", "C:\\A.ovp", "C:/a.ovp", "C:\\src\\..\\a.ovp"})
        EXPECT_EQ(q.Enqueue(Project(name)), RunQueue::Enqueued::Duplicate) << name;
    EXPECT_EQ(q.Enqueue(Project("C:\\b.ovp")), RunQueue::Enqueued::Waiting);
    EXPECT_EQ(q.Enqueue(Project("C:\\b.ovp")), RunQueue::Enqueued::Duplicate);
    EXPECT_EQ(q.Enqueue(Project("c:\\x\\..\\B.OVP")), RunQueue::Enqueued::Duplicate);
    EXPECT_EQ(q.Enqueue(Project("C:\\A.ovp.x")), RunQueue::Enqueued::Waiting);
    EXPECT_EQ(q.queue().size(), 2u);

    q.ProjectEnded();
    EXPECT_FALSE(q.busy());
    EXPECT_EQ(q.TakeNext()->ProjectPath, "C:\\b.ovp");
    // Once b runs, a may be queued again.
    EXPECT_EQ(q.Enqueue(Project("C:\\a.ovp")), RunQueue::Enqueued::Waiting);
    q.ProjectEnded();
    EXPECT_EQ(q.TakeNext()->ProjectPath, "C:\\A.ovp.x");
    q.ProjectEnded();
    EXPECT_EQ(q.TakeNext()->ProjectPath, "C:\\a.ovp");
    q.ProjectEnded();
    EXPECT_FALSE(q.TakeNext().has_value()); // the batch is over
    EXPECT_TRUE(q.busy());
}

// A change in a folder of the running project may come after the run listed it, and a consent
// to held removals given while it runs is not its own: each is followed by one more run, never
// by more, and a waiting run takes the strongest consent asked of it.
TEST(RunQueueTest, WhatTheRunningRunMayMissFollowsItOnce) {
    RunQueue q;
    ASSERT_EQ(q.Enqueue(Project("C:\\a.ovp")), RunQueue::Enqueued::StartNow);
    ASSERT_TRUE(q.TakeNext());
    TQProjectSection change = Project("C:\\A.ovp");
    change.RealtimeFolder = "C:\\src";
    EXPECT_EQ(q.Enqueue(Project("C:\\a.ovp")), RunQueue::Enqueued::Duplicate); // a timer's
    EXPECT_EQ(q.Enqueue(change), RunQueue::Enqueued::Waiting);
    EXPECT_EQ(q.Enqueue(change), RunQueue::Enqueued::Duplicate);
    TQProjectSection confirmed = Project("C:\\a.ovp");
    confirmed.RemovalConsent = kConsentAllow;
    EXPECT_EQ(q.Enqueue(confirmed), RunQueue::Enqueued::Duplicate); // joins the waiting run
    ASSERT_EQ(q.queue().size(), 1u);
    EXPECT_EQ(q.queue()[0].RemovalConsent, kConsentAllow);
    EXPECT_EQ(q.queue()[0].RealtimeFolder, "C:\\src");
    // A change in another folder of the project waits with its own run; a third folder too.
    for (const char* folder : {"C:\\other", "C:\\third"}) {
        TQProjectSection elsewhere = change;
        elsewhere.RealtimeFolder = folder;
        EXPECT_EQ(q.Enqueue(elsewhere), RunQueue::Enqueued::Waiting) << folder;
        EXPECT_EQ(q.Enqueue(elsewhere), RunQueue::Enqueued::Duplicate) << folder;
    }
    EXPECT_EQ(q.queue().size(), 3u);

    RunQueue r;
    ASSERT_EQ(r.Enqueue(Project("C:\\b.ovp")), RunQueue::Enqueued::StartNow);
    ASSERT_TRUE(r.TakeNext());
    TQProjectSection confirmedB = Project("C:\\b.ovp");
    confirmedB.RemovalConsent = kConsentAllow;
    EXPECT_EQ(r.Enqueue(confirmedB), RunQueue::Enqueued::Waiting) << "a consent the run lacks";
    TQProjectSection asked = Project("C:\\b.ovp");
    asked.RemovalConsent = kConsentAsk;
    r.ProjectEnded();
    ASSERT_TRUE(r.TakeNext());
    EXPECT_EQ(r.Enqueue(asked), RunQueue::Enqueued::Duplicate) << "the running run has more";
}

TEST(RunQueueTest, ClearingDropsTheWaitingRuns) {
    RunQueue q;
    q.Enqueue(Project("a"));
    q.TakeNext();
    q.Enqueue(Project("b"));
    q.Enqueue(Project("c"));
    // Clear forgets the current run as well as b and c: busy() turns false although ProjectEnded
    // was not called for a.
    q.Clear();
    EXPECT_FALSE(q.busy());
    EXPECT_TRUE(q.queue().empty());
}

// Writes each event as one line with the state at that moment, so a field that is reset too early
// or left stale shows up in the comparison.
struct Recorder : ReportEvents {
    std::vector<std::string> events;
    void Progress(const RunProgress& s) override {
        events.push_back("progress mode=" + std::to_string(s.runMode) + " name='" +
                         s.projectName + "' items=" + std::to_string(s.itemNumber) + "/" +
                         std::to_string(s.itemCount) + " item='" + s.itemText +
                         "' step=" + std::to_string(s.step) + " " + std::to_string(s.index) +
                         "/" + std::to_string(s.total) + " file='" + s.fileName + "'");
    }
    void FileEnd(int32_t code, const std::string& a, const std::string& b) override {
        events.push_back("fileend " + std::to_string(code) + " '" + a + "' '" + b + "'");
    }
    void ProjectEnd(int32_t code, const std::string& reason) override {
        events.push_back("end " + std::to_string(code) + " '" + reason + "'");
    }
};

TEST(ReportTest, ARunsReportsRaiseTheEventsInOrder) {
    RunProgress s;
    Recorder r;
    // Each report is a message, two numbers and up to two texts. The run mode 0x101 must come out
    // as mode 1 with 2 items, and the numbers 11 to 18 must not appear in the events.
    const std::vector<EngineReport> reports{
        {UM_PROJECTSTART, 11, 12, "C:\\p.ovp", "P"},
        {UM_RUNMODE, 0x101, 2},
        {UM_ITEMSTEP, kStepItemBegin, 13, "C:\\src"},
        {UM_ITEMSTEP, kStepCopying, 1},
        {UM_FILEBEGIN, 1, 14, "C:\\src\\a.txt"},
        {UM_FILEEND, 15, 0, "D:\\dst\\a.txt"},
        {UM_ITEMSTEP, kStepRemoving, 0},
        {UM_ITEMSTEP, kStepItemBegin, 16, "HKEY_CURRENT_USER\\Software\\X"},
        {UM_ITEMSTEP, kStepRegistry, 17, "D:\\dst\\X.reg"},
        {UM_PROJECTEND, kEndFailure, 18, "理由"},
    };
    for (const EngineReport& rep : reports)
        ApplyReport(s, rep, r);
    // An item's begin raises the item number and sets step, index and total back to 0, but the
    // file name stays until another report replaces it: item 2 still shows a.txt. The end of a
    // file takes its source from that stored name and raises no progress. The registry step has no
    // file reports of its own, so it raises the file's end itself, between two progress events.
    // The project's end is likewise followed by a progress event.
    EXPECT_EQ(r.events,
              (std::vector<std::string>{
                  "progress mode=0 name='P' items=0/0 item='' step=0 0/0 file=''",
                  // The run mode's single blank is what the log's header waits for.
                  "progress mode=1 name='P' items=0/2 item=' ' step=0 0/0 file=''",
                  "progress mode=1 name='P' items=1/2 item='C:\\src' step=0 0/0 file=''",
                  "progress mode=1 name='P' items=1/2 item='C:\\src' step=3 0/1 file=''",
                  "progress mode=1 name='P' items=1/2 item='C:\\src' step=3 1/1 "
                  "file='C:\\src\\a.txt'",
                  "fileend 0 'C:\\src\\a.txt' 'D:\\dst\\a.txt'",
                  "progress mode=1 name='P' items=1/2 item='C:\\src' step=4 0/0 "
                  "file='C:\\src\\a.txt'",
                  "progress mode=1 name='P' items=2/2 item='HKEY_CURRENT_USER\\Software\\X' "
                  "step=0 0/0 file='C:\\src\\a.txt'",
                  "progress mode=1 name='P' items=2/2 item='HKEY_CURRENT_USER\\Software\\X' "
                  "step=6 0/0 file='D:\\dst\\X.reg'",
                  "fileend 6 'HKEY_CURRENT_USER\\Software\\X' 'D:\\dst\\X.reg'",
                  "progress mode=1 name='P' items=2/2 item='HKEY_CURRENT_USER\\Software\\X' "
                  "step=6 0/0 file='D:\\dst\\X.reg'",
                  "end 999 '理由'",
                  "progress mode=1 name='P' items=2/2 item='HKEY_CURRENT_USER\\Software\\X' "
                  "step=6 0/0 file='D:\\dst\\X.reg'",
              }));
}

// The copy amounts: the plan after the step's report, files counted as their copies end
// (only in the copy step), KiB as the engine says, all of it from nothing for the next item.
// KiB travel as 32 bits without sign.
TEST(ReportTest, TheCopyAmountsFollowTheCopyStepItemByItem) {
    RunProgress s;
    struct Amounts : ReportEvents {
        std::vector<std::string> seen;
        void Progress(const RunProgress& p) override {
            seen.push_back(std::to_string(p.filesDone) + "/" + std::to_string(p.planFiles) + " " +
                           std::to_string(p.doneKiB) + "-" + std::to_string(p.failedKiB) + "/" +
                           std::to_string(p.planKiB));
        }
        void FileEnd(int32_t, const std::string&, const std::string&) override {}
        void ProjectEnd(int32_t, const std::string&) override {}
    } r;
    const std::vector<EngineReport> reports{
        {UM_ITEMSTEP, kStepItemBegin, 1, "C:\\a"},
        {UM_ITEMSTEP, kStepCopying, 2},
        {UM_COPYPLAN, 2, int64_t(int32_t(0xF0000000u))}, // 3.75 TiB, as the receiver reads it
        {UM_FILEBEGIN, 1, 2, "C:\\a\\x"},
        {UM_FILEEND, 3, 5, "D:\\x"},
        {UM_FILEBEGIN, 2, 4, "C:\\a\\y"},
        {UM_FILEEND, 5, 0, "D:\\y"},
        {UM_COPYDONE, int64_t(int32_t(0xE0000000u)), 7},
        {UM_ITEMSTEP, kStepRemoving, 1},
        {UM_FILEBEGIN, 1, 6, "D:\\z"},
        {UM_FILEEND, 7, 0, ""}, // a removal: no copy done
        {UM_ITEMSTEP, kStepItemBegin, 8, "C:\\b"},
    };
    for (const EngineReport& rep : reports)
        ApplyReport(s, rep, r);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"0/0 0-0/0", "0/0 0-0/0", "0/2 0-0/4026531840",
                                                "0/2 0-0/4026531840", "1/2 0-0/4026531840",
                                                "2/2 3758096384-7/4026531840",
                                                "2/2 3758096384-7/4026531840",
                                                "2/2 3758096384-7/4026531840", "0/0 0-0/0"}));
}

TEST(ReportTest, OtherMessagesRaiseNothing) {
    RunProgress s;
    Recorder r;
    // A message that is not a run report is passed over without an event or an error.
    ApplyReport(s, {1024 + 5, 1, 2}, r);
    EXPECT_TRUE(r.events.empty());
}

} // namespace
} // namespace orv
