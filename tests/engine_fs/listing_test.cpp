// Listings on real folders: order, masks, exclusion, hidden folders, temporaries, names and
// lengths the system allows.
#include "engine/fs/file_ops.h"
#include "engine/fs/search_file.h"
#include "fs_fixture.h"
#include "support/temp_dir.h"

#include "common/datetime.h"
#include "common/win_text_win.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {
using test::Touch;

// One folder's part of a listing: its entry, then one group of file names per mask. The order
// inside a group is the file system's, so groups compare as sets.
struct Block {
    std::string folder; // relative to the root, "" for the root itself
    // A mask without matches is written as an empty group; it takes no entry from the listing.
    std::vector<std::vector<std::string>> groups;
};

// One cursor runs through the listing: each block takes its folder entry, then each group takes as
// many entries as it has names. With groups {a.txt, h.txt} and {b.log}, the root is entry 0, the
// first group entries 1 and 2, b.log entry 3, and the next block starts at 4. A file listed under
// the wrong mask therefore shows up as a difference in its group.
void ExpectListing(const std::string& root, const ListedFiles& files,
                   const std::vector<Block>& blocks) {
    size_t i = 0;
    for (const Block& b : blocks) {
        const std::string folder = root + "\\" + (b.folder.empty() ? "" : b.folder + "\\");
        // A failed ASSERT leaves only this helper, not the test that called it. It also guards the
        // index on the next line.
        ASSERT_LT(i, files.size()) << "missing " << folder;
        EXPECT_EQ(files[i].path, folder);
        ++i;
        for (const auto& group : b.groups) {
            std::vector<std::string> expected, got;
            for (const auto& name : group)
                expected.push_back(folder + name);
            // The second bound keeps a listing that is too short from being read past its end;
            // `got` is then shorter than `expected` and the comparison fails.
            for (size_t k = 0; k < group.size() && i < files.size(); ++k, ++i)
                got.push_back(files[i].path);
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << "in " << folder;
        }
    }
    // Entries left over after the last block are failures too, so the table has to name everything
    // that is listed.
    for (; i < files.size(); ++i)
        ADD_FAILURE() << "unexpected " << files[i].path;
}

// root: a.txt b.log c.bak h.txt(hidden)
//   sub: d.txt e.bak   sub\deep: f.txt g.log
//   hid (hidden): x.txt, hid\inner: y.txt      sys (system): s.txt
class ListingTree : public ::testing::Test {
  protected:
    void SetUp() override {
        root = dir / "root";
        Touch(root + "\\a.txt");
        Touch(root + "\\b.log");
        Touch(root + "\\c.bak");
        Touch(root + "\\h.txt", "x", FILE_ATTRIBUTE_HIDDEN);
        Touch(root + "\\sub\\d.txt");
        Touch(root + "\\sub\\e.bak");
        Touch(root + "\\sub\\deep\\f.txt");
        Touch(root + "\\sub\\deep\\g.log");
        Touch(root + "\\hid\\x.txt");
        Touch(root + "\\hid\\inner\\y.txt");
        // The attribute is set after the files are made and goes on the folder alone. x.txt,
        // `inner` and y.txt stay plain, so if they are absent from a listing, it is because of the
        // folder above them.
        test::MakeFolder(root + "\\hid", FILE_ATTRIBUTE_HIDDEN);
        Touch(root + "\\sys\\s.txt");
        test::MakeFolder(root + "\\sys", FILE_ATTRIBUTE_SYSTEM);
    }
    // Runs the same search with one thread and with four, expects equal paths in equal order, and
    // returns the listing of the single thread. Each test that calls it thus checks the threaded
    // walk as well.
    ListedFiles Search(bool sub, const std::string& masks, const std::string& exclude = "") {
        ListedFiles first;
        // Sub-folder trees listed side by side give the listing of one walk.
        for (unsigned threads : {1u, 4u}) {
            TQOrvaneSearchFile s;
            s.Folder = root;
            s.SubFolder = sub;
            s.FileMask = masks;
            s.ExcludeMask = exclude;
            s.Threads = threads;
            EXPECT_TRUE(s.Execute());
            // SplitTemporaries is left at its default here, so this list has to stay empty.
            EXPECT_TRUE(s.Temporaries.empty());
            if (threads == 1)
                first = s.Files;
            else
                EXPECT_EQ(test::Paths(s.Files), test::Paths(first)) << threads << " threads";
        }
        return first;
    }
    test::TempDir dir;
    std::string root;
};

struct ListingCase {
    const char* name;
    bool subFolder;
    const char* masks;
    const char* exclude;
    std::vector<Block> expected;
};
// ListingTree already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Listing : public ListingTree, public ::testing::WithParamInterface<ListingCase> {};
TEST_P(Listing, OrderAndContent) {
    const auto& c = GetParam();
    ExpectListing(root, Search(c.subFolder, c.masks, c.exclude), c.expected);
}
// The hidden h.txt belongs here: hidden folders drop out of a listing, hidden files do not.
const std::vector<std::string> kRootAll = {"a.txt", "b.log", "c.bak", "h.txt"};
// In each row, the groups follow the masks in their written order. In exclude_narrow_mask_listing,
// "c.bak" takes out the root's only .bak file and "e.*" the one in `sub`, so the second group is
// empty in both while the .txt groups stay whole. In exclude_first_occurrence, both masks list
// a.txt and h.txt; the exclusion takes a.txt from the first group only. An empty mask string still
// lists the folder entries.
INSTANTIATE_TEST_SUITE_P(
    Table, Listing,
    ::testing::Values(
        // Without sub-folders: the folder's entry, then its own files only (hidden too).
        ListingCase{"own_files_only", false, "*.*", "", {{"", {kRootAll}}}},
        ListingCase{"own_files_one_mask", false, "*.log", "", {{"", {{"b.log"}}}}},
        // Masks in the order written; hidden and system folders and all below them absent.
        ListingCase{"masks_in_order",
                    true,
                    "*.txt *.log",
                    "",
                    {{"", {{"a.txt", "h.txt"}, {"b.log"}}},
                     {"sub", {{"d.txt"}, {}}},
                     {"sub\\deep", {{"f.txt"}, {"g.log"}}}}},
        // An empty mask (two blanks) lists nothing.
        ListingCase{"empty_mask_between",
                    true,
                    "*.txt  *.log",
                    "",
                    {{"", {{"a.txt", "h.txt"}, {"b.log"}}},
                     {"sub", {{"d.txt"}, {}}},
                     {"sub\\deep", {{"f.txt"}, {"g.log"}}}}},
        ListingCase{"listed_twice",
                    true,
                    "*.* *.txt",
                    "",
                    {{"", {kRootAll, {"a.txt", "h.txt"}}},
                     {"sub", {{"d.txt", "e.bak"}, {"d.txt"}}},
                     {"sub\\deep", {{"f.txt", "g.log"}, {"f.txt"}}}}},
        ListingCase{"exclude_in_every_folder",
                    true,
                    "*.*",
                    "*.bak",
                    {{"", {{"a.txt", "b.log", "h.txt"}}},
                     {"sub", {{"d.txt"}}},
                     {"sub\\deep", {{"f.txt", "g.log"}}}}},
        ListingCase{"exclude_narrow_mask_listing",
                    true,
                    "*.txt *.bak",
                    "e.* c.bak",
                    {{"", {{"a.txt", "h.txt"}, {}}},
                     {"sub", {{"d.txt"}, {}}},
                     {"sub\\deep", {{"f.txt"}, {}}}}},
        // Folders are never excluded, whatever matches their names.
        ListingCase{
            "exclude_folder_names",
            true,
            "*.*",
            "sub deep *u* hid",
            {{"", {kRootAll}}, {"sub", {{"d.txt", "e.bak"}}}, {"sub\\deep", {{"f.txt", "g.log"}}}}},
        ListingCase{"exclude_everything",
                    true,
                    "*.*",
                    "*",
                    {{"", {{}}}, {"sub", {{}}}, {"sub\\deep", {{}}}}},
        // One excluded entry removes one occurrence, the first.
        ListingCase{"exclude_first_occurrence",
                    false,
                    "*.txt *.txt",
                    "a.txt",
                    {{"", {{"h.txt"}, {"a.txt", "h.txt"}}}}},
        ListingCase{"no_masks", true, "", "", {{"", {}}, {"sub", {}}, {"sub\\deep", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListingTree, EntriesCarryWhatTheEnumerationReturned) {
    Touch(root + "\\sized.dat", std::string(1234, 'z'));
    // The fields are year, month, day of the week, day, hour, minute, second and millisecond: 3
    // July 2022, 10:20:30. The day of the week is ignored in the conversion to a file time, so 0
    // does no harm.
    SYSTEMTIME t{2022, 7, 0, 3, 10, 20, 30, 0};
    test::SetLocalWriteTime(root + "\\sized.dat", t);
    ListedFiles files = Search(true, "*.*");
    ASSERT_FALSE(files.empty());
    // Each entry is compared with a fresh query of the same path, so values taken from the
    // enumeration must agree with what the system reports for the file itself.
    for (const ListedFile& f : files) {
        if (f.IsFolder()) {
            // A folder entry carries the marker value instead of a time, so its stamp cannot be
            // compared with that of a file.
            EXPECT_EQ(f.stamp, kNoFileStamp) << f.path;
            EXPECT_TRUE(f.attributes & FILE_ATTRIBUTE_DIRECTORY) << f.path;
        } else {
            EXPECT_EQ(f.stamp, FileStamp(f.path)) << f.path;
            // The archive bit is masked on both sides, so a difference in that bit alone is not a
            // failure.
            EXPECT_EQ(f.attributes & ~FILE_ATTRIBUTE_ARCHIVE,
                      test::Attributes(f.path) & ~FILE_ATTRIBUTE_ARCHIVE)
                << f.path;
        }
    }
    auto sized = std::find_if(files.begin(), files.end(),
                              [](const ListedFile& f) { return f.path.ends_with("sized.dat"); });
    // This has to be an ASSERT because the iterator is dereferenced next.
    ASSERT_NE(sized, files.end());
    EXPECT_EQ(sized->size, 1234u);
    CivilTime c;
    c.year = 2022, c.month = 7, c.day = 3, c.hour = 10, c.minute = 20, c.second = 30;
    // Only the low 32 bits of the stamp are compared with the packed civil time; the cast drops
    // the rest.
    EXPECT_EQ(static_cast<uint32_t>(sized->stamp), PackDosStamp(c));
    auto hidden = std::find_if(files.begin(), files.end(),
                               [](const ListedFile& f) { return f.path.ends_with("\\h.txt"); });
    ASSERT_NE(hidden, files.end());
    EXPECT_TRUE(hidden->attributes & FILE_ATTRIBUTE_HIDDEN);
}

// A plain recursive enumeration, the order the listing must follow.
void Preorder(const std::string& folder, std::vector<std::string>& out) {
    // `folder` must end in a backslash: it is stored in this form and serves as the prefix for the
    // search pattern and for the names found.
    out.push_back(folder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(WinPath(folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> files, subs;
    do {
        std::wstring n = fd.cFileName;
        if (n == L"." || n == L"..") continue;
        // Files are kept whatever their attributes, while hidden and system sub-folders are left
        // out with all they hold.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + Narrow(n));
        else if (!(fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            subs.push_back(folder + Narrow(n) + "\\");
    } while (FindNextFileW(h, &fd));
    // Closed before the recursion, so no search handle stays open while deeper folders are read.
    FindClose(h);
    // All files of a folder come before its first sub-folder, even if the enumeration returns them
    // mixed.
    out.insert(out.end(), files.begin(), files.end());
    for (const auto& s : subs)
        Preorder(s, out);
}

TEST(ListingOrder, FollowsTheEnumerationDepthFirst) {
    test::TempDir dir;
    const std::string root = dir / "r";
    // The names are not created in alphabetical order, and files 7, 8 and 9 lie beside folders.
    // The expected order comes from Preorder, so the test does not depend on how the file system
    // sorts.
    for (const char* f : {"m\\1", "m\\2", "m\\q\\3", "b\\4", "b\\w\\v\\5", "z\\6", "7", "8", "9",
                          "k\\j\\i\\h\\10", "k\\11", "m\\q\\12"})
        Touch(root + "\\" + f);
    TQOrvaneSearchFile s;
    s.Folder = root + "\\"; // the trailing delimiter is dropped
    s.SubFolder = true;
    s.FileMask = "*";
    ASSERT_TRUE(s.Execute());
    // Execute writes the shortened path back into the object.
    EXPECT_EQ(s.Folder, root);
    std::vector<std::string> expected;
    Preorder(root + "\\", expected);
    EXPECT_EQ(test::Paths(s.Files), expected);
}

TEST_F(ListingTree, CurrentFolderPartCannotBeListed) {
    // What such a folder holds cannot be known: the listing fails, so that nothing counts as
    // gone from it.
    TQOrvaneSearchFile s;
    s.Folder = root + "\\.\\sub";
    s.SubFolder = true;
    s.FileMask = "*.*";
    EXPECT_FALSE(s.Execute());
    EXPECT_EQ(s.ListError, ERROR_BAD_PATHNAME);
    EXPECT_TRUE(s.Files.empty());
    ListedFiles files;
    // This call gives no result to check, so a folder it cannot list shows only as an empty list.
    TQSearchFile::ListFilesInFolder(root + "\\.\\", "*.*", files);
    EXPECT_TRUE(files.empty());
}

TEST_F(ListingTree, NotAFolder) {
    // Three kinds of bad folder: one that is missing, one that is a file, and an empty string.
    for (const std::string& f : {root + "\\missing", root + "\\a.txt", std::string()}) {
        TQOrvaneSearchFile s;
        s.Folder = f;
        s.FileMask = "*.*";
        // An entry left from earlier use must not survive a failed run, or a caller could take it
        // for a result.
        s.Files.push_back({"stale"});
        EXPECT_FALSE(s.Execute()) << f;
        EXPECT_TRUE(s.Files.empty());
    }
}

TEST_F(ListingTree, ListFoldersAndListFilesByMasks) {
    ListedFiles list;
    // With an empty list, the folder itself comes first, then its sub-folders depth first; `hid`
    // and `sys` are absent.
    TQSearchFile::ListFolders(root, true, list);
    EXPECT_EQ(test::Paths(list),
              (std::vector<std::string>{root + "\\", root + "\\sub\\", root + "\\sub\\deep\\"}));
    // A list that is not empty gets the sub-folders only; without recursion, the folder only.
    ListedFiles more{{"first"}};
    TQSearchFile::ListFolders(root + "\\sub\\", true, more);
    EXPECT_EQ(test::Paths(more), (std::vector<std::string>{"first", root + "\\sub\\deep\\"}));
    TQSearchFile::ListFolders(root, false, more);
    // Without recursion, the folder itself is added even though the list already holds entries.
    // The count goes from two to three.
    EXPECT_EQ(more.back().path, root + "\\");
    EXPECT_EQ(more.size(), 3u);

    ListedFiles files;
    // The mask order decides: e.bak comes before d.txt because "*.bak" is written first. There is
    // no folder entry, and nothing from `deep`.
    TQSearchFile::ListFilesByMasks(root + "\\sub", "*.bak *.txt", files);
    EXPECT_EQ(test::Paths(files),
              (std::vector<std::string>{root + "\\sub\\e.bak", root + "\\sub\\d.txt"}));
    files.clear();
    TQSearchFile::ListFilesByMasks(root, "", files);
    EXPECT_TRUE(files.empty());
}

TEST(ListingMasks, LongNamesOnly) {
    test::TempDir dir;
    for (const char* f :
         {"page.html", "page.htm", "README", "a.txt", "archive.tar.gz", "LongName.Text"})
        Touch(dir / f);
    // Windows' own search also matches short 8.3 names, where such a name could let "*.htm" find
    // page.html or "*.tex" find LongName.Text. The expected names leave those out. "*." takes
    // names without a dot, and "long*.t*" shows that case is ignored.
    struct {
        const char* mask;
        std::vector<std::string> names;
    } cases[] = {{"*.htm", {"page.htm"}},         {"*.", {"README"}},
                 {"*.gz", {"archive.tar.gz"}},    {"*.tex", {}},
                 {"long*.t*", {"LongName.Text"}}, {"page.ht?", {"page.htm"}}};
    for (const auto& c : cases) {
        ListedFiles files;
        TQSearchFile::ListFilesInFolder(dir.path() + "\\", c.mask, files);
        std::vector<std::string> got;
        for (const auto& f : files)
            got.push_back(ExtractFileName(f.path));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.names) << c.mask;
    }
}

TEST(ListingNames, LongPathsAndNamesOutsideCodePage932) {
    test::TempDir dir;
    const std::string deep = test::LongFolder(dir / "r", 300);
    // The Korean, emoji and simplified Chinese names cannot be written in code page 932; the
    // Japanese one can, as a contrast.
    const std::vector<std::string> names = {"한국어.txt", "emoji😀.txt", "中文简体.txt",
                                            "日本語.txt"};
    for (const auto& n : names) {
        // Each file holds its own name, so the loop below can tell whether a listed path opens the
        // file it names, not merely some file.
        Touch(deep + "\\" + n, n);
        Touch(dir / "r" + "\\폴더\\" + n, n);
    }
    TQOrvaneSearchFile s;
    s.Folder = dir / "r";
    s.SubFolder = true;
    s.FileMask = "*.txt";
    ASSERT_TRUE(s.Execute());
    size_t longFiles = 0, korean = 0;
    for (const ListedFile& f : s.Files) {
        if (f.IsFolder()) continue;
        EXPECT_EQ(test::Content(f.path), ExtractFileName(f.path)); // the path opens that file
        EXPECT_NE(f.stamp, kNoFileStamp);
        // The size is in UTF-8 bytes. `deep` alone has at least 300, so every file in it counts.
        if (f.path.size() > 300) ++longFiles;
        if (f.path.find("\\폴더\\") != std::string::npos) ++korean;
    }
    EXPECT_EQ(longFiles, names.size());
    EXPECT_EQ(korean, names.size());
    size_t levels = 0;
    // Counts the levels LongFolder made by finding their common text in the path. With seven
    // levels, the total below is 8 files, 2 folders and 7 levels: 17 entries.
    for (size_t p = deep.find("長いフォルダ"); p != std::string::npos;
         p = deep.find("長いフォルダ", p + 1))
        ++levels;
    // The files, and the entries of r, 폴더 and each level.
    EXPECT_EQ(s.Files.size(), 2 * names.size() + 2 + levels);
}

TEST_F(ListingTree, TemporariesAreListedApart) {
    const std::string t1 = root + "\\" + TemporaryName(1, 1);
    const std::string t2 = root + "\\sub\\deep\\" + TemporaryName(2, 2);
    // Read-only, so the removal at the end of the test has to get past that attribute.
    Touch(t1, "partial", FILE_ATTRIBUTE_READONLY);
    Touch(t2);
    // Neither the masks nor the exclusion affect which temporaries are reported: "*.txt" and an
    // empty mask find t1 as well. "*.* *" matches it twice but reports it once. Only SubFolder
    // decides whether t2 is found.
    struct {
        bool sub;
        const char* masks;
        std::vector<std::string> temporaries;
    } cases[] = {{true, "*.*", {t1, t2}}, {true, "*.txt", {t1, t2}}, {false, "*.*", {t1}},
                 {false, "*.* *", {t1}},  {false, "*.txt", {t1}},    {false, "", {t1}}};
    for (const auto& c : cases) {
        TQOrvaneSearchFile s;
        s.Folder = root;
        s.SubFolder = c.sub;
        s.FileMask = c.masks;
        s.ExcludeMask = "*.~orvtmp";
        s.SplitTemporaries = true;
        ASSERT_TRUE(s.Execute());
        for (const ListedFile& f : s.Files)
            EXPECT_FALSE(IsTemporaryName(f.path)) << c.masks << ": " << f.path;
        auto temps = test::Paths(s.Temporaries), expected = c.temporaries;
        // The order of the temporaries is not part of the check, so both lists are sorted.
        std::sort(temps.begin(), temps.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(temps, expected) << c.masks << (c.sub ? " with sub-folders" : "");
    }
    // Without a list for them, they are files like any other, and they can be found by name.
    ListedFiles plain;
    TQSearchFile::ListFilesInFolder(root + "\\", "*" + std::string(kTemporarySuffix), plain);
    EXPECT_EQ(test::Paths(plain), std::vector<std::string>{t1});

    // A source listing keeps them among the files: there they are the user's own.
    TQOrvaneSearchFile source;
    source.Folder = root;
    source.SubFolder = true;
    source.FileMask = "*.*";
    ASSERT_TRUE(source.Execute());
    EXPECT_TRUE(source.Temporaries.empty());
    // The two are t1 and t2, each listed once by the single mask; `mine` does not exist yet.
    EXPECT_EQ(std::count_if(source.Files.begin(), source.Files.end(),
                            [](const ListedFile& f) { return IsTemporaryName(f.path); }),
              2);

    // Removed are those whose process has ended, never one of a running process.
    const std::string mine = root + "\\" + TemporaryName(GetCurrentProcessId(), 99);
    Touch(mine);
    TQOrvaneSearchFile s;
    s.Folder = root;
    s.SubFolder = true;
    s.FileMask = "*.*";
    s.SplitTemporaries = true;
    ASSERT_TRUE(s.Execute());
    // The listing does not tell owners apart: t1, t2 and `mine` are all reported, and the choice
    // is left to RemoveEngineTemporaries.
    EXPECT_EQ(s.Temporaries.size(), 3u);
    // The result is 0 although two files go and one stays, so it is neither the number removed nor
    // the number left.
    EXPECT_EQ(RemoveEngineTemporaries(s.Temporaries), 0u);
    EXPECT_FALSE(test::Exists(t1));
    EXPECT_FALSE(test::Exists(t2));
    EXPECT_TRUE(test::Exists(mine));
}

TEST_F(ListingTree, TableHook) {
    TQOrvaneSearchFile s;
    s.Folder = root;
    s.FileMask = "*.log";
    s.UseTable = true;
    int calls = 0;
    // The hook adds an entry on both calls but returns true only on the first, so the second run
    // shows what happens to entries from a hook that then declines.
    s.TableListing = [&](TQOrvaneSearchFile& self) {
        ++calls;
        self.Files.push_back({"from the table"});
        return calls == 1;
    };
    ASSERT_TRUE(s.Execute());
    // After true, the listing is exactly what the hook put there; the folder is not scanned in
    // addition.
    EXPECT_EQ(test::Paths(s.Files), std::vector<std::string>{"from the table"});
    // No usable table: the folder is scanned.
    ASSERT_TRUE(s.Execute());
    // After false, the hook's entry is gone and the scan alone fills the list.
    EXPECT_EQ(test::Paths(s.Files), (std::vector<std::string>{root + "\\", root + "\\b.log"}));
    // With UseTable still set, a null hook also falls back to the scan.
    s.TableListing = nullptr;
    ASSERT_TRUE(s.Execute());
    EXPECT_EQ(s.Files.size(), 2u);
    // Not asked for a folder that does not exist.
    s.Folder = root + "\\missing";
    s.TableListing = [&](TQOrvaneSearchFile&) { return ++calls, true; };
    EXPECT_FALSE(s.Execute());
    // The count is still 2 from the first two runs: the missing folder is noticed before the hook
    // is called.
    EXPECT_EQ(calls, 2);
}

TEST(SearchTables, DeleteTables) {
    test::TempDir dir;
    const std::string project = dir / "プロジェクト.ovp";
    Touch(project);
    Touch(dir / "プロジェクト.tbl");
    Touch(dir / "プロジェクト.tat");
    TQOrvaneSearchFile s;
    s.ProjectPath = project;
    // The table files are found through the project's path: same folder and base name, other
    // extensions. The project file itself must stay.
    s.DeleteTables();
    EXPECT_EQ(test::NamesIn(dir.path()), std::vector<std::string>{"プロジェクト.ovp"});
    s.DeleteTables(); // nothing left to delete
    TQOrvaneSearchFile none;
    // Without a project path there is no name to derive, and the call just has to return.
    none.DeleteTables();
}

TEST(ListingLinks, LinksAreFollowedButNeverInALoop) {
    test::TempDir dir;
    const std::string root = dir / "r";
    Touch(root + "\\a.txt");
    Touch(root + "\\sub\\b.txt");
    Touch(dir / "elsewhere\\c.txt");
    test::UnixLinks links; // declared after `dir`: gone before it
    // Targets are resolved from the folder that holds the link: ".." in `sub` is the root, and
    // "../elsewhere" in the root is the folder beside it. If the second link fails, `links` still
    // removes the first.
    if (!links.Make(root + "\\sub", "..", "up") || !links.Make(root, "../elsewhere", "out"))
        GTEST_SKIP() << "no way to make a folder link here";
    TQOrvaneSearchFile s;
    s.Folder = root;
    s.SubFolder = true;
    s.FileMask = "*.txt";
    ASSERT_TRUE(s.Execute());
    auto paths = test::Paths(s.Files);
    std::sort(paths.begin(), paths.end());
    // "up" leads back to the root: listed, not entered. "out" leads elsewhere: entered.
    EXPECT_EQ(paths, (std::vector<std::string>{root + "\\", root + "\\a.txt", root + "\\out\\",
                                               root + "\\out\\c.txt", root + "\\sub\\",
                                               root + "\\sub\\b.txt", root + "\\sub\\up\\"}));
}

TEST(ListingThreads, AWideTreeListsTheSameWhateverTheThreads) {
    // Many sub-folder trees of uneven depth, with hidden and skipped folders, temporaries,
    // links back and out, and exclusions: every field of every entry the same, in order.
    test::TempDir dir;
    const std::string root = dir / "r";
    for (int top = 0; top < 24; ++top)
        for (int f = 0; f < 30; ++f) {
            std::string folder = root + "\\t" + std::to_string(top);
            // The depth is f % (1 + top % 4). For top 3 and f 7 that is 7 % 4 = 3, giving
            // t3\n0\n1\n2\file7.txt; for top 4 the divisor is 1 and all files lie directly in t4.
            // Sizes run from 0 to 29 bytes, so a mixed-up size shows.
            for (int depth = 0; depth < f % (1 + top % 4); ++depth)
                folder += "\\n" + std::to_string(depth);
            Touch(folder + "\\file" + std::to_string(f) + (f % 5 ? ".txt" : ".bak"),
                  std::string(static_cast<size_t>(f), 'x'));
        }
    Touch(root + "\\top.txt");
    Touch(root + "\\t3\\" + TemporaryName(1, 7));
    // The loop makes no nested folders in t20, since 20 % 4 is 0; this Touch creates n0.
    Touch(root + "\\t20\\n0\\" + TemporaryName(2, 8));
    test::MakeFolder(root + "\\t5", FILE_ATTRIBUTE_HIDDEN);
    test::UnixLinks links;
    // Where links cannot be made, the test goes on without them, and only the link checks at the
    // end are left out.
    const bool linked =
        links.Make(root + "\\t7", "..", "up") && links.Make(root + "\\t8", "../t9", "across");
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "temporaries apart" : "temporaries as files");
        std::vector<std::string> reference;
        // The single thread must come first: its result becomes the reference for the others.
        for (unsigned threads : {1u, 2u, 8u}) {
            TQOrvaneSearchFile s;
            s.Folder = root;
            s.SubFolder = true;
            s.FileMask = "*.txt *.*";
            s.ExcludeMask = "file1?.txt";
            s.SplitTemporaries = split;
            // Full paths with a trailing delimiter. A skipped folder loses its own entry as well
            // as everything below it, while its parent stays.
            s.SkipFolders = {root + "\\t11\\", root + "\\t2\\n0\\"};
            s.Threads = threads;
            ASSERT_TRUE(s.Execute());
            std::vector<std::string> got;
            // Each entry becomes one string with path, stamp, attributes and size, so a plain
            // comparison covers all fields and the order.
            for (const ListedFile& f : s.Files)
                got.push_back(f.path + " " + std::to_string(f.stamp) + " " +
                              std::to_string(f.attributes) + " " + std::to_string(f.size));
            for (const ListedFile& f : s.Temporaries)
                got.push_back("temporary " + f.path);
            if (threads > 1) {
                // Handed over part by part as walked: the parts in order are the listing.
                std::vector<std::vector<std::string>> parts;
                // Parts announces the count, and Take then gives each entry with the index of its
                // part. No lock is held here, so the test relies on Parts coming before the first
                // Take and on no two threads filling the same part at once.
                s.Parts = [&](size_t n) { parts.resize(n); };
                s.Take = [&](size_t k, ListedFile& f) {
                    parts.at(k).push_back(f.path + " " + std::to_string(f.stamp) + " " +
                                          std::to_string(f.attributes) + " " +
                                          std::to_string(f.size));
                };
                // The same object runs again. Entries go to Take instead of Files, while
                // temporaries are still collected in the object and must not pile up from the
                // first run.
                ASSERT_TRUE(s.Execute());
                EXPECT_TRUE(s.Files.empty());
                // More than two parts show that the tree really was divided.
                EXPECT_GT(parts.size(), 2u);
                std::vector<std::string> handed;
                // Joining the parts by index must give the listing of the first run, whichever
                // part was finished first.
                for (auto& part : parts)
                    handed.insert(handed.end(), part.begin(), part.end());
                for (const ListedFile& f : s.Temporaries)
                    handed.push_back("temporary " + f.path);
                EXPECT_EQ(handed, got) << threads << " threads, handed over";
            }
            if (threads == 1) {
                reference = got;
                // The 21 top folders listed in full give 54 entries each before the exclusions: 24
                // .txt names under both masks and 6 .bak names under the second. This guards
                // against comparing listings that are equal only because they are nearly empty.
                EXPECT_GT(reference.size(), 900u);
                EXPECT_EQ(s.Temporaries.size(), split ? 2u : 0u);
            } else {
                // The first entry that differs, rather than two long lists.
                auto [a, b] =
                    std::mismatch(got.begin(), got.end(), reference.begin(), reference.end());
                // The form of mismatch with four iterators stops at the shorter list, so both must
                // reach their end. The checks in the message keep an end iterator from being
                // dereferenced.
                EXPECT_TRUE(a == got.end() && b == reference.end())
                    << threads << " threads: " << (a == got.end() ? "(end)" : *a) << " for "
                    << (b == reference.end() ? "(end)" : *b);
            }
        }
        auto listed = [&](const std::string& p) {
            return std::find_if(reference.begin(), reference.end(), [&](const std::string& l) {
                       return l.rfind(p + " ", 0) == 0;
                   }) != reference.end();
        };
        EXPECT_FALSE(listed(root + "\\t5\\"));
        EXPECT_FALSE(listed(root + "\\t11\\"));
        EXPECT_TRUE(listed(root + "\\t2\\"));
        EXPECT_FALSE(listed(root + "\\t2\\n0\\"));
        if (linked) {
            EXPECT_TRUE(listed(root + "\\t7\\up\\"));
            // Had the link back to the root been entered, t0 would appear below it.
            EXPECT_FALSE(listed(root + "\\t7\\up\\t0\\"));
            // file0.bak lies directly in t9, because a file number of 0 gives depth 0 and the .bak
            // ending. Finding it below `across` proves that this link was entered.
            EXPECT_TRUE(listed(root + "\\t8\\across\\file0.bak"));
        }
    }
}

} // namespace
} // namespace orv
