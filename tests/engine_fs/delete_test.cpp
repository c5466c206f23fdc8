// DeleteOneFile and DeleteFolderTree on real folders.
#include "engine/fs/file_ops.h"
#include "fs_fixture.h"
#include "support/temp_dir.h"

#include "common/file_io.h"

#include <gtest/gtest.h>

namespace orv {
namespace {
using test::Attributes;
using test::Exists;
using test::Touch;

// The parameter is the attribute set the file carries before the delete; 0 leaves it as Touch
// wrote it. Windows refuses a plain delete of a read-only file, so DeleteOneFile has to get past
// that attribute itself.
class DeleteOneFileAttributes : public ::testing::TestWithParam<DWORD> {};
TEST_P(DeleteOneFileAttributes, WhateverItsAttributes) {
    test::TempDir dir;
    const std::string f = dir / "한국어 파일.txt";
    Touch(f, "x", GetParam());
    EXPECT_EQ(DeleteOneFile(f), 0);
    EXPECT_FALSE(Exists(f));
}
INSTANTIATE_TEST_SUITE_P(Table, DeleteOneFileAttributes,
                         ::testing::Values(0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                                           FILE_ATTRIBUTE_SYSTEM,
                                           FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                               FILE_ATTRIBUTE_SYSTEM));

TEST(DeleteOne, FoldersGoOnlyWhenEmpty) {
    test::TempDir dir;
    Touch(dir / "full\\x.txt");
    // Touch has already made this folder, so the call only adds the attribute to it.
    test::MakeFolder(dir / "full", FILE_ATTRIBUTE_HIDDEN);
    // A folder with content is no error: the result is 0 and the folder stays. A result of 0
    // therefore does not prove that the path is gone.
    EXPECT_EQ(DeleteOneFile(dir / "full"), 0);
    EXPECT_TRUE(Exists(dir / "full\\x.txt"));
    EXPECT_TRUE(Attributes(dir / "full") &
                FILE_ATTRIBUTE_HIDDEN); // a folder that stays is left as it was

    test::MakeFolder(dir / "empty");
    test::MakeFolder(dir / "empty2", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // A trailing delimiter is accepted, and a read-only, hidden folder goes like a plain one as
    // long as it is empty.
    EXPECT_EQ(DeleteOneFile(dir / "empty\\"), 0);
    EXPECT_EQ(DeleteOneFile(dir / "empty2"), 0);
    EXPECT_FALSE(Exists(dir / "empty"));
    EXPECT_FALSE(Exists(dir / "empty2"));
}

TEST(DeleteOne, LockedAndMissing) {
    test::TempDir dir;
    const std::string f = dir / "locked.txt";
    Touch(f, "x", FILE_ATTRIBUTE_READONLY);
    {
        // The handle shares reading but not deletion, so the delete meets a sharing violation. The
        // inner scope closes it before the attributes are checked.
        test::OpenFile lock(f, FILE_SHARE_READ);
        EXPECT_EQ(DeleteOneFile(f), ERROR_SHARING_VIOLATION);
    }
    EXPECT_TRUE(Exists(f));
    EXPECT_TRUE(Attributes(f) & FILE_ATTRIBUTE_READONLY); // given back after the failure
    // A missing file is reported as a not-found error, unlike the folder that stays and still
    // gives 0.
    EXPECT_TRUE(io::IsNotFoundError(DeleteOneFile(dir / "missing.txt")));

    const std::string deep = test::LongFolder(dir / "l", 300) + "\\😀.txt";
    Touch(deep, "x", FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(DeleteOneFile(deep), 0);
    EXPECT_FALSE(Exists(deep));
}

TEST(DeleteTree, Everything) {
    test::TempDir dir;
    const std::string root = dir / "h";
    Touch(root + "\\a.txt", "x", FILE_ATTRIBUTE_READONLY);
    Touch(root + "\\b.txt", "x", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    Touch(root + "\\sub\\c.txt");
    // A temporary's name gives it no protection here: it goes with the rest of the tree.
    Touch(root + "\\sub\\" + TemporaryName(3, 4));
    Touch(root + "\\sub\\deeper\\d.txt");
    test::MakeFolder(root + "\\sub\\empty");
    test::MakeFolder(root + "\\sub", FILE_ATTRIBUTE_READONLY);
    Touch(test::LongFolder(root + "\\long", 300) + "\\emoji😀.txt");
    EXPECT_EQ(DeleteFolderTree(root), 0);
    EXPECT_FALSE(Exists(root));
    EXPECT_TRUE(io::IsNotFoundError(DeleteFolderTree(root))); // nothing there
    Touch(dir / "file");
    // A path that names a file is refused with ERROR_DIRECTORY, and the file is left alone.
    EXPECT_EQ(DeleteFolderTree(dir / "file"), ERROR_DIRECTORY);
    EXPECT_TRUE(Exists(dir / "file"));
}

TEST(DeleteTree, HiddenSubFolderStays) {
    test::TempDir dir;
    const std::string root = dir / "h";
    Touch(root + "\\a.txt");
    Touch(root + "\\shown\\b.txt");
    Touch(root + "\\secret\\c.txt");
    Touch(root + "\\secret\\inner\\d.txt");
    test::MakeFolder(root + "\\secret", FILE_ATTRIBUTE_HIDDEN);
    // The hidden folder is not entered, so the root cannot become empty, and the result says so.
    // Hidden files get no such protection, as the test above shows with b.txt.
    EXPECT_EQ(DeleteFolderTree(root + "\\"), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(test::NamesIn(root), std::vector<std::string>{"secret"});
    EXPECT_TRUE(Exists(root + "\\secret\\c.txt"));
    EXPECT_TRUE(Exists(root + "\\secret\\inner\\d.txt"));
}

TEST(DeleteTree, StopsAtTheFirstFileThatStays) {
    test::TempDir dir;
    const std::string root = dir / "h";
    Touch(root + "\\only\\locked.txt");
    Touch(root + "\\x.txt");
    // Sharing 0 refuses every further open, so locked.txt cannot be deleted while `lock` lives.
    // Nothing is asserted about x.txt, so the test does not fix whether it goes before the
    // failure.
    test::OpenFile lock(root + "\\only\\locked.txt", 0);
    EXPECT_EQ(DeleteFolderTree(root), ERROR_SHARING_VIOLATION); // the file's, not the folder's
    EXPECT_TRUE(Exists(root + "\\only\\locked.txt"));
    EXPECT_TRUE(Exists(root + "\\only"));
}

TEST(DeleteTree, LinksAreRemovedNotFollowed) {
    test::TempDir dir;
    const std::string root = dir / "h";
    Touch(root + "\\a.txt");
    // This folder lies beside the root, and "../precious" is resolved from the root, where the
    // link is made.
    Touch(dir / "precious\\keep.txt");
    test::UnixLinks links; // declared after `dir`: gone before it
    if (!links.Make(root, "../precious", "link")) GTEST_SKIP() << "no folder links here";
    (void)DeleteFolderTree(root);
    // The result above is dropped because Wine cannot remove the link, so the root may stay. What
    // counts is that the target keeps its file while the root loses its own.
    EXPECT_TRUE(Exists(dir / "precious\\keep.txt"));
    EXPECT_FALSE(Exists(root + "\\a.txt"));
}

} // namespace
} // namespace orv
