#pragma once
// A child control of a form: a system window class wrapped by a member of the form. The
// form owns the window (children die with their parent); the member keeps the handle.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/dpi.h"

#include <windows.h>

#include <string>

namespace orv::ui {

class Control {
  public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    HWND Handle() const { return hwnd_; }
    int Id() const { return hwnd_ ? GetDlgCtrlID(hwnd_) : 0; }

    // Assigns the text only when it differs from what the control shows, so that repeated
    // assignments neither flicker nor cost a repaint. Returns whether it assigned.
    bool SetText(const std::string& utf8);
    std::string Text() const;
    void Show(bool visible);
    bool Visible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }
    void Place(const Rect96& pixels); // already scaled
    RECT Bounds() const;              // in the parent's client coordinates
    void SetFont(HFONT font) {
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    // How many times the text was really assigned (what SetText saves is observable).
    int TextAssignments() const { return assignments_; }

  protected:
    bool CreateChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, int id,
                     const Rect96& pixels, const std::wstring& text = {});

  private:
    HWND hwnd_ = nullptr;
    int assignments_ = 0;
};

} // namespace orv::ui
