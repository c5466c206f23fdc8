// The catalogue of what can be restored, over a storage held in memory: the places, each
// item's copies plain or archived, the trees of other items left to them, and what restoring
// onto an existing file means.
#include "restore/restore_catalog.h"
#include "restore/restore_versions.h"

#include "common/compare.h"
#include "common/paths.h"
#include "engine/path_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace orv {
namespace {

// Stands in for the disk with two independent maps. An entry in `archives` adds nothing to
// `files`, so the archive and its folder stay unknown to FolderExists, Stat and ListTree unless a
// test also adds a file there.
struct MemoryStorage : RestoreStorage {
    std::map<std::string, StoredFile> files; // full path → file (folders end without "\")
    std::map<std::string, std::vector<StoredFile>> archives;

    // Records the file and each folder above it. The search starts at index 3, behind the "D:\" of
    // the path, so D:\dst\docs\a.txt adds D:\dst and D:\dst\docs but not the drive's root. The
    // attributes 0x20 and 0x10 are Windows' archive and directory bits.
    void File(const std::string& path, uint64_t size = 1, int64_t time = 1000) {
        files[path] = {path, size, time, 0x20, false};
        for (size_t p = path.find('\\', 3); p != std::string::npos; p = path.find('\\', p + 1))
            files[path.substr(0, p)] = {path.substr(0, p), 0, 0, 0x10, true};
    }
    // Keys have no trailing delimiter, so it is taken off before the lookup; a path that names a
    // file does not count as a folder.
    bool FolderExists(const std::string& folder) override {
        auto f = files.find(AdjustTrailingDelimiter(folder, false));
        return f != files.end() && f->second.folder;
    }
    // Lists the tree at all depths in the map's sorted order, so a folder comes before what it
    // contains. The copy's `relative` is cut behind the folder and its delimiter:
    // D:\dst\docs\sub\b.txt below D:\dst\docs becomes sub\b.txt.
    std::vector<StoredFile> ListTree(const std::string& folder) override {
        std::vector<StoredFile> out;
        for (const auto& [path, f] : files)
            if (IsStrictlyBelow(path, folder)) {
                StoredFile r = f;
                r.relative = path.substr(AdjustTrailingDelimiter(folder, true).size());
                out.push_back(r);
            }
        return out;
    }
    // Unlike ListTree it hands out the stored entry as it is, so `relative` still holds the full
    // path.
    std::optional<StoredFile> Stat(const std::string& path) override {
        auto f = files.find(path);
        if (f == files.end()) return std::nullopt;
        return f->second;
    }
    // An archive that does not exist reads as an empty one.
    std::vector<StoredFile> ListArchive(const std::string& archive) override {
        auto a = archives.find(archive);
        return a == archives.end() ? std::vector<StoredFile>{} : a->second;
    }
};

TQItem Item(uint8_t category, std::string address, std::string sub, bool compressed = false) {
    TQItem i = DefaultItem();
    i.Category = category;
    i.Address = std::move(address);
    i.DestinationSubFolder = std::move(sub);
    i.Compression = compressed;
    return i;
}

// Folders are marked with a trailing backslash, so that an expected list tells them from files.
std::vector<std::string> Names(const RestoreItem& item) {
    std::vector<std::string> out;
    for (const RestoreEntry& e : item.entries) out.push_back(e.relative + (e.folder ? "\\" : ""));
    return out;
}

// Generations are probed upwards from 1 until a number is missing: with 1, 2 and 4 on the disk the
// places are the destination as generation 0, then 1 and 2. The destination is listed although the
// storage holds nothing there, and roots get their trailing delimiter.
TEST(RestoreCatalog, PlacesAreTheDestinationAndTheGenerationsWithoutAGap) {
    MemoryStorage s;
    s.File("D:\\hist\\1\\a");
    s.File("D:\\hist\\2\\a");
    s.File("D:\\hist\\4\\a"); // after a gap: not a generation the rotation knows
    TQProjectSection p;
    p.Destination = "D:\\dst\\";
    p.HistoryDestination = "D:\\hist";
    auto places = RestorePlaces(p, s);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].generation, 0);
    EXPECT_EQ(places[0].root, "D:\\dst\\");
    EXPECT_EQ(places[2].root, "D:\\hist\\2\\");
    p.HistoryDestination = ""; // no history: nothing is looked for at the drive's root
    // With the history already off, a destination that is not an absolute path leaves no place at
    // all.
    p.Destination = "relative\\dst";
    EXPECT_TRUE(RestorePlaces(p, s).empty());
}

// Six items share one destination, and each must show its own copies and no others. The layout
// sets traps for that: an unfinished temporary copy, one item's folder inside another's, a stray
// file beside a single-file item, and a sub-folder that climbs out with "..".
TEST(RestoreCatalog, EachItemShowsItsOwnCopiesAndWhereTheyCameFrom) {
    MemoryStorage s;
    s.File("D:\\dst\\docs\\a.txt", 5, 100);
    s.File("D:\\dst\\docs\\sub\\b.txt");
    s.File("D:\\dst\\docs\\~1f-2.~orvtmp"); // a copy that never finished
    s.File("D:\\dst\\docs\\inner\\c.txt");  // the folder of the next item
    s.File("D:\\dst\\docs\\inner\\other.txt");
    s.File("D:\\dst\\one\\memo.txt");
    s.File("D:\\dst\\one\\stray.txt");
    s.archives["D:\\dst\\packed\\Orvane.lzh"] = {{"x\\", 0, 0, 0x10, true},
                                                 {"x\\y.txt", 3, 50, 0x20, false}};
    TQProjectSection p;
    p.Destination = "D:\\dst\\";
    const TQItems items{
        Item(kCategoryFolder, "C:\\作業\\文書", "docs"),
        Item(kCategoryFolder, "C:\\other", "docs\\inner\\"),
        Item(kCategoryFile, "C:\\メモ\\memo.txt", "one"),
        Item(kCategoryFolder, "C:\\packed", "packed", true),
        Item(kCategoryRegistry, "HKEY_CURRENT_USER\\Software\\x", "reg"),
        Item(kCategoryFolder, "C:\\evil", "..\\outside"),
    };
    auto listed = ListRestorePlace({0, "D:\\dst\\"}, p, items, s);
    ASSERT_EQ(listed.size(), 4u) << "registry items and sub-folders leaving the place are out";
    // The tree under docs\inner is left to the second item, whose sub-folder is written with a
    // trailing backslash, and the unfinished copy is dropped.
    EXPECT_EQ(Names(listed[0]), (std::vector<std::string>{"a.txt", "sub\\", "sub\\b.txt"}));
    EXPECT_EQ(listed[0].entries[0].size, 5u);
    // For a folder item the original path is its address followed by the entry's relative path.
    EXPECT_EQ(OriginalPath(listed[0], listed[0].entries[2]), "C:\\作業\\文書\\sub\\b.txt");
    EXPECT_EQ(Names(listed[1]), (std::vector<std::string>{"c.txt", "other.txt"}));
    EXPECT_EQ(OriginalPath(listed[1], listed[1].entries[0]), "C:\\other\\c.txt");
    EXPECT_EQ(Names(listed[2]), (std::vector<std::string>{"memo.txt"}));
    // A file item's address is already the full path of the file, so nothing may be appended to
    // it.
    EXPECT_EQ(OriginalPath(listed[2], listed[2].entries[0]), "C:\\メモ\\memo.txt");
    EXPECT_TRUE(listed[3].compressed);
    EXPECT_EQ(Names(listed[3]), (std::vector<std::string>{"x\\", "x\\y.txt"}));
    EXPECT_TRUE(listed[3].entries[1].inArchive);
    // For an archived entry `stored` names the archive, and `relative` is what identifies the file
    // inside it.
    EXPECT_EQ(listed[3].entries[1].stored, "D:\\dst\\packed\\Orvane.lzh");
    // FilesUnder takes a folder, a single file or the empty string for the whole item, and leaves
    // folders out: listed[0] has three entries but two files.
    EXPECT_EQ(FilesUnder(listed[0], "sub").size(), 1u);
    EXPECT_EQ(FilesUnder(listed[0], "").size(), 2u);
    EXPECT_EQ(FilesUnder(listed[0], "a.txt").size(), 1u);
}

TEST(RestoreCatalog, ArchivedAndPlainCopiesAreBothShownTheItemsKindFirst) {
    // A compression switched on after the first cycle: generation 2 is plain, generation 1
    // archived, and each keeps a leftover of the other kind.
    MemoryStorage s;
    s.File("D:\\h\\2\\docs\\a.txt", 7, 10);
    s.File("D:\\h\\1\\docs\\a.txt", 8, 20);
    s.File("D:\\h\\1\\docs\\plain.txt");
    s.archives["D:\\h\\1\\docs\\Orvane.lzh"] = {{"a.txt", 9, 30, 0x20, false}};
    TQProjectSection p;
    p.HistoryDestination = "D:\\h\\";
    p.Compression = true;
    const TQItems items{Item(kCategoryFolder, "C:\\src", "docs")};
    // The item's own Compression is off, so the project's setting alone puts the archive first.
    // Both kinds are merged by relative path: a.txt is taken from the archive with 9 bytes, not
    // the plain 8, and plain.txt is added from the folder.
    auto newest = ListRestorePlace({1, "D:\\h\\1\\"}, p, items, s);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(Names(newest[0]), (std::vector<std::string>{"a.txt", "plain.txt"}));
    EXPECT_TRUE(newest[0].entries[0].inArchive) << "the archive's a.txt wins";
    EXPECT_EQ(newest[0].entries[0].size, 9u);
    // Without an archive in this generation the plain copy is shown, although compression is now
    // switched on.
    auto older = ListRestorePlace({2, "D:\\h\\2\\"}, p, items, s);
    EXPECT_EQ(Names(older[0]), std::vector<std::string>{"a.txt"});
    EXPECT_FALSE(older[0].entries[0].inArchive);
}

// A place holding a.txt both plain and in the item's archive shows one a.txt: the kind the
// item's copies in that place are made as now. The destination is compressed only by the
// item's own setting; the history by the item's or the project's.
TEST(RestoreCatalog, WhereBothKindsHoldAFileTheKindInUseNowWins) {
    struct Case {
        const char* what;
        int generation;
        bool itemCompressed, historyCompressed;
        bool archived; // the a.txt shown is the archive's
    };
    const Case cases[] = {
        {"destination, plain item, compressed history", 0, false, true, false},
        {"destination, plain item, plain history", 0, false, false, false},
        {"destination, compressed item", 0, true, false, true},
        {"generation 1, plain item, compressed history", 1, false, true, true},
        {"generation 1, plain item, plain history", 1, false, false, false},
        {"generation 1, compressed item, plain history", 1, true, false, true},
    };
    for (const uint8_t category : {kCategoryFolder, kCategoryFile}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (category == kCategoryFile ? ", file" : ", folder"));
            const std::string root = c.generation == 0 ? "D:\\dst\\" : "D:\\h\\1\\";
            MemoryStorage s;
            s.File(root + "docs\\a.txt", 8, 2000); // the current copy
            s.archives[root + "docs\\Orvane.lzh"] = {{"a.txt", 9, 1000, 0x20, false}}; // a leftover
            TQProjectSection p;
            p.Destination = "D:\\dst\\";
            p.HistoryDestination = "D:\\h\\";
            p.Compression = c.historyCompressed;
            const TQItems items{Item(category,
                                     category == kCategoryFile ? "C:\\src\\a.txt" : "C:\\src",
                                     "docs", c.itemCompressed)};
            auto listed = ListRestorePlace({c.generation, root}, p, items, s);
            ASSERT_EQ(listed.size(), 1u);
            ASSERT_EQ(Names(listed[0]), std::vector<std::string>{"a.txt"});
            const RestoreEntry& e = listed[0].entries[0];
            EXPECT_EQ(e.inArchive, c.archived);
            EXPECT_EQ(e.size, c.archived ? 9u : 8u);
            EXPECT_EQ(e.stored, root + (c.archived ? "docs\\Orvane.lzh" : "docs\\a.txt"));
        }
    }
}

// File names are compared without regard to case, as the file system does: A.TXT in the
// archive and a.txt beside it are one file, and the list is in that order too.
TEST(RestoreCatalog, NamesThatDifferOnlyInCaseAreOneFile) {
    struct Case {
        const char* what;
        bool compressed;
        std::vector<std::string> names;
        std::vector<bool> archived;
    };
    const Case cases[] = {
        {"compressed item",
         true,
         {"A.TXT", "b.txt", "C.txt", "Note.txt"},
         {true, false, false, true}},
        {"plain item", false, {"a.txt", "b.txt", "C.txt", "Note.txt"}, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStorage s;
        s.File("D:\\dst\\docs\\a.txt");
        s.File("D:\\dst\\docs\\b.txt");
        s.File("D:\\dst\\docs\\C.txt");
        s.archives["D:\\dst\\docs\\Orvane.lzh"] = {{"Note.txt", 1, 1000, 0x20, false},
                                                   {"A.TXT", 1, 1000, 0x20, false}};
        TQProjectSection p;
        p.Destination = "D:\\dst\\";
        const TQItems items{Item(kCategoryFolder, "C:\\src", "docs", c.compressed)};
        auto listed = ListRestorePlace({0, "D:\\dst\\"}, p, items, s);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(Names(listed[0]), c.names);
        std::vector<bool> archived;
        for (const RestoreEntry& e : listed[0].entries)
            archived.push_back(e.inArchive);
        EXPECT_EQ(archived, c.archived);
    }
    // A file item's copy in its archive under another case is its copy.
    MemoryStorage s;
    s.archives["D:\\dst\\one\\Orvane.lzh"] = {{"MEMO.TXT", 4, 1000, 0x20, false}};
    TQProjectSection p;
    p.Destination = "D:\\dst\\";
    const TQItems items{Item(kCategoryFile, "C:\\x\\memo.txt", "one", true)};
    auto listed = ListRestorePlace({0, "D:\\dst\\"}, p, items, s);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(Names(listed[0]), std::vector<std::string>{"MEMO.TXT"});
}

// Sizes are compared as well as times. An existing file of equal size up to two seconds later than
// the stored 1000 is the same, at 1003 it counts as newer and needs a question, and an older one
// is overwritten without asking.
TEST(RestoreCatalog, WhatRestoringOntoAnExistingFileMeans) {
    const RestoreEntry e{"a.txt", 10, 1000, 0x20, false, "D:\\x", false};
    struct Case {
        std::optional<StoredFile> existing;
        RestoreAction action;
    } cases[] = {
        {std::nullopt, RestoreAction::Write},
        {StoredFile{"", 10, 1000, 0x20, false}, RestoreAction::Same},
        {StoredFile{"", 10, 1002, 0x20, false}, RestoreAction::Same}, // an archive's 2 s
        {StoredFile{"", 11, 1000, 0x20, false}, RestoreAction::Write},
        {StoredFile{"", 10, 900, 0x20, false}, RestoreAction::Write},   // older
        {StoredFile{"", 10, 1003, 0x20, false}, RestoreAction::AskNewer},
        {StoredFile{"", 0, 0, 0x10, true}, RestoreAction::FolderInTheWay},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(DecideRestore(e, cases[i].existing), cases[i].action) << i;
}

// A project of one folder item with copies in the current backup and three generations: the
// files every place holds, one only the oldest holds, one kept both plain and archived in
// generation 3 (the history was packed once and plain later), one of the same name below
// another item.
struct VersionsFixture {
    MemoryStorage s;
    TQProjectSection p;
    TQItems items{Item(kCategoryFolder, "C:\\src", "docs"),
                  Item(kCategoryFolder, "C:\\other", "more")};
    VersionsFixture() {
        p.Destination = "D:\\dst\\";
        p.HistoryDestination = "D:\\hist\\";
        s.File("D:\\dst\\docs\\議事録\\会議.txt", 30, 3000);
        s.File("D:\\hist\\1\\docs\\議事録\\会議.txt", 20, 2000);
        s.File("D:\\hist\\2\\docs\\議事録\\会議.TXT", 10, 1000);
        s.archives["D:\\hist\\3\\docs\\Orvane.lzh"] = {
            {"議事録\\会議.txt", 5, 500, 0x20, false}, {"old.doc", 7, 400, 0x20, false}};
        s.File("D:\\hist\\3\\docs\\議事録\\会議.txt", 6, 600);
        s.File("D:\\dst\\more\\議事録\\会議.txt", 99, 9000);
        s.File("D:\\dst\\docs\\Report.DOC", 1, 100);
        s.File("D:\\dst\\docs\\a.txt", 1, 100);
        s.File("D:\\dst\\docs\\ａｂｃ資料.txt", 1, 100);
        // The generations' dates: the times of their folders.
        for (int g = 1; g <= 3; ++g)
            s.files["D:\\hist\\" + std::to_string(g)].time = 10000 - g;
    }
};

TEST(RestoreVersions, EveryVersionOfAFileNewestPlaceFirstWithItsSizeTimeAndDate) {
    VersionsFixture f;
    RestoreCatalog c(f.p, f.items, f.s);
    ASSERT_EQ(c.Places().size(), 4u);
    EXPECT_EQ(c.Places()[0].time, 0);
    EXPECT_EQ(c.Places()[2].time, 9998);
    const CatalogFile* file = c.Find(0, "議事録\\会議.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->original, "C:\\src\\議事録\\会議.txt");
    struct Expected {
        int generation;
        uint64_t size;
        int64_t time;
        bool inArchive;
        std::string stored;
    };
    const std::vector<Expected> expected{
        {0, 30, 3000, false, "D:\\dst\\docs\\議事録\\会議.txt"},
        {1, 20, 2000, false, "D:\\hist\\1\\docs\\議事録\\会議.txt"},
        {2, 10, 1000, false, "D:\\hist\\2\\docs\\議事録\\会議.TXT"},
        {3, 6, 600, false, "D:\\hist\\3\\docs\\議事録\\会議.txt"}, // the kind in use first
        {3, 5, 500, true, "D:\\hist\\3\\docs\\Orvane.lzh"},
    };
    ASSERT_EQ(file->versions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const StoredVersion& v = file->versions[i];
        EXPECT_EQ(c.Places()[v.place].place.generation, expected[i].generation);
        EXPECT_EQ(v.entry->size, expected[i].size);
        EXPECT_EQ(v.entry->time, expected[i].time);
        EXPECT_EQ(v.entry->inArchive, expected[i].inArchive);
        EXPECT_EQ(v.entry->stored, expected[i].stored);
        EXPECT_TRUE(EqualsNoCase(OriginalPath(*v.item, *v.entry), file->original));
    }
    // Looked up without regard to case; the other item's file of that name is its own.
    EXPECT_EQ(c.Find(0, "議事録\\会議.TXT"), file);
    const CatalogFile* other = c.Find(1, "議事録\\会議.txt");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->versions.size(), 1u);
    EXPECT_EQ(other->versions[0].entry->size, 99u);
    // A file only the oldest generation holds, in its archive.
    const CatalogFile* old = c.Find(0, "old.doc");
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->versions.size(), 1u);
    EXPECT_EQ(c.Places()[old->versions[0].place].place.generation, 3);
    EXPECT_EQ(c.Find(0, "議事録"), nullptr); // a folder is no file
    EXPECT_EQ(c.Find(2, "a.txt"), nullptr);
    EXPECT_EQ(c.Files().size(), 6u);
    EXPECT_EQ(c.VersionCount(), 10u);
}

TEST(RestoreVersions, SearchFindsNamesByWildcardsWithoutRegardToCaseAcrossEveryPlace) {
    VersionsFixture f;
    RestoreCatalog c(f.p, f.items, f.s);
    struct Case {
        const char* pattern;
        std::vector<std::string> originals;
    };
    const std::string src = "C:\\src\\", other = "C:\\other\\";
    const Case cases[] = {
        {"会議", {src + "議事録\\会議.txt", other + "議事録\\会議.txt"}}, // anywhere in the name
        {"*.TXT", {src + "a.txt", src + "ａｂｃ資料.txt", src + "議事録\\会議.txt",
                   other + "議事録\\会議.txt"}},
        {"report.*", {src + "Report.DOC"}},
        {"?.txt", {src + "a.txt"}},
        {"ＡＢＣ*", {src + "ａｂｃ資料.txt"}}, // full-width letters have a case too
        {"old", {src + "old.doc"}},          // only the oldest generation holds it
        {"*.doc; a.*", {src + "Report.DOC", src + "a.txt", src + "old.doc"}},
        {"議事録", {}},                      // a folder's name finds nothing
        {"", {}},
        {" ; ", {}},
        {"*", {src + "Report.DOC", src + "a.txt", src + "old.doc", src + "ａｂｃ資料.txt",
               src + "議事録\\会議.txt", other + "議事録\\会議.txt"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pattern);
        std::vector<std::string> found;
        for (const CatalogFile* file : c.Search(k.pattern)) found.push_back(file->original);
        std::vector<std::string> want = k.originals;
        auto byName = [](const std::string& a, const std::string& b) {
            return CompareNoCase(a, b) < 0;
        };
        std::sort(found.begin(), found.end(), byName);
        std::sort(want.begin(), want.end(), byName);
        EXPECT_EQ(found, want);
    }
    bool truncated = false;
    EXPECT_EQ(c.Search("*", 2, &truncated).size(), 2u);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(c.Search("*", 6, &truncated).size(), 6u);
    EXPECT_FALSE(truncated);
}

} // namespace
} // namespace orv
