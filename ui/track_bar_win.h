#pragma once
// A horizontal track bar with ticks.
#include "ui/control_win.h"

#include <commctrl.h>

namespace orv::ui {

class TrackBar : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ControlKind::TrackBar) WrongKind("track bar");
        return CreateChild(parent, TRACKBAR_CLASSW, WS_TABSTOP | WS_VISIBLE | TBS_AUTOTICKS, 0,
                           id, pixels);
    }
    void SetRange(int minimum, int maximum) const {
        SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, minimum);
        SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, maximum);
    }
    int Position() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0)); }
    void SetPosition(int position) const { SendMessageW(Handle(), TBM_SETPOS, TRUE, position); }
    void SetTickFrequency(int every) const { SendMessageW(Handle(), TBM_SETTICFREQ, every, 0); }
};

} // namespace orv::ui
