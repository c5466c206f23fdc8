// The version box's lines and the update-notice entry from the versions the resources carry.
#include "res/version.h"
#include "resident/version_box.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The two 32-bit halves are split into high and low words: 0x00010002 gives 1 and 2, and
// 0x0003002D gives 3 and 45. The second value keeps the words unsigned, so 0xFFFF is 65535 and not
// -1.
TEST(VersionBox, LinesNameTheVersionsAndBuildsOfBothPrograms) {
    EXPECT_EQ(FileVersionFrom(0x00010002, 0x0003002D), (FileVersion{1, 2, 3, 45}));
    EXPECT_EQ(FileVersionFrom(0xFFFF0000, 0x0000FFFF), (FileVersion{65535, 0, 0, 65535}));

    VersionBoxTexts t = MakeVersionBoxTexts({1, 2, 3, 45}, FileVersion{1, 2, 4, 46});
    EXPECT_EQ(t.caption, "バージョン情報");
    EXPECT_EQ(t.product, "Orvane for Windows 9x/NT");
    EXPECT_EQ(t.resident, "常駐プログラム  バージョン 1.2.3 (ビルド 45)");
    EXPECT_EQ(t.engine, "ミラーリングエンジン  バージョン 1.2.4 (ビルド 46)");
    EXPECT_EQ(t.copyright, "Copyright (C) Tarvix. All rights reserved.");

    // An engine whose version cannot be had still gets its line, with a text in place of the
    // numbers.
    t = MakeVersionBoxTexts({1, 2, 3, 45}, std::nullopt);
    EXPECT_EQ(t.engine, "ミラーリングエンジン  バージョン情報を読めません");
}

// Ties the program's own version to the macros of res/version.h. The entry carries the build
// number alone, not the other three parts.
TEST(VersionBox, TheUpdateEntryCarriesNameBuildAndPath) {
    const FileVersion built = BuiltVersion();
    EXPECT_EQ(built, (FileVersion{ORV_VERSION_MAJOR, ORV_VERSION_MINOR, ORV_VERSION_PATCH,
                                  ORV_VERSION_BUILD}));
    EXPECT_EQ(MakeUpdateEntry(built, "C:\\Orvane\\Orvane.exe"),
              (UpdateEntry{"Orvane", ORV_VERSION_BUILD, "C:\\Orvane\\Orvane.exe"}));
}

} // namespace
} // namespace orv
