#include "common/file_time_win.h"

#include "common/user_datetime_win.h"

namespace orv {
namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600ll;
constexpr uint64_t kTicksPerSecond = 10000000ull;

} // namespace

int64_t UnixTimeOf(const FILETIME& t) {
    const uint64_t v = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<int64_t>(v / kTicksPerSecond) - kSecondsFrom1601To1970;
}

FILETIME FileTimeOfUnix(int64_t unixTime) {
    const uint64_t v = static_cast<uint64_t>(unixTime + kSecondsFrom1601To1970) * kTicksPerSecond;
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFF), static_cast<DWORD>(v >> 32)};
}

std::string FormatLocalTime(int64_t unixTime) {
    FILETIME utc = FileTimeOfUnix(unixTime), local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return {};
    return UserSystemTimeText(st, true);
}

} // namespace orv
