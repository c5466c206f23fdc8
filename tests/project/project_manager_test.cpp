#include "project/project_manager.h"

#include "project/list_updates.h"

#include "common/datetime.h"
#include "common/file_io.h"
#include "common/ini.h"
#include "common/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "common/win_text_win.h"
#include <windows.h>
#endif

namespace orv {
namespace {

using test::ReadFile;
using test::SourcePath;
using test::TempDir;
using test::WriteFile;

std::string Fixture(const char* name) {
    return ReadFile(SourcePath(std::string("tests/project/data/") + name));
}

// The list file is in code page 932. A character without a place there makes value() throw, so a
// wrong test text fails at once.
std::string Cp932(const std::string& utf8) {
    return Utf8ToCp932(utf8).value();
}

// The members depend on their order: the folder must exist before the list path is built from it,
// and the path before the manager takes it.
struct ManagerFixture : ::testing::Test {
    TempDir dir;
    std::string list = dir / "_orvane.prj";
    TQOrvaneProjectManager m{list};
    int missing = 0, changed = 0;
    void SetUp() override {
        m.OnListMissing = [this](auto*) { ++missing; };
        m.OnListChanged = [this](auto*) { ++changed; };
    }
    // Lists the given project files (active) by hand, as an older installation would.
    void WriteList(const std::vector<std::pair<std::string, std::string>>& entries) {
        // Replaces the whole list file. The flag is passed as text so that a test can also store
        // values the manager itself would not write, such as "2" or "abc".
        std::string text = "[Lists]\r\n";
        for (auto& [k, v] : entries)
            text += k + "=" + v + "\r\n";
        WriteFile(list, Cp932(text));
    }
};

TEST_F(ManagerFixture, WritesProjectFilesByteExact) {
    std::string path = dir / "written.ovp";
    TQProjectSection p;
    p.ProjectPath = path;
    p.Active = true;
    p.Name = "日本語プロジェクト";
    p.FirstCreatedDate = 45000.5;
    p.UpdateDate = 45001.25;
    p.PreviousExecuted = 45002.75;
    p.LastExecutedDate = 45003.125;
    p.Destination = "D:\\バックアップ\\";
    p.HistoryDestination = "D:\\履歴";
    // Equal to the number of items written below, so the record still matches once the item
    // sections are in the file.
    p.SourceItems = 2;
    p.ConfirmFileCheck = true;
    p.CheckDestinationSerial = true;
    p.DestinationSerial = "ＵＳＢメモリ";
    p.ErrorRange = 3;
    // Does not come back from the file, which is why it is cleared in p before the comparison
    // further down.
    p.RealtimeFolder = "never stored";
    m.WriteProjectSection(p);

    TQExecuteSection e;
    e.Appointment = kAppointInterval | kAppointTime;
    e.Interval = 90;
    e.IdleTime = 5;
    e.PerfectInterval = -1;
    e.NormalDone = 2;
    e.MaxHistory = 4;
    e.ExecuteOnStarting = true;
    TQTime t;
    // Times are fractions of a day: 0.375 is 9:00.
    t.Time = 0.375;
    // Weekdays count from 1 for Sunday to 7 for Saturday; element 0 stays unused.
    t.WeekDay[1] = t.WeekDay[7] = true;
    e.Times = {t};
    m.WriteExecuteSection(e, p);

    TQItem folder = DefaultItem();
    folder.Category = kCategoryFolder;
    folder.Address = "C:\\表示\\";
    folder.SubFolder = true;
    folder.FileMask = "*.txt *.doc";
    folder.ExcludeMask = "*.bak";
    folder.DestinationSubFolder = "docs";
    TQItem reg = DefaultItem();
    reg.Category = kCategoryRegistry;
    reg.Timing = kTimingCompleteOnly;
    reg.Address = "HKEY_CURRENT_USER\\Software\\Tarvix";
    reg.DestinationSubFolder = "reg\\tarvix.reg";
    m.WriteItemSections({folder, reg}, p);

    EXPECT_EQ(ReadFile(path), Fixture("written.ovp"));
    // Writing a project also enters it in the list, here as active and below the comment block.
    EXPECT_EQ(ReadFile(list), std::string(kListFileHeader) + "[Lists]\r\n" + path + "=1\r\n");

    // And it reads back as written.
    ASSERT_EQ(m.ProjectSections.size(), 1u);
    TQProjectSection back = m.ProjectSections[0];
    p.RealtimeFolder.clear();
    // p never had its version set; a stored project reads back as version 1.
    p.Version = 1;
    EXPECT_EQ(back, p);
    EXPECT_EQ(m.ExecuteSections[0], e);
    ASSERT_TRUE(m.LoadItems(back));
    EXPECT_EQ(m.Items, (TQItems{folder, reg}));
}

TEST_F(ManagerFixture, LoadsAnOlderHandWrittenFileWithDefaultsAndFieldWidths) {
    std::string path = dir / "old.ovp";
    WriteFile(path, Fixture("old.ovp"));
    WriteList({{path, "1"}});
    // The clock is taken on both sides of the load, so a date filled in with the current time must
    // lie between the two.
    const DateTime before = NowLocal();
    ASSERT_TRUE(m.LoadProjects());
    const DateTime after = NowLocal();
    EXPECT_EQ(changed, 1);
    const TQProjectSection p = m.ProjectSections[0];
    EXPECT_EQ(p.Name, "古いプロジェクト");
    EXPECT_EQ(p.Version, 1);
    EXPECT_TRUE(p.Active);
    EXPECT_TRUE(p.ConfirmDeleteFile); // any non-zero value
    EXPECT_EQ(p.ErrorRange, 3);       // not a number: the default
    EXPECT_EQ(p.PreviousExecuted, 0);
    // Absent dates: now.
    const DateTime second = 1.0 / 86400;
    for (auto [name, date] :
         {std::pair{"FirstCreatedDate", p.FirstCreatedDate}, std::pair{"UpdateDate", p.UpdateDate},
          std::pair{"LastExecutedDate", p.LastExecutedDate}}) {
        EXPECT_GE(date, before - second) << name;
        EXPECT_LE(date, after + second) << name;
    }
    const TQExecuteSection e = m.ExecuteSections[0];
    EXPECT_EQ(e.Appointment, kAppointIdle | kAppointTime | kAppointInterval); // 8 and above
    EXPECT_EQ(e.Interval, 5);                                                 // 2^16 + 5 in 16 bits
    EXPECT_EQ(e.IdleTime, 44);                                                // 300 in 8 bits
    EXPECT_EQ(e.PerfectInterval, 16);
    // The low 16 bits read as a signed number: -70000 + 65536 = -4464.
    EXPECT_EQ(e.NormalDone, static_cast<int16_t>(-70000));
    ASSERT_EQ(e.Times.size(), 2u); // Time2 is missing: Time3 is not read
    EXPECT_TRUE(e.Times[0].WeekDay[2]);
    EXPECT_EQ(e.Times[1].Day, 15);

    ASSERT_TRUE(m.LoadItems(p));
    ASSERT_EQ(m.Items.size(), 3u);
    EXPECT_EQ(m.Items[0].Address, "C:\\ソフト\\readme.txt");
    EXPECT_EQ(m.Items[0].FileMask, "*.*");
    EXPECT_TRUE(m.Items[0].Synchronize);
    EXPECT_FALSE(m.Items[1].Synchronize);
    EXPECT_EQ(m.Items[1].Timing, kTimingNever);
    EXPECT_EQ(m.Items[2], DefaultItem()); // no section at all

    // Rewriting with two appointments leaves Time3 and its keys in the file, and keeps the
    // unknown key of [Project].
    m.WriteExecuteSection(e, p);
    // Erasing old appointments stops at the first missing number. Two are written, Time2 does not
    // exist, so Time3 is not reached.
    IniDocument d = IniDocument::Parse(ReadFile(path));
    EXPECT_TRUE(d.KeyExists("ExecuteOption", "Time3"));
    EXPECT_TRUE(d.KeyExists("ExecuteOption", "Day3"));
    EXPECT_EQ(d.GetString("Project", "Unknown"), "kept as it is");
    // With four appointments written the numbers have no gap, so going down to one erases Time1 to
    // Time3 with their day and weekday keys.
    TQExecuteSection four = e;
    four.Times.resize(4);
    m.WriteExecuteSection(four, p);
    four.Times.resize(1);
    m.WriteExecuteSection(four, p);
    d = IniDocument::Parse(ReadFile(path));
    EXPECT_TRUE(d.KeyExists("ExecuteOption", "Time0"));
    for (const char* gone : {"Time1", "Day1", "WeekDay1-1", "WeekDay1-7", "Time3", "Day3"})
        EXPECT_FALSE(d.KeyExists("ExecuteOption", gone)) << gone;
}

TEST_F(ManagerFixture, AppointmentDecoding) {
    // Up to 7 the number is the set of trigger bits itself, 8 and above give all three, and a
    // negative number gives none.
    const std::pair<int, uint8_t> cases[] = {{0, 0}, {1, 1}, {3, 3},   {5, 5},  {6, 6},
                                             {7, 7}, {8, 7}, {100, 7}, {-1, 0}, {-100, 0}};
    for (auto [stored, set] : cases)
        EXPECT_EQ(DecodeAppointment(stored), set) << stored;
}

TEST_F(ManagerFixture, MissingSectionsAndDamagedFilesGiveDefaults) {
    std::string a = dir / "noexec.ovp", b = dir / "garbage.ovp";
    WriteFile(a, "[Project]\r\nName=x\r\n");
    WriteFile(b, std::string("\x00\xFF\x81[[[\r\n=\r\n[Project]\r\nName\r\n\x93", 21));
    WriteList({{a, "0"}, {b, "abc"}});
    ASSERT_TRUE(m.LoadProjects());
    const TQExecuteSection& e = m.ExecuteSections[0];
    EXPECT_EQ(e.Appointment, 0);
    EXPECT_EQ(e.Interval, 90);
    EXPECT_EQ(e.IdleTime, 5);
    EXPECT_EQ(e.PerfectInterval, 5);
    EXPECT_EQ(e.NormalDone, 0);
    EXPECT_EQ(e.MaxHistory, 0);
    EXPECT_TRUE(e.Times.empty());
    EXPECT_FALSE(m.ProjectSections[0].Active);
    EXPECT_FALSE(m.ProjectSections[1].Active); // not a number: inactive
    EXPECT_EQ(m.ProjectSections[1].ErrorRange, 3);
}

TEST_F(ManagerFixture, ItemSectionsAreErasedUpToTheFirstGap) {
    std::string path = dir / "p.ovp";
    std::string text = "[Project]\r\nName=p\r\nSourceItems=5\r\n";
    for (int n : {0, 1, 2, 3, 4, 6})
        text += "[Item" + std::to_string(n) + "]\r\nAddress=a\r\n";
    WriteFile(path, text);
    WriteList({{path, "1"}});
    ASSERT_TRUE(m.LoadProjects());
    // Item0 and Item1 are rewritten, then Item2, Item3 and Item4 are erased one after the other
    // until Item5 is not found.
    m.WriteItemSections({DefaultItem(), DefaultItem()}, m.ProjectSections[0]);
    IniDocument d = IniDocument::Parse(ReadFile(path));
    EXPECT_EQ(d.GetString("Project", "SourceItems"), "2");
    EXPECT_TRUE(d.SectionExists("Item0"));
    EXPECT_TRUE(d.SectionExists("Item1"));
    for (const char* gone : {"Item2", "Item3", "Item4"})
        EXPECT_FALSE(d.SectionExists(gone));
    EXPECT_TRUE(d.SectionExists("Item6")); // beyond the gap at Item5
}

TEST_F(ManagerFixture, ZeroPreviousExecutedIsWrittenAsNow) {
    TQProjectSection p;
    p.ProjectPath = dir / "new.ovp";
    p.Name = "new";
    double before = NowLocal();
    m.WriteProjectSection(p);
    ASSERT_EQ(m.ProjectSections.size(), 1u);
    // The tolerance of 1e-6 days, about 0.09 s, allows for what the date loses on its way through
    // text.
    EXPECT_GE(m.ProjectSections[0].PreviousExecuted, before - 1e-6);
    EXPECT_EQ(ReadFile(p.ProjectPath).substr(0, std::string(kProjectFileHeader).size()),
              kProjectFileHeader);
}

TEST_F(ManagerFixture, MissingProjectFilesLoadAsNotFoundAndNeverCreateFiles) {
    std::string real = dir / "real.ovp", gone = dir / "gone.ovp";
    WriteFile(real, "[Project]\r\nName=real\r\n");
    WriteList({{gone, "1"}, {real, "1"}});
    ASSERT_TRUE(m.LoadProjects());
    ASSERT_EQ(m.ProjectSections.size(), 2u);
    // The entry keeps its place in the vector but shows the marker as path and name. The real path
    // remains in the list file only, so code that writes must not take ProjectPath for a file name
    // here.
    EXPECT_EQ(m.ProjectSections[0].ProjectPath, kNotFound);
    EXPECT_EQ(m.ProjectSections[0].Name, kNotFound);
    EXPECT_FALSE(m.ProjectSections[0].Active);

    // Stamping every project (as opening the list does) writes the real one only.
    m.OpenList("");
    EXPECT_FALSE(io::FileExists(dir / kNotFound));
    EXPECT_FALSE(io::FileExists(gone));
    IniDocument l = IniDocument::Parse(ReadFile(list));
    EXPECT_EQ(l.Keys("Lists"), (std::vector<std::string>{gone, real}));

    // Rewriting the list in a new order keeps the missing entry under its listed path.
    TQProjectSection r1, r2;
    // These records carry no path, so each is matched to its list entry by name; the marker name
    // finds the missing project.
    r1.Name = "real";
    r1.Active = false;
    r2.Name = kNotFound;
    r2.Active = true;
    m.RewriteList({r1, r2});
    l = IniDocument::Parse(ReadFile(list));
    EXPECT_EQ(l.Keys("Lists"), (std::vector<std::string>{real, gone}));
    EXPECT_EQ(l.GetString("Lists", real), "0");
    EXPECT_EQ(m.ProjectSections[0].Name, "real");
}

TEST_F(ManagerFixture, RewriteListKeepsTwoProjectsOfOneName) {
    std::string a = dir / "a.ovp", b = dir / "b.ovp";
    WriteFile(a, "[Project]\r\nName=same\r\n");
    WriteFile(b, "[Project]\r\nName=same\r\n");
    WriteList({{a, "1"}, {b, "1"}});
    ASSERT_TRUE(m.LoadProjects());
    TQProjectSection r;
    r.Name = "same";
    r.Active = true;
    // Two equal names without paths must use up two different entries. Matching both to the first
    // would drop b from the list.
    m.RewriteList({r, r});
    IniDocument l = IniDocument::Parse(ReadFile(list));
    EXPECT_EQ(l.Keys("Lists"), (std::vector<std::string>{a, b}));
    // Records that carry their path are placed by it.
    TQProjectSection pb = m.ProjectSections[1], pa = m.ProjectSections[0];
    m.RewriteList({pb, pa});
    EXPECT_EQ(m.ProjectSections[0].ProjectPath, b);
    EXPECT_EQ(m.ProjectSections[1].ProjectPath, a);
}

TEST_F(ManagerFixture, ListOpeningAddingAndRemoving) {
    // An empty [Lists] is replaced by the comment block alone, and the list counts as missing.
    WriteFile(list, "[Lists]\r\n");
    m.OpenList("");
    EXPECT_EQ(ReadFile(list), kListFileHeader);
    EXPECT_EQ(missing, 1);

    // Opening with a path lists it as active, also when it was listed inactive.
    std::string p = dir / "p.ovp";
    WriteFile(p, "[Project]\r\nName=p\r\n");
    WriteList({{p, "0"}});
    m.OpenList(p);
    IniDocument l = IniDocument::Parse(ReadFile(list));
    EXPECT_EQ(l.GetString("Lists", p), "1");
    EXPECT_TRUE(m.ProjectSections[0].Active);
    // The file had no such date, so a value above 0 shows that opening the list stamped the
    // project.
    EXPECT_GT(m.ProjectSections[0].PreviousExecuted, 0);

    // Removing the only project leaves an empty [Lists]; reloading reports the list missing.
    m.RemoveFromList(m.ProjectSections[0]);
    // The second report: the first came from the empty list at the start of this test.
    EXPECT_EQ(missing, 2);
    EXPECT_TRUE(io::FileExists(p)); // the project file stays
    l = IniDocument::Parse(ReadFile(list));
    EXPECT_TRUE(l.SectionExists("Lists"));
    EXPECT_TRUE(l.Keys("Lists").empty());

    m.AddToList(p);
    EXPECT_EQ(IniDocument::Parse(ReadFile(list)).GetString("Lists", p), "1");
    ASSERT_EQ(m.ProjectSections.size(), 1u);
}

TEST_F(ManagerFixture, ListsAreReadInFileOrderWithTheirFlags) {
    std::vector<std::string> paths;
    for (const char* n : {"z.ovp", "a.ovp", "m.ovp"}) {
        paths.push_back(dir / n);
        WriteFile(paths.back(), "[Project]\r\nName=" + std::string(n) + "\r\n");
    }
    WriteList({{paths[0], "2"}, {paths[1], "0"}, {paths[2], "1"}});
    ASSERT_TRUE(m.LoadProjects());
    ASSERT_EQ(m.ProjectSections.size(), 3u);
    EXPECT_EQ(m.ProjectSections[0].Name, "z.ovp");
    EXPECT_TRUE(m.ProjectSections[0].Active);
    EXPECT_FALSE(m.ProjectSections[1].Active);
    EXPECT_TRUE(m.ProjectSections[2].Active);
}

#ifdef _WIN32
TEST_F(ManagerFixture, AProjectFileThatCannotBeReadIsAClearErrorAndIsNeverWrittenOver) {
    std::string path = dir / "locked.ovp";
    WriteFile(path, "[Project]\r\nName=locked\r\n");
    WriteList({{path, "1"}});
    HANDLE h = CreateFileW(orv::WinPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The list loads; the entry is set aside, with no path to write to.
    ASSERT_TRUE(m.LoadProjects());
    EXPECT_EQ(m.ProjectSections[0].Name, kNotReadable);
    EXPECT_EQ(m.ProjectSections[0].ProjectPath, kNotFound);
    try {
        m.LoadItems([&] {
            TQProjectSection q;
            q.ProjectPath = path;
            q.SourceItems = 1;
            return q;
        }());
        ADD_FAILURE() << "a locked project file loaded";
    } catch (const ProjectFileError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.code(), ERROR_SHARING_VIOLATION);
    }
    TQProjectSection p;
    p.ProjectPath = path;
    p.Name = "other";
    EXPECT_THROW(m.WriteProjectSection(p), ProjectFileError);
    CloseHandle(h);
    EXPECT_EQ(ReadFile(path), "[Project]\r\nName=locked\r\n");
}
#endif

TEST_F(ManagerFixture, MissingListFileFailsTheLoad) {
    EXPECT_FALSE(m.LoadProjects());
    m.Reload();
    // One report for both calls: Reload reports a missing list through the callback, LoadProjects
    // by its result.
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(changed, 0);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The due check on project files: each project has the interval trigger (90 minutes) and a
// PreviousExecuted relative to now.
TEST_F(ManagerFixture, DueCheckRequestsEachDueProjectOnceAndRestampsAClockSetBack) {
    struct Case {
        const char* name;
        bool active;
        double hoursAgo; // negative: ahead of the clock
    };
    // The interval is 90 minutes, or 1.5 hours. So 2 and 1.6 hours ago are due and 1 hour ago is
    // not; 2 hours ago on an inactive project does not count.
    const Case cases[] = {{"due", true, 2},       {"waiting", true, 1},
                          {"inactive", false, 2}, {"also-due", true, 1.6},
                          {"set-back", true, -3}, {"just-ahead", true, -0.5}};
    const DateTime now = NowLocal();
    for (const Case& c : cases) {
        TQProjectSection p;
        p.ProjectPath = dir / (std::string(c.name) + ".ovp");
        p.Name = c.name;
        p.Active = c.active;
        // Dates are counted in days, hence the division by 24. A negative number of hours gives a
        // date ahead of now.
        p.PreviousExecuted = now - c.hoursAgo / 24;
        m.WriteProjectSection(p);
        TQExecuteSection e;
        e.Appointment = kAppointInterval;
        e.Interval = 90;
        m.WriteExecuteSection(e, p);
    }
    ASSERT_EQ(m.ProjectSections.size(), std::size(cases));

    // Each request stamps and writes its project, which reloads the list under the check.
    std::vector<std::string> requested;
    // The project is taken by value because writing it reloads ProjectSections, which would leave
    // a reference into the vector dangling.
    m.OnDue = [&](void* sender, TQProjectSection p, const std::string& folder) {
        EXPECT_EQ(sender, &m);
        EXPECT_TRUE(folder.empty());
        requested.push_back(p.Name);
        p.PreviousExecuted = NowLocal();
        m.WriteProjectSection(p);
    };
    // Reads through a second manager, so the answer comes from disk and not from what m holds in
    // memory.
    auto previous = [&](const char* name) {
        TQOrvaneProjectManager fresh(list);
        fresh.LoadProjects();
        for (const TQProjectSection& p : fresh.ProjectSections)
            if (p.Name == name) return p.PreviousExecuted;
        ADD_FAILURE() << name;
        return DateTime(0);
    };
    const DateTime justAhead = previous("just-ahead");

    m.CheckDueProjects(0);
    EXPECT_EQ(requested, (std::vector<std::string>{"due", "also-due"}));
    // A PreviousExecuted hours ahead is now; half an hour ahead is left to come round.
    EXPECT_NEAR(previous("set-back"), NowLocal(), 2.0 / 86400);
    // Both values were read from the file, so an untouched date must match exactly and needs no
    // tolerance.
    EXPECT_EQ(previous("just-ahead"), justAhead);

    // The next tick finds nothing: the requests were written, the restamp is loaded too.
    for (const TQProjectSection& p : m.ProjectSections) {
        if (p.Name == std::string("set-back")) {
            EXPECT_NEAR(p.PreviousExecuted, NowLocal(), 2.0 / 86400);
        }
    }
    m.CheckDueProjects(0);
    // The count is still 2: both requested projects were stamped with the current time, and the
    // one set back starts a fresh interval.
    EXPECT_EQ(requested.size(), 2u);
}

// A window's edit is written into the file as it is now: what others wrote since the window
// read the project (the engine's run dates and count of standard runs, another window's
// field) stays, and only the fields the window changed are written.
TEST_F(ManagerFixture, ChangesAreWrittenIntoTheFileAsItIsNow) {
    const std::string p = dir / "p.ovp";
    WriteFile(p, "[Project]\r\nName=p\r\nDestination=D:\\\r\nLastExecutedDate=100\r\n"
                 "[ExecuteOption]\r\nInterval=60\r\nNormalDone=1\r\nTime0=0.5\r\n");
    m.AddToList(p);
    const TQProjectSection before = m.ProjectSections.at(0);
    const TQExecuteSection executeBefore = m.ExecuteSections.at(0);
    // Meanwhile: a run ends and counts, someone else renames the project.
    ASSERT_EQ(UpdateIniFile(p,
                            [](IniDocument& d) {
                                d.Set("Project", "LastExecutedDate", "200");
                                d.Set("Project", "Name", "renamed");
                                d.Set("ExecuteOption", "NormalDone", "2");
                            }),
              0);
    TQProjectSection after = before;
    after.Destination = "E:\\";
    after.Active = false;
    TQExecuteSection executeAfter = executeBefore;
    executeAfter.Interval = 45;
    m.WriteProjectChanges(before, after);
    m.WriteExecuteChanges(executeBefore, executeAfter, after);
    IniDocument d = IniDocument::Parse(ReadFile(p));
    EXPECT_EQ(d.GetString("Project", "Destination"), "E:\\");
    EXPECT_EQ(d.GetString("Project", "LastExecutedDate"), "200");
    EXPECT_EQ(d.GetString("Project", "Name"), "renamed");
    EXPECT_FALSE(d.KeyExists("Project", "SourceItems")) << "unchanged fields are not written";
    EXPECT_EQ(d.GetString("ExecuteOption", "Interval"), "45");
    EXPECT_EQ(d.GetString("ExecuteOption", "NormalDone"), "2");
    EXPECT_EQ(d.GetString("ExecuteOption", "Time0"), "0.5") << "unchanged times stay as written";
    EXPECT_FALSE(m.ProjectSections.at(0).Active);

    // Set times that changed are written whole; surplus ones go.
    TQExecuteSection fewer = m.ExecuteSections.at(0);
    TQExecuteSection none = fewer;
    none.Times.clear();
    m.WriteExecuteChanges(fewer, none, m.ProjectSections.at(0));
    d = IniDocument::Parse(ReadFile(p));
    EXPECT_FALSE(d.KeyExists("ExecuteOption", "Time0"));
}

TEST_F(ManagerFixture, ChangesAreNeverWrittenIntoAFileThatIsNotAProjectNorListItAgain) {
    const std::string listed = dir / "listed.ovp", other = dir / "other.txt",
                      gone = dir / "gone.ovp", unlisted = dir / "unlisted.ovp";
    WriteFile(listed, "[Project]\r\nName=listed\r\nDestination=D:\\\r\n");
    WriteFile(unlisted, "[Project]\r\nName=unlisted\r\nDestination=D:\\\r\n");
    WriteFile(other, "not a project\r\n");
    m.AddToList(listed);
    struct Case {
        const char* name;
        std::string path;
    };
    for (const Case& c :
         {Case{"not a project", other}, Case{"missing", gone}, Case{"not listed", unlisted}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = io::FileExists(c.path) ? ReadFile(c.path) : "";
        TQProjectSection before;
        before.ProjectPath = c.path;
        TQProjectSection after = before;
        after.Name = "changed";
        after.Active = true;
        m.WriteProjectChanges(before, after);
        m.WriteActive(c.path, true);
        if (c.path == unlisted) {
            EXPECT_NE(ReadFile(c.path), bytes) << "a project file that left the list is saved";
        } else {
            EXPECT_EQ(io::FileExists(c.path) ? ReadFile(c.path) : "", bytes);
        }
        EXPECT_EQ(IniDocument::Parse(ReadFile(list)).Keys("Lists"),
                  std::vector<std::string>{listed});
    }
}

TEST_F(ManagerFixture, AProjectWhoseFileCannotBeWrittenIsNotListed) {
    TQProjectSection p;
    p.ProjectPath = dir / "missing/p.ovp";
    p.Name = "p";
    EXPECT_THROW(m.WriteProjectSection(p), ProjectFileError);
    EXPECT_FALSE(io::FileExists(list)) << "no list entry for a file that was not written";
}

TEST(ListUpdateSubscribers, EverySubscriberHearsEachReloadUntilItLeaves) {
    ListUpdateSubscribers list;
    std::vector<std::string> heard;
    ListUpdateSubscribers::Subscription editor = list.Subscribe([&] { heard.push_back("editor"); });
    {
        ListUpdateSubscribers::Subscription dialog =
            list.Subscribe([&] { heard.push_back("dialog"); });
        list.Notify();
    }
    list.Notify();
    EXPECT_EQ(heard, (std::vector<std::string>{"editor", "dialog", "editor"}));

    // Leaving and joining inside a round: who left is not called, who joined waits.
    heard.clear();
    ListUpdateSubscribers::Subscription late, second;
    editor = list.Subscribe([&] {
        heard.push_back("editor again");
        second.Reset();
        late = list.Subscribe([&] { heard.push_back("late"); });
    });
    second = list.Subscribe([&] { heard.push_back("second"); });
    list.Notify();
    EXPECT_EQ(heard, std::vector<std::string>{"editor again"});
    EXPECT_EQ(list.Count(), 2u);
}

// Listed entries that are no project files: each is set aside as what it is, none is ever
// written (however its bytes would come back from an INI rewrite), and the projects beside it
// load and are stamped as usual.
TEST_F(ManagerFixture, EntriesThatAreNoProjectsAreSetAsideAndNeverWritten) {
    const std::string project = dir / "p.ovp";
    WriteFile(project, "[Project]\r\nName=p\r\nDestination=D:\\\r\nPreviousExecuted=1\r\n");
    struct Case {
        const char* name;
        std::string file; // created with these bytes; none for a missing one
        bool create;
        const char* shownAs;
    };
    // A program: lone line ends and NUL bytes, which an INI rewrite would turn into CR LF.
    std::string program("MZ\x90\0\x03\0\0\0\x04\0\nPE\0\0\r\x1b[Lists]\nx=1\n", 27);
    const Case cases[] = {
        {"program.exe", program, true, kNotAProject},
        {"readme.txt", "Orvane\nreadme\r\n[Other]\r\nk=v\n", true, kNotAProject},
        {"empty.ovp", "", true, kNotAProject},
        {"missing.ovp", "", false, kNotFound},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Case& c : cases) {
        if (c.create) WriteFile(dir / c.name, c.file);
        entries.emplace_back(dir / c.name, "1");
    }
    const std::string folder = dir / "folder.ovp";
    ASSERT_EQ(io::CreateDirectories(folder), 0);
    entries.emplace_back(folder, "1");
    entries.emplace_back(project, "1");
    WriteList(entries);

    m.OpenList("");
    ASSERT_EQ(m.ProjectSections.size(), entries.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(m.ProjectSections[i].ProjectPath, kNotFound);
        EXPECT_EQ(m.ProjectSections[i].Name, cases[i].shownAs);
        if (cases[i].create)
            EXPECT_EQ(ReadFile(dir / cases[i].name), cases[i].file);
        else
            EXPECT_FALSE(io::FileExists(dir / cases[i].name));
    }
    EXPECT_EQ(m.ProjectSections[std::size(cases)].Name, kNotFound); // the folder
    EXPECT_TRUE(io::DirectoryExists(folder));
    const TQProjectSection& p = m.ProjectSections.back();
    EXPECT_EQ(p.ProjectPath, project);
    EXPECT_GT(p.PreviousExecuted, 40000.0); // stamped at the opening

    // A writer that names such a file is refused, and the file stays as it was.
    TQProjectSection asProject = p;
    asProject.ProjectPath = dir / "program.exe";
    EXPECT_THROW(m.WriteProjectSection(asProject), ProjectFileError);
    EXPECT_THROW(m.WriteExecuteSection(TQExecuteSection{}, asProject), ProjectFileError);
    EXPECT_THROW(m.WriteItemSections({DefaultItem()}, asProject), ProjectFileError);
    m.StampPreviousExecuted(asProject.ProjectPath, 45000);
    EXPECT_EQ(ReadFile(dir / "program.exe"), program);
}

// Nothing is written when nothing changes, even where the file's bytes would not survive a
// rewrite (lone line ends); a change writes only the value changed.
TEST_F(ManagerFixture, AFileIsWrittenOnlyWhenAValueInItChanges) {
    const std::string project = dir / "p.ovp";
    TQProjectSection first;
    first.ProjectPath = project;
    first.Name = "p";
    first.Active = true;
    first.PreviousExecuted = 45000;
    m.WriteProjectSection(first);
    // The same values, with lone line ends and a key of another writer.
    std::string text = ReadFile(project);
    text.replace(text.find("\r\n"), 2, "\n");
    text.replace(text.rfind("\r\n"), 2, "\r");
    text += "Own=x\n";
    WriteFile(project, text);
    ASSERT_TRUE(m.LoadProjects());
    const std::string listBefore = ReadFile(list);
    m.WriteProjectSection(m.ProjectSections[0]);
    m.WriteProjectChanges(m.ProjectSections[0], m.ProjectSections[0]);
    EXPECT_EQ(ReadFile(project), text);
    EXPECT_EQ(ReadFile(list), listBefore);

    TQProjectSection renamed = m.ProjectSections[0];
    renamed.Name = "q";
    // Another writer changed the destination meanwhile: it stays.
    WriteFile(project, "[Project]\r\nName=p\r\nDestination=E:\\\r\nOwn=x\r\n");
    m.WriteProjectChanges(m.ProjectSections[0], renamed);
    EXPECT_EQ(ReadFile(project), "[Project]\r\nName=q\r\nDestination=E:\\\r\nOwn=x\r\n");
    m.WriteProjectChanges(m.ProjectSections[0], m.ProjectSections[0]);
    EXPECT_EQ(ReadFile(project), "[Project]\r\nName=q\r\nDestination=E:\\\r\nOwn=x\r\n");
    EXPECT_EQ(m.ProjectSections[0].Name, "q");
}

// The last good run and the warning limit: keys only files that set them have. The run's end
// writes its key alone into the file as it is now; an edit meanwhile stays, and an editor's
// later save of its older copy does not take the run back.
TEST_F(ManagerFixture, TheLastGoodRunAndTheWarningLimitAreWrittenOnlyWhenSet) {
    const std::string p = dir / "p.ovp";
    WriteFile(p, "[Project]\r\nName=p\r\nDestination=D:\\\r\n");
    m.AddToList(p);
    ASSERT_EQ(m.ProjectSections.size(), 1u);
    const TQProjectSection loaded = m.ProjectSections[0];
    EXPECT_EQ(loaded.LastGoodRunDate, 0);
    EXPECT_EQ(loaded.WarnAfterDays, kWarnAfterDaysDefault);

    // A whole write of a project that never set them leaves them out.
    m.WriteProjectSection(loaded);
    IniDocument d = IniDocument::Parse(ReadFile(p));
    EXPECT_FALSE(d.KeyExists("Project", "LastGoodRunDate"));
    EXPECT_FALSE(d.KeyExists("Project", "WarnAfterDays"));

    // Someone renames the project, then a run ends well.
    ASSERT_EQ(UpdateIniFile(p, [](IniDocument& doc) { doc.Set("Project", "Name", "renamed"); }), 0);
    const std::string beforeRun = ReadFile(p);
    TQOrvaneProjectManager::WriteLastGoodRun(p, 46397.5);
    d = IniDocument::Parse(ReadFile(p));
    EXPECT_EQ(d.GetString("Project", "LastGoodRunDate"), "46397.5");
    EXPECT_EQ(d.GetString("Project", "Name"), "renamed");
    std::string withoutKey = ReadFile(p);
    withoutKey.erase(withoutKey.find("LastGoodRunDate=46397.5\r\n"), 25);
    EXPECT_EQ(withoutKey, beforeRun) << "nothing else of the file changes";

    // The editor held the project from before the run and saves a new limit: only the limit
    // is written, 0 as well (never warn), which differs from the default.
    m.Reload();
    TQProjectSection edited = loaded;
    edited.WarnAfterDays = 0;
    m.WriteProjectChanges(loaded, edited);
    d = IniDocument::Parse(ReadFile(p));
    EXPECT_EQ(d.GetString("Project", "LastGoodRunDate"), "46397.5");
    EXPECT_EQ(d.GetString("Project", "WarnAfterDays"), "0");
    ASSERT_EQ(m.ProjectSections.size(), 1u);
    EXPECT_EQ(m.ProjectSections[0].LastGoodRunDate, 46397.5);
    EXPECT_EQ(m.ProjectSections[0].WarnAfterDays, 0);

    // A file that is no project, or none at all, is never written.
    const std::string other = dir / "notes.ini";
    WriteFile(other, "[Notes]\r\nA=1\r\n");
    TQOrvaneProjectManager::WriteLastGoodRun(other, 46397.5);
    EXPECT_EQ(ReadFile(other), "[Notes]\r\nA=1\r\n");
    TQOrvaneProjectManager::WriteLastGoodRun(dir / "missing.ovp", 46397.5);
    EXPECT_FALSE(io::FileExists(dir / "missing.ovp"));
}

#ifdef _WIN32
// Device names are no files: an entry naming one is not found, and nothing opens the device
// (a serial port or the console would wait for ever). A project held open by another program
// without sharing is set aside for that load only, and loads once it is free again.
TEST_F(ManagerFixture, DevicesAreNotFoundAndAProjectHeldOpenLoadsWhenFree) {
    const std::string project = dir / "p.ovp";
    WriteFile(project, "[Project]\r\nName=p\r\nDestination=D:\\\r\n");
    const std::string held = dir / "held.ovp";
    WriteFile(held, "[Project]\r\nName=held\r\nDestination=D:\\\r\n");
    const char* devices[] = {"COM1", "AUX", "CON", "CONIN$", "LPT1", "NUL", "\\\\.\\COM1"};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* d : devices)
        entries.emplace_back(d, "1");
    entries.emplace_back(held, "1");
    entries.emplace_back(project, "1");
    WriteList(entries);
    HANDLE h = CreateFileW(Wide(held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    m.OpenList("");
    CloseHandle(h);
    ASSERT_EQ(m.ProjectSections.size(), entries.size());
    for (size_t i = 0; i < std::size(devices); ++i)
        EXPECT_EQ(m.ProjectSections[i].Name, kNotFound) << devices[i];
    EXPECT_EQ(m.ProjectSections[std::size(devices)].Name, kNotReadable);
    EXPECT_EQ(m.ProjectSections.back().Name, "p");
    EXPECT_GT(m.ProjectSections.back().PreviousExecuted, 40000.0);

    m.Reload();
    EXPECT_EQ(m.ProjectSections[std::size(devices)].Name, "held");
    EXPECT_EQ(m.ProjectSections[std::size(devices)].ProjectPath, held);
}
#endif

} // namespace
} // namespace orv
