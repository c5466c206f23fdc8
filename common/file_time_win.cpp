#include "common/file_time_win.h"

#include "common/user_datetime_win.h"

namespace orv {
namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600ll;
constexpr uint64_t kTicksPerSecond = 10000000ull;

} // namespace

int64_t UnixTimeOf(const FILETIME& t) {
    return static_cast<int64_t>(FileTimeTicks(t) / kTicksPerSecond) - kSecondsFrom1601To1970;
}

FILETIME FileTimeOfUnix(int64_t unixTime) {
    return FileTimeOfTicks(static_cast<uint64_t>(unixTime + kSecondsFrom1601To1970) *
                           kTicksPerSecond);
}

std::string FormatLocalTime(int64_t unixTime) {
    FILETIME utc = FileTimeOfUnix(unixTime), local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return {};
    return UserSystemTimeText(st, true);
}

} // namespace orv
