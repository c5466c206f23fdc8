// The checks of a dialog's fields at OK, as text rules: names from labels, whole numbers and
// their ranges, required texts and masks that cannot match what they say.
#include "ui/field_check.h"

#include "strings/orvane_string.h"

#include <gtest/gtest.h>

#include <limits>

namespace orv::ui {
namespace {

TEST(FieldCheck, TheFieldIsNamedAsItsLabelShowsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"履歴の最大数(&M):", "履歴の最大数"},
        {"間隔指定(&I)", "間隔指定"},
        {"Admin Config &Hotkey:", "Admin Config Hotkey"},
        {"D&&D の設定：", "D&D の設定"},
        {"名前", "名前"},
    };
    for (const auto& [caption, name] : cases)
        EXPECT_EQ(FieldName(caption), name) << caption;
}

TEST(FieldCheck, WholeNumbersAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    const Case cases[] = {
        {"0", 0},         {"65535", 65535},   {" 42 ", 42}, {"-1", -1},   {"+7", 7},
        {"", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt}, {"1a", std::nullopt},
        {"1.5", std::nullopt}, {"１２", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
}

TEST(FieldCheck, WhatANumberFieldTakesAsTypedOrPasted) {
    EXPECT_TRUE(IsNumberInput("123", false));
    EXPECT_TRUE(IsNumberInput("", false));
    EXPECT_FALSE(IsNumberInput("-1", false));
    EXPECT_TRUE(IsNumberInput("-1", true));
    EXPECT_FALSE(IsNumberInput("1-", true));
    EXPECT_FALSE(IsNumberInput("12a", true));
    EXPECT_FALSE(IsNumberInput(" 1", false));
}

TEST(FieldCheck, ANumberOutOfItsRangeIsNamedWithTheRange) {
    const std::string message = "「完全実行の間隔」には -1 から 32767 までの整数を入れてください";
    const std::pair<const char*, bool> cases[] = {
        {"-1", true}, {"0", true}, {"32767", true}, {"-2", false},
        {"32768", false}, {"abc", false}, {"", false},
    };
    for (const auto& [text, fine] : cases)
        EXPECT_EQ(NumberProblem("完全実行の間隔", text, -1, 32767), fine ? "" : message) << text;
}

TEST(FieldCheck, ARequiredTextMayNotBeBlank) {
    EXPECT_EQ(RequiredProblem("名前", "日次"), "");
    EXPECT_EQ(RequiredProblem("名前", ""), "「名前」を入れてください");
    EXPECT_EQ(RequiredProblem("名前", "  \t"), "「名前」を入れてください");
}

TEST(FieldCheck, MasksThatCannotMatchWhatTheySayArePointedOut) {
    struct Case {
        const char* masks;
        std::string_view text; // empty: fine
    };
    const Case cases[] = {
        {"*.*", ""},
        {"*.txt *.doc", ""},
        {"", ""},
        {"~$*.doc", ""},
        {"*.txt;*.doc", str::kFieldMaskSemicolon},
        {"*.txt,*.doc", str::kFieldMaskSemicolon},
        {"[", str::kFieldMaskBracket},
        {"[abc]*.txt", str::kFieldMaskBracket},
        {"a|b", str::kFieldMaskBadCharacter},
        {"<>", str::kFieldMaskBadCharacter},
    };
    for (const Case& c : cases) {
        const std::string expected =
            c.text.empty() ? "" : str::FormatAll(c.text, {"検索マスク", c.masks});
        EXPECT_EQ(MaskProblem("検索マスク", c.masks), expected) << c.masks;
    }
}

} // namespace
} // namespace orv::ui
