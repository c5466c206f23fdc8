#pragma once
// A time picker (hours, minutes and seconds with up-down arrows) or a date picker.
#include "ui/control_win.h"

#include <commctrl.h>

namespace orv::ui {

class DateTimePicker : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        DWORD style = WS_TABSTOP | WS_VISIBLE;
        if (kind == ControlKind::TimePicker)
            style |= DTS_TIMEFORMAT | DTS_UPDOWN;
        else if (kind == ControlKind::DatePicker)
            style |= DTS_SHORTDATEFORMAT;
        else
            WrongKind("date-time picker");
        return CreateChild(parent, DATETIMEPICK_CLASSW, style, 0, id, pixels);
    }
    SYSTEMTIME Time() const {
        SYSTEMTIME t{};
        SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
        return t;
    }
    bool SetTime(const SYSTEMTIME& t) const {
        return SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID,
                            reinterpret_cast<LPARAM>(&t)) != 0;
    }
    // The time of day only, on a fixed date (a date picker's date is kept).
    bool SetHourMinute(int hour, int minute, int second = 0) const {
        SYSTEMTIME t = Time();
        if (t.wYear < 1601) t = SYSTEMTIME{2000, 1, 6, 1, 0, 0, 0, 0};
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        t.wMilliseconds = 0;
        return SetTime(t);
    }
};

} // namespace orv::ui
