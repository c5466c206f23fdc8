#include "common/datetime.h"

#include <windows.h>

namespace orv {

CivilTime NowLocalCivil() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    CivilTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    t.millisecond = st.wMilliseconds;
    t.weekday = st.wDayOfWeek + 1;
    return t;
}

} // namespace orv
