#pragma once
// A vertical splitter bar between two panes: the user drags it and the owner lays the panes
// out again at the new position (OnDrag gets the bar's left edge in the parent's client
// coordinates).
#include "ui/window_win.h"

#include <functional>

namespace orv::ui {

class Splitter : public Window {
  public:
    bool CreateBar(HWND parent, int id);
    std::function<void(int left)> OnDrag;
    bool Dragging() const { return dragging_; }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool dragging_ = false;
    int grab_ = 0; // where in the bar the drag took hold
};

} // namespace orv::ui
