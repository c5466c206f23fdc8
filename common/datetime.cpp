#include "common/datetime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orv {
namespace {
// Days from 0001-03-01-based civil date, after Howard Hinnant's algorithm.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Constant-initialised: FromCivil is right even in other files' static initialisers.
constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

DateTime FromCivil(const CivilTime& t) {
    double days = static_cast<double>(DaysFromCivil(t.year, t.month, t.day) - kEpochDays);
    double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
    // Before the epoch the fraction still counts forward within the day (as the format does):
    // -1.25 is 29 December 1899 06:00.
    return days >= 0 ? days + ms / kMsPerDay : days - ms / kMsPerDay;
}

CivilTime ToCivil(DateTime value) {
    CivilTime t;
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    auto ms = static_cast<int64_t>(std::llround(frac * kMsPerDay));
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value >= 0 ? 1 : -1;
    }
    CivilFromDays(days + kEpochDays, t.year, t.month, t.day);
    t.hour = static_cast<int>(ms / 3600000);
    t.minute = static_cast<int>(ms / 60000 % 60);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.millisecond = static_cast<int>(ms % 1000);
    int64_t civil = days + kEpochDays; // days since 1970-01-01, a Thursday
    t.weekday = static_cast<int>(((civil % 7) + 7 + 4) % 7) + 1;
    return t;
}

std::string FormatDateTime(DateTime value) {
    if (!std::isfinite(value)) value = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    // Shorten the exponent the way the format's writer does: "1E-05" -> "1E-5".
    std::string s(buf);
    size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        while (digits.size() > 1 && digits[0] == '0')
            digits.erase(0, 1);
        s = mant + "E" + (sign == '-' ? "-" : "+") + digits;
    }
    return s;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    // Digits, one ".", an optional exponent; nothing locale-dependent.
    std::string s(text);
    size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return std::nullopt;
    size_t end = s.find_last_not_of(" \t");
    s = s.substr(start, end - start + 1);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t ed = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++ed;
        if (ed == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // strtod is locale-dependent only through the decimal point, which the C locale keeps as
    // "." in every program here (none calls setlocale with a native locale).
    char* stop = nullptr;
    double v = std::strtod(s.c_str(), &stop);
    if (!std::isfinite(v) || std::fabs(v) > 2958465.99999999) return std::nullopt;
    return v;
}

uint32_t PackDosStamp(const CivilTime& t) {
    uint32_t date = (static_cast<uint32_t>(t.year - 1980) << 9) |
                    (static_cast<uint32_t>(t.month) << 5) | static_cast<uint32_t>(t.day);
    uint32_t time = (static_cast<uint32_t>(t.hour) << 11) | (static_cast<uint32_t>(t.minute) << 5) |
                    static_cast<uint32_t>(t.second / 2);
    return (date << 16) | (time & 0xFFFF);
}

CivilTime UnpackDosStamp(uint32_t stamp) {
    CivilTime t;
    uint32_t date = stamp >> 16, time = stamp & 0xFFFF;
    t.year = static_cast<int>((date >> 9) + 1980);
    t.month = static_cast<int>((date >> 5) & 0x0F);
    t.day = static_cast<int>(date & 0x1F);
    t.hour = static_cast<int>(time >> 11);
    t.minute = static_cast<int>((time >> 5) & 0x3F);
    t.second = static_cast<int>((time & 0x1F) * 2);
    return t;
}

#ifndef _WIN32
CivilTime NowLocalCivil() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    CivilTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    t.weekday = local.tm_wday + 1;
    return t;
}
#endif

DateTime NowLocal() {
    return FromCivil(NowLocalCivil());
}

} // namespace orv
