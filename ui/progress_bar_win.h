/*
 * Wraps the system's progress bar without a copy of its state: range and position are read back
 * from the control, and the setters compare against them first.
 */
#pragma once
// A progress bar. The range is set only when it changes (a new range repaints the bar).
#include "ui/control_win.h"

#include <commctrl.h>

namespace orv::ui {

class ProgressBar : public Control {
  public:
    bool Create(HWND parent, int id, const Rect96& pixels) {
        return CreateChild(parent, PROGRESS_CLASSW, WS_VISIBLE, 0, id, pixels);
    }
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring&) override {
        if (kind != ControlKind::ProgressBar) WrongKind("progress bar");
        return Create(parent, id, pixels);
    }
    // True when the range was changed. A fresh bar runs from 0 to 100, so SetMaximum(100) on it
    // sends nothing and returns false.
    bool SetMaximum(int maximum) {
        if (Maximum() == maximum) return false;
        SendMessageW(Handle(), PBM_SETRANGE32, 0, maximum);
        return true;
    }
    int Minimum() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETRANGE, TRUE, 0)); }
    int Maximum() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETRANGE, FALSE, 0)); }
    // The control clamps to its range, so set the maximum first: 150 on a bar of 0 to 100 ends at
    // 100.
    void SetPosition(int position) {
        if (Position() != position) SendMessageW(Handle(), PBM_SETPOS, position, 0);
    }
    int Position() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)); }
};

} // namespace orv::ui
