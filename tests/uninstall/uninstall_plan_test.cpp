// The uninstaller's rules: the second stage's command line both ways, and which files the
// choice code collects from a program folder and its project list.
#include "uninstall/uninstall_plan.h"

#include "strings/orvane_string.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orv::uninstall {
namespace {

using Strings = std::vector<std::string>;

// The folder's last backslash stands directly before the closing quote. Under the C runtime's
// rules that pair would be an escaped quote, so the test holds writer and splitter to a form in
// which a backslash is an ordinary character and the folder comes back byte for byte.
TEST(UninstallCommandLine, FolderWithTrailingDelimiterSurvivesTheRoundTrip) {
    const std::string folder = "C:\\Program Files\\オルヴェイン\\";
    const std::string params = SecondStageParameters(str::kUninstallWord, 15, folder);
    EXPECT_EQ(params, "Uninstall \"15\" \"C:\\Program Files\\オルヴェイン\\\"");
    Strings all = SplitCommandLine("\"C:\\Temp dir\\orvremove.exe\" " + params);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], "C:\\Temp dir\\orvremove.exe");
    // The first element is the program's own path, which ParseSecondStage does not expect, so it
    // gets the parameters from the second element on.
    std::optional<SecondStage> s = ParseSecondStage({all.begin() + 1, all.end()}, "Uninstall");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->code, 15);
    EXPECT_EQ(s->folder, folder);
}

TEST(UninstallCommandLine, OnlyTheExactWordStartsTheSecondStage) {
    struct Case {
        // Each row has one of three outcomes: another word or none (false, false), a valid second
        // stage (true, false), or the right word with a wrong count, code or folder (false, true).
        // Codes run from 0 to 15, and the folder must be absolute and end in a backslash.
        Strings params;
        bool second, malformed;
    } cases[] = {
        {{}, false, false},
        {{"uninstall", "1", "C:\\p\\"}, false, false},
        {{"UNINSTALL", "1", "C:\\p\\"}, false, false},
        {{"Uninstall ", "1", "C:\\p\\"}, false, false},
        {{"Uninstall", "1", "C:\\p\\"}, true, false},
        {{"Uninstall", "0", "\\\\srv\\share\\p\\"}, true, false},
        {{"Uninstall", "16", "C:\\p\\"}, false, true},
        {{"Uninstall", "-1", "C:\\p\\"}, false, true},
        {{"Uninstall", "x", "C:\\p\\"}, false, true},
        {{"Uninstall", "1", "C:\\p"}, false, true},
        {{"Uninstall", "1", "p\\"}, false, true},
        {{"Uninstall", "1"}, false, true},
    };
    for (const Case& c : cases) {
        // Starts as true so that the rows expecting false also prove that the function writes the
        // flag, even when the first word does not match.
        bool malformed = true;
        std::optional<SecondStage> s = ParseSecondStage(c.params, "Uninstall", &malformed);
        std::string what = c.params.empty() ? "(none)" : c.params[0];
        for (size_t i = 1; i < c.params.size(); ++i)
            what += " | " + c.params[i];
        EXPECT_EQ(s.has_value(), c.second) << what;
        EXPECT_EQ(malformed, c.malformed) << what;
    }
}

TEST(UninstallCommandLine, SplitsLikeTheProgramReadsItsParameters) {
    // Quotes group characters without ending the parameter, so "b c"d becomes "b cd". An empty
    // pair still counts as a parameter, while runs of blanks produce none.
    EXPECT_EQ(SplitCommandLine("  a  \"b c\"d \"\" e"), (Strings{"a", "b cd", "", "e"}));
    // If the backslash escaped the quote, the quoted part would run on and swallow the y; three
    // parameters show that it closes there.
    EXPECT_EQ(SplitCommandLine("x \"C:\\a\\\" y"), (Strings{"x", "C:\\a\\", "y"}));
}

// A file system of a few files for the collection.
struct FakeFs {
    // Keys are compared exactly, letter case included, unlike on a real Windows file system, so a
    // test must add a file in the spelling that will be looked up.
    std::map<std::string, std::string> files; // path -> bytes
    // These only mark paths as not plain; read still returns the bytes of a marked path that is
    // also in files.
    std::set<std::string> folders, systemFiles;
    // A path listed here still counts as a plain file, but reading it fails just as for a missing
    // one.
    std::set<std::string> unreadable;
    // The view's functions hold a pointer to this object and look things up when called, so the
    // view must not outlive it, and later changes to the sets show through.
    FileView View() {
        FileView v;
        v.isPlainFile = [this](const std::string& p) {
            return files.count(p) && !systemFiles.count(p) && !folders.count(p);
        };
        v.read = [this](const std::string& p) -> std::optional<std::string> {
            auto it = files.find(p);
            if (it == files.end() || unreadable.count(p)) return std::nullopt;
            return it->second;
        };
        return v;
    }
};

const std::string kFolder = "C:\\Orvane\\";
const std::string kProject = "[Project]\r\nName=x\r\nVersion=1\r\n";

// Orvane.txt, Readme.txt and orvremove.jpn are left out on purpose of this folder although
// Program() expects them: program names are collected without asking whether they exist. The
// reverse holds for logfile.txt, which is present but in no expected list.
FakeFs ProgramFolder(const std::string& list) {
    FakeFs fs;
    for (const char* n : {"Orvane.exe", "orvengine.exe", "Orvane.chm", "orvremove.exe",
                          "Orvane.ini", "logfile.txt"})
        fs.files[kFolder + n] = "x";
    fs.files[kFolder + "_orvane.prj"] = list;
    return fs;
}

// The order is part of the expectation: sorted without regard to case, so "Orvane.txt" comes
// before "orvengine.exe". Tests that insert a settings file count positions in this list.
Strings Program() {
    return {kFolder + "Orvane.chm",    kFolder + "Orvane.exe",    kFolder + "Orvane.txt",
            kFolder + "orvengine.exe", kFolder + "orvremove.exe", kFolder + "orvremove.jpn",
            kFolder + "Readme.txt"};
}

// The code is a sum of choices: 1 takes the program files, 2 the settings files, 8 the listed
// projects. 4 adds no file here, and 15 is all of them together.
TEST(UninstallCollection, EachCodeCollectsItsFilesSorted) {
    // The entries stand in reverse order and with different values, 1 and 0, so the result shows
    // that sorting is done by the collection and that the value does not matter.
    const std::string list = ";Orvane for Windows 9x/NT Initilization File\r\n\r\n[Lists]\r\n"
                             "D:\\p\\b.ovp=1\r\nD:\\p\\A.ovp=0\r\n";
    FakeFs fs = ProgramFolder(list);
    fs.files["D:\\p\\b.ovp"] = kProject;
    fs.files["D:\\p\\A.ovp"] = kProject;
    // Only the .ovp files exist in the fake; the three companions are expected from the project's
    // name alone, with the extension exchanged.
    const Strings a = {"D:\\p\\A.ovp", "D:\\p\\A.tat", "D:\\p\\A.tbl", "D:\\p\\A.upd"};
    const Strings b = {"D:\\p\\b.ovp", "D:\\p\\b.tat", "D:\\p\\b.tbl", "D:\\p\\b.upd"};
    Strings settings = {kFolder + "Orvane.ini", kFolder + "_orvane.prj"};

    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 1).paths, Program());
    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 0).paths, Strings{});
    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 4).paths, Strings{});
    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 2).paths, settings);
    Strings projects = a;
    projects.insert(projects.end(), b.begin(), b.end());
    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 8).paths, projects);

    // Everything: one sorted list, the program folder's names among each other by case-free
    // order ("_" sorts after the letters).
    Strings all = {kFolder + "Orvane.chm",    kFolder + "Orvane.exe",    kFolder + "Orvane.ini",
                   kFolder + "Orvane.txt",    kFolder + "orvengine.exe", kFolder + "orvremove.exe",
                   kFolder + "orvremove.jpn", kFolder + "Readme.txt",    kFolder + "_orvane.prj"};
    Strings expected = all;
    // Appending keeps the order because every path on C: sorts before those on D:.
    expected.insert(expected.end(), projects.begin(), projects.end());
    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 15).paths, expected);
}

// Code 9 is 1 + 8, so program and project files share one folder and one sorted list: the
// project's .ovp, .tat and .tbl fall between Orvane.exe and Orvane.txt, and its .upd after it.
TEST(UninstallCollection, ProjectsInTheProgramFolderInterleaveByName) {
    FakeFs fs =
        ProgramFolder("[Lists]\r\nC:\\Orvane\\Orvane.ovp=1\r\nC:\\Orvane\\orvane.ovp=1\r\n");
    fs.files[kFolder + "Orvane.ovp"] = kProject;
    const Strings got = CollectDeletions(fs.View(), kFolder, 9).paths;
    const Strings expected = {kFolder + "Orvane.chm",    kFolder + "Orvane.exe",
                              kFolder + "Orvane.ovp",    kFolder + "Orvane.tat",
                              kFolder + "Orvane.tbl",    kFolder + "Orvane.txt",
                              kFolder + "Orvane.upd",    kFolder + "orvengine.exe",
                              kFolder + "orvremove.exe", kFolder + "orvremove.jpn",
                              kFolder + "Readme.txt"};
    EXPECT_EQ(got, expected); // the second spelling of the same project is the same file
}

TEST(UninstallCollection, OnlyListedProjectFilesAndTheirCompanions) {
    const std::string list = "[Lists]\r\n"
                             "D:\\p\\gone.ovp=1\r\n" // missing: neither it nor its companions
                             "C:\\windows\\system32\\kernel32.dll=1\r\n" // not a project file
                             "C:\\windows\\system.ini=1\r\n"             // an INI, but no project
                             "D:\\p\\sys.ovp=1\r\n"                      // a system file
                             "D:\\p\\dir=1\r\n"                          // a folder
                             "D:\\p\\=1\r\n"                             // a folder path
                             "p\\rel.ovp=1\r\n"                          // relative
                             "=1\r\n"
                             ";D:\\p\\c.ovp=1\r\n" // a comment names nothing that exists
                             "D:\\p\\ok.ovp\r\n";  // no value: still listed
    FakeFs fs = ProgramFolder(list);
    fs.files["C:\\windows\\system32\\kernel32.dll"] = "MZ";
    fs.files["C:\\windows\\system.ini"] = "[drivers]\r\nwave=mmdrv.dll\r\n";
    // This file and the next two get valid project contents, so a failed content check cannot be
    // what keeps them out; the system mark, the folder mark and the relative path are what these
    // entries are about.
    fs.files["D:\\p\\sys.ovp"] = kProject;
    fs.systemFiles.insert("D:\\p\\sys.ovp");
    fs.files["D:\\p\\dir"] = kProject;
    fs.folders.insert("D:\\p\\dir");
    fs.files["p\\rel.ovp"] = kProject;
    fs.files["D:\\p\\ok.ovp"] = kProject;
    EXPECT_EQ(CollectDeletions(fs.View(), kFolder, 8).paths,
              (Strings{"D:\\p\\ok.ovp", "D:\\p\\ok.tat", "D:\\p\\ok.tbl", "D:\\p\\ok.upd"}));
}

TEST(UninstallCollection, ProjectListReadEitherCodePage) {
    // The list as the resident program writes it: code page 932 ("ﾌﾟﾛｼﾞｪｸﾄ" in half-width
    // kana and "計画" in double-byte), and once as UTF-8 after a byte-order mark.
    const std::string cp932 = "[Lists]\r\nD:\\\x8c\x76\x89\xe6\\\xcc\xdf.ovp=1\r\n";
    // The fake knows the project only under this spelling, so a list decoded with the wrong code
    // page would name a file that does not exist and collect nothing.
    const std::string name = "D:\\計画\\ﾌﾟ.ovp";
    for (const std::string& list :
         {cp932, std::string("\xEF\xBB\xBF[Lists]\r\n") + name + "=1\r\n"}) {
        FakeFs fs = ProgramFolder(list);
        fs.files[name] = kProject;
        Strings got = CollectDeletions(fs.View(), kFolder, 8).paths;
        // Four are the project and its three companions. The check must stop the test on failure,
        // since the next line reads the first element.
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0], name);
    }
}

TEST(UninstallCollection, UnreadableListLeavesTheProjectsOutAndTheRestIn) {
    FakeFs fs = ProgramFolder("[Lists]\r\n");
    // The list still exists as a file here, so it can be collected for deletion as a settings file
    // even though its contents cannot be read.
    fs.unreadable.insert(kFolder + "_orvane.prj");
    Collected c = CollectDeletions(fs.View(), kFolder, 15);
    EXPECT_TRUE(c.listUnreadable);
    Strings settingsAndProgram = Program();
    // Index 2 lies between Orvane.exe and Orvane.txt, where Orvane.ini sorts; the list itself goes
    // to the end because "_" sorts after the letters.
    settingsAndProgram.insert(settingsAndProgram.begin() + 2, kFolder + "Orvane.ini");
    settingsAndProgram.push_back(kFolder + "_orvane.prj");
    EXPECT_EQ(c.paths, settingsAndProgram);
    // No list at all is the same.
    fs.files.erase(kFolder + "_orvane.prj");
    c = CollectDeletions(fs.View(), kFolder, 9);
    EXPECT_TRUE(c.listUnreadable);
    EXPECT_EQ(c.paths, Program());
    // Without the project choice the list is not read at all.
    c = CollectDeletions(fs.View(), kFolder, 7);
    // Code 7 is 1 + 2 + 4, so the missing list is no failure. The nine paths are seven program
    // files and two settings files, the erased list among them.
    EXPECT_FALSE(c.listUnreadable);
    EXPECT_EQ(c.paths.size(), 9u);
}

TEST(UninstallBatch, RemovesTheCopyAndItselfByItsOwnName) {
    // The batch deletes itself last, because the command interpreter reads a batch from disk as it
    // runs and would not find the lines after its own deletion.
    EXPECT_EQ(BatchText("C:\\WINDOWS\\TEMP\\orvremove.exe", "C:\\WINDOWS\\TEMP\\orvdel1.bat"),
              "@echo off\r\nchoice /t:y,1\r\ndel C:\\WINDOWS\\TEMP\\orvremove.exe\r\n"
              "del C:\\WINDOWS\\TEMP\\orvdel1.bat\r\n");
    // With a blank in the path each name needs quotes, or del would take it as two names; the
    // paths without blanks above stay bare.
    EXPECT_EQ(BatchText("C:\\My Temp\\orvremove.exe", "C:\\My Temp\\orvdel.bat"),
              "@echo off\r\nchoice /t:y,1\r\ndel \"C:\\My Temp\\orvremove.exe\"\r\n"
              "del \"C:\\My Temp\\orvdel.bat\"\r\n");
    // Distinct names for every attempt, each a batch.
    std::set<std::string> names;
    for (int i = 0; i < kBatchNameAttempts; ++i) {
        const std::string n = BatchName(i);
        // insert reports false for a name already in the set, so a repeated name fails at the
        // attempt that produced it.
        EXPECT_TRUE(names.insert(n).second) << n;
        EXPECT_EQ(n.substr(n.size() - 4), ".bat");
    }
    EXPECT_EQ(BatchName(0), "orvdel.bat");
}

TEST(UninstallTraces, OnlyDeadShortcutsIntoTheProgramFolder) {
    // The missing files of other folders in the rows below are not in this set, so only the folder
    // comparison can keep those shortcuts from counting as dead.
    const std::set<std::string> existing = {kFolder + "Orvane.exe", "D:\\Other\\Orvane.exe"};
    auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
    struct Case {
        std::string target;
        bool dead;
    } cases[] = {
        {kFolder + "orvremove.exe", true},    // gone
        {"c:\\orvane\\ORVANE.CHM", true},     // the same folder in other letters
        {kFolder + "Orvane.exe", false},      // still there
        {"D:\\Other\\orvremove.exe", false},  // another copy's
        {kFolder + "sub\\Orvane.exe", false}, // below the folder, not in it
        {"C:\\Orvane2\\Orvane.exe", false},   // a folder of a longer name
        {"", false},                          // an unreadable shortcut
        {kFolder, false},
    };
    // A shortcut counts as dead only if its target lies directly in the folder and no longer
    // exists; an empty target or the bare folder names no file in it.
    for (const Case& c : cases)
        EXPECT_EQ(IsDeadLinkInto(c.target, kFolder, exists), c.dead) << c.target;
}

// The location matches with or without its trailing backslash and in any letter case, but only as
// a whole path: the parent "C:\", the longer "C:\Orvane2" and the bare name "Orvane" all belong to
// something else.
TEST(UninstallTraces, InstalledProgramsEntryOfThisFolderOnly) {
    struct Case {
        std::string location;
        bool ours;
    } cases[] = {
        {"C:\\Orvane", true},   {"C:\\Orvane\\", true}, {"c:\\ORVANE", true},
        {"C:\\Orvane2", false}, {"C:\\", false},        {"", false},
        {"Orvane", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEntryOfFolder(c.location, kFolder), c.ours) << c.location;
}

} // namespace
} // namespace orv::uninstall
