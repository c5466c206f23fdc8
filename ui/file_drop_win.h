#pragma once
// TFileDrop: takes the files dropped from the shell onto a window (WM_DROPFILES) and hands
// their full names, in drop order, with the drop point to OnFileDrop. The target is the
// window set as Control, or else the owning form; the component hooks the target's messages
// while it is installed and unhooks when it goes or the target is destroyed.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/window_win.h"

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::ui {

class TFileDrop {
  public:
    // Sender, number of files, their full names, the drop point in the target's client area.
    using TFileDropEvent = std::function<void(TFileDrop& sender, int num,
                                              const std::vector<std::string>& files, int x, int y)>;

    // `owner` is the form that owns the component (may be null when a Control is set).
    explicit TFileDrop(Window* owner = nullptr) : owner_(owner) {}
    TFileDrop(const TFileDrop&) = delete;
    TFileDrop& operator=(const TFileDrop&) = delete;
    ~TFileDrop();

    // After the owner's window exists: installs on the target unless SetControl already did.
    // Throws std::runtime_error ("Invalidate Window Handle in FileDrop") when there is no
    // target window.
    void Loaded();

    bool Accept() const { return accept_; }
    void SetAccept(bool accept);
    HWND Control() const { return control_; }
    // Moves the component to another target (null: back to the owner form).
    void SetControl(HWND control);
    // The window the component is installed on (null when none).
    HWND Target() const { return target_; }

    TFileDropEvent OnFileDrop;

  private:
    void Install();
    void Remove();
    void Drop(HDROP drop);
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);

    Window* owner_ = nullptr;
    HWND control_ = nullptr;
    HWND target_ = nullptr;
    bool accept_ = true;
};

} // namespace orv::ui
