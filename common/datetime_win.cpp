#include "common/datetime.h"
#include "common/user_datetime_win.h"
#include "common/win_text_win.h"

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

std::string UserDateTimeText(DateTime value) {
    const CivilTime c = ToCivil(value);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(c.year);
    st.wMonth = static_cast<WORD>(c.month);
    st.wDay = static_cast<WORD>(c.day);
    st.wDayOfWeek = static_cast<WORD>(c.weekday - 1);
    st.wHour = static_cast<WORD>(c.hour);
    st.wMinute = static_cast<WORD>(c.minute);
    st.wSecond = static_cast<WORD>(c.second);
    return UserSystemTimeText(st, false);
}

std::string UserSystemTimeText(const SYSTEMTIME& st, bool seconds) {
    wchar_t date[128] = {}, time[128] = {};
    const int d =
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128, nullptr);
    const int t = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, seconds ? 0 : TIME_NOSECONDS, &st,
                                  nullptr, time, 128);
    std::string out = d > 0 ? Narrow(date) : std::string();
    if (t > 0) out += (out.empty() ? "" : " ") + Narrow(time);
    return out;
}

} // namespace orv
