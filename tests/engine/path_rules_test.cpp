// Which destinations and sub-folders a run accepts, and how the trees of a project nest.
#include "engine/path_rules.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(PathRules, AbsoluteFolders) {
    struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"C:\\", true},
        {"c:\\backup\\", true},
        {"D:/x", true},
        {"\\\\srv\\share", true},
        {"\\\\srv\\share\\d\\", true},
        {"", false},
        {"N:", false},
        {"N:dst", false},
        {"dst\\", false},
        {".\\", false},
        {"\\backup", false},
        {"\\\\srv", false},
        {"\\\\srv\\", false},
        {"\\\\\\share", false},
        {"1:\\x", false},
    };
    // The refused forms depend on some current state or lack a part: N:dst starts at the current
    // folder of that drive, \backup at the current drive, and \\srv names no share.
    for (const auto& c : cases)
        EXPECT_EQ(IsAbsoluteFolderPath(c.path), c.absolute) << c.path;
    // The explicit length 6 keeps the zero byte and the b after it; built from the pointer alone,
    // the string would end before them.
    EXPECT_TRUE(HasControlCharacter(std::string("C:\\a\0b", 6)));
    EXPECT_TRUE(HasControlCharacter("C:\\a\tb"));
    EXPECT_FALSE(HasControlCharacter("C:\\テスト フォルダ"));
}

TEST(PathRules, SubFoldersThatStayBelow) {
    struct {
        const char* sub;
        bool stays;
    } cases[] = {
        {"", true},        {"docs", true},      {"a\\b", true},       {"a.b\\c..d", true},
        {".\\x", true},    {"x..", true},       {"..", false},        {"a\\..\\..\\b", false},
        {"a/../b", false}, {"\\root", false},   {"/root", false},     {"C:\\x", false},
        {"C:x", false},    {"a:stream", false}, {"a\\. .\\b", false}, {"...", false},
    };
    // A parent step is refused even where it would come back, as in a/../b, and so are parts made
    // of several dots and blanks. A colon is refused both as a drive and as a stream, while x.. is
    // an ordinary name.
    for (const auto& c : cases)
        EXPECT_EQ(StaysBelow(c.sub), c.stays) << c.sub;
}

TEST(PathRules, Nesting) {
    EXPECT_TRUE(IsAtOrBelow("C:\\Data\\", "c:\\data"));
    EXPECT_TRUE(IsAtOrBelow("C:\\Data\\x.txt", "c:\\data\\"));
    // A shared beginning is not enough: Data must end at a delimiter, and in Database it does not.
    EXPECT_FALSE(IsAtOrBelow("C:\\Database\\x", "C:\\Data"));
    EXPECT_FALSE(IsStrictlyBelow("C:\\Data", "c:\\data\\"));
    EXPECT_TRUE(IsStrictlyBelow("C:\\Data\\Backup", "c:\\data\\"));
    // Only the trees strictly inside, each once, with their delimiter.
    EXPECT_EQ(TreesInside("C:\\src\\", {"C:\\src\\dst", "c:\\SRC\\dst\\", "C:\\src\\",
                                        "C:\\other\\", "", "C:\\src\\h\\"}),
              (std::vector<std::string>{"C:\\src\\dst\\", "C:\\src\\h\\"}));
}

} // namespace
} // namespace orv
