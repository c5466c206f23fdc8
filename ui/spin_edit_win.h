#pragma once
// A number edit with up-down arrows (an EDIT with an UPDOWN buddy). Only digits can be typed
// or pasted (and a leading "-" where the range goes below zero). Value() is the edit's text
// read as a number and held within the range, text that is no number reading as the minimum;
// Number() is the text as it stands, which a dialog checks at OK against the range.
#include "ui/control_win.h"

#include <optional>

namespace orv::ui {

class SpinEdit : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override;
    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Value() const;
    std::optional<long long> Number() const;
    void SetValue(int value);
    HWND UpDown() const { return updown_; }

    void Show(bool visible) override;
    void Place(const Rect96& pixels) override;
    void Enable(bool enabled) override;
    bool Owns(HWND window) const override { return Control::Owns(window) || window == updown_; }

  private:
    HWND updown_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
};

} // namespace orv::ui
