// The date and time patterns the log tests use: built from the locale's pictures, they match
// what GetDateFormat and GetTimeFormat give on every day of the year, one-digit months and
// days included.
#include "support/locale_pattern.h"

#include "common/win_text_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>

namespace orv::test {
namespace {

struct PictureCase {
    const char* picture;
    const char* matches;
    const char* refuses;
};

TEST(LocalePattern, PicturesBecomeExpressions) {
    const PictureCase cases[] = {
        {"yyyy/M/d", "2027/1/3", "27/1/3"},
        {"yyyy/M/d", "2027/12/31", "2027/123/1"},
        {"yyyy/MM/dd", "2027/01/03", "2027/1/3"},
        {"dd.MM.yyyy", "03.01.2027", "03-01-2027"},
        {"H:mm:ss", "7:08:09", "7:8:09"},
        {"HH:mm:ss", "17:08:09", "7:08:09"},
        {"h:mm:ss tt", "7:08:09 PM", "7:08 PM"},
        {"yyyy'年'M'月'd'日'", "2027年1月3日", "2027/1/3"},
        {"yy-M-d", "27-1-3", "2027-1-3"},
    };
    for (const PictureCase& c : cases) {
        const std::regex re(PatternOfPicture(c.picture));
        EXPECT_TRUE(std::regex_match(c.matches, re)) << c.picture << " / " << c.matches;
        EXPECT_FALSE(std::regex_match(c.refuses, re)) << c.picture << " / " << c.refuses;
    }
}

// Every day of a year through the locale's own formatting, as the programs write them.
TEST(LocalePattern, MatchesTheLocalesOwnTextOnEveryDay) {
    const std::regex date(ShortDatePattern()), time(TimePattern());
    SYSTEMTIME st{};
    st.wYear = 2027;
    for (WORD month = 1; month <= 12; ++month) {
        for (WORD day = 1; day <= 31; ++day) {
            st.wMonth = month;
            st.wDay = day;
            st.wHour = static_cast<WORD>((month * day) % 24);
            st.wMinute = static_cast<WORD>(day % 60);
            st.wSecond = static_cast<WORD>(month);
            wchar_t d[128] = {}, t[128] = {};
            if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, d, 128,
                                 nullptr))
                continue; // no such day in that month
            ASSERT_GT(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, t, 128), 0);
            EXPECT_TRUE(std::regex_match(Narrow(d), date)) << Narrow(d);
            EXPECT_TRUE(std::regex_match(Narrow(t), time)) << Narrow(t);
        }
    }
}

} // namespace
} // namespace orv::test
