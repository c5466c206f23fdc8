// Filling the texts' "%s" places.
#include "strings/orvane_string.h"

#include <gtest/gtest.h>

namespace orv::str {
namespace {

TEST(FormatAll, FillsEachPlaceInOrderAndNothingElse) {
    struct Case {
        std::string_view text;
        std::initializer_list<std::string_view> args;
        std::string expected;
    };
    const Case cases[] = {
        {"%s 個 / %s 個", {"3", "4"}, "3 個 / 4 個"},
        {"%s と %s", {"一"}, "一 と %s"},            // more places than arguments
        {"なし", {"x"}, "なし"},                     // more arguments than places
        {"%s%s", {"%s", "b"}, "%sb"},                // an argument's own %s stays
        {"", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatAll(c.text, c.args), c.expected) << c.text;
}

} // namespace
} // namespace orv::str
