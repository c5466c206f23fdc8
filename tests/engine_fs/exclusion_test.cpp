// The exclusion pass: each excluded path takes out the first remaining equal file entry.
#include "engine/fs/exclusion.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

ListedFiles Listing(std::initializer_list<const char*> paths) {
    ListedFiles out;
    for (const char* p : paths) out.push_back(ListedFile{p, p[std::string_view(p).size() - 1] == '\\' ? kNoFileStamp : 1, 0, 0});
    return out;
}

std::vector<std::string> Paths(const ListedFiles& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.path);
    return out;
}

struct ExclusionCase {
    const char* name;
    std::vector<std::string> excluded;
    std::vector<std::string> expected;
};
class Exclusion : public ::testing::TestWithParam<ExclusionCase> {};
TEST_P(Exclusion, RemovesFirstOccurrences) {
    const auto& c = GetParam();
    ListedFiles files = Listing({"D:\\f\\", "D:\\f\\a.bak", "D:\\f\\b.txt", "D:\\f\\A.BAK",
                                 "D:\\f\\sub\\", "D:\\f\\sub\\a.bak", "D:\\f\\メモ.ｂａｋ",
                                 "D:\\f\\😀.bak"});
    ExclusionSet set;
    for (const auto& x : c.excluded) set.Add(x);
    size_t before = files.size();
    EXPECT_EQ(set.ApplyTo(files), before - c.expected.size());
    EXPECT_EQ(Paths(files), c.expected);
    EXPECT_TRUE(set.empty());
}
INSTANTIATE_TEST_SUITE_P(
    Table, Exclusion,
    ::testing::Values(
        ExclusionCase{"nothing", {},
                      {"D:\\f\\", "D:\\f\\a.bak", "D:\\f\\b.txt", "D:\\f\\A.BAK", "D:\\f\\sub\\",
                       "D:\\f\\sub\\a.bak", "D:\\f\\メモ.ｂａｋ", "D:\\f\\😀.bak"}},
        // A file listed twice (two masks) loses one occurrence per excluded entry.
        ExclusionCase{"first_only",
                      {"d:\\F\\a.bak"},
                      {"D:\\f\\", "D:\\f\\b.txt", "D:\\f\\A.BAK", "D:\\f\\sub\\",
                       "D:\\f\\sub\\a.bak", "D:\\f\\メモ.ｂａｋ", "D:\\f\\😀.bak"}},
        ExclusionCase{"twice", {"D:\\f\\a.bak", "D:\\f\\a.bak"},
                      {"D:\\f\\", "D:\\f\\b.txt", "D:\\f\\sub\\", "D:\\f\\sub\\a.bak",
                       "D:\\f\\メモ.ｂａｋ", "D:\\f\\😀.bak"}},
        ExclusionCase{"more_than_listed", {"D:\\f\\b.txt", "D:\\f\\b.txt", "D:\\f\\b.txt"},
                      {"D:\\f\\", "D:\\f\\a.bak", "D:\\f\\A.BAK", "D:\\f\\sub\\",
                       "D:\\f\\sub\\a.bak", "D:\\f\\メモ.ｂａｋ", "D:\\f\\😀.bak"}},
        // Folder entries stay whatever is excluded.
        ExclusionCase{"folders_stay", {"D:\\f\\sub\\", "D:\\f\\"},
                      {"D:\\f\\", "D:\\f\\a.bak", "D:\\f\\b.txt", "D:\\f\\A.BAK", "D:\\f\\sub\\",
                       "D:\\f\\sub\\a.bak", "D:\\f\\メモ.ｂａｋ", "D:\\f\\😀.bak"}},
        // Case folding beyond ASCII; characters outside the BMP compare as they are.
        ExclusionCase{"wide_letters", {"d:\\F\\メモ.ＢＡＫ", "D:\\F\\😀.BAK"},
                      {"D:\\f\\", "D:\\f\\a.bak", "D:\\f\\b.txt", "D:\\f\\A.BAK", "D:\\f\\sub\\",
                       "D:\\f\\sub\\a.bak"}},
        ExclusionCase{"not_listed", {"D:\\f\\zzz.bak", "D:\\f\\sub"},
                      {"D:\\f\\", "D:\\f\\a.bak", "D:\\f\\b.txt", "D:\\f\\A.BAK", "D:\\f\\sub\\",
                       "D:\\f\\sub\\a.bak", "D:\\f\\メモ.ｂａｋ", "D:\\f\\😀.bak"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExclusionLarge, OnePassOverManyEntries) {
    // Every other file of a large listing excluded, in reverse order: the result is the same
    // as deleting each first occurrence in turn.
    ListedFiles files;
    for (int i = 0; i < 20000; ++i) files.push_back({"C:\\d\\f" + std::to_string(i) + ".x", 1, 0, 0});
    ExclusionSet set;
    for (int i = 19998; i >= 0; i -= 2) set.Add("c:\\D\\F" + std::to_string(i) + ".X");
    EXPECT_EQ(set.ApplyTo(files), 10000u);
    ASSERT_EQ(files.size(), 10000u);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].path, "C:\\d\\f" + std::to_string(2 * i + 1) + ".x");
}

} // namespace
} // namespace orv
