#pragma once
// Date-times as the project files store them: a day count since 30 December 1899 whose
// fraction is the time of day (local time), written with up to 15 significant digits and "."
// as the decimal separator whatever the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

using DateTime = double;

struct CivilTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 0; // 1 = Sunday ... 7 = Saturday (filled by ToCivil)
};

DateTime FromCivil(const CivilTime& t);
CivilTime ToCivil(DateTime value);

// The current local time (GetLocalTime on Windows, localtime_r elsewhere).
DateTime NowLocal();
CivilTime NowLocalCivil();

std::string FormatDateTime(DateTime value);
std::optional<DateTime> ParseDateTime(std::string_view text);

// The 32-bit DOS stamp: date in the high 16 bits, time in the low 16 bits (two-second units).
uint32_t PackDosStamp(const CivilTime& t);
CivilTime UnpackDosStamp(uint32_t stamp);

} // namespace orv
