#pragma once
// The hints of a form's controls shown as tooltips when the mouse rests on them.
#include "ui/control_win.h"

#include <string>

namespace orv::ui {

class Tooltips {
  public:
    Tooltips() = default;
    Tooltips(const Tooltips&) = delete;
    Tooltips& operator=(const Tooltips&) = delete;
    ~Tooltips();

    bool Create(HWND owner);
    HWND Handle() const { return tip_; }
    // Shows `control`'s hint over it; a control without a hint gets nothing.
    void Add(const Control& control) { Add(control.Handle(), control.Hint()); }
    void Add(HWND tool, const std::string& text);
    void SetText(HWND tool, const std::string& text);
    std::string Text(HWND tool) const;

  private:
    HWND owner_ = nullptr;
    HWND tip_ = nullptr;
};

} // namespace orv::ui
