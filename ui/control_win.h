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

// What a layout row makes. Controls of the forms' own classes take Custom.
enum class ControlKind {
    Label,
    RightLabel,
    TrailingLabel, // a label after its field ("分おきに実行(&N)"): its access key moves back to it
    Button,
    DefaultButton,
    CheckBox,
    RadioButton,
    RadioButtonFirst, // the first of a group (WS_GROUP)
    GroupBox,
    Edit,
    PasswordEdit,
    ReadOnlyEdit,
    Memo,
    ComboList, // a drop-down list the user cannot type into
    ComboEdit,
    SpinEdit,
    ListBox,
    CheckListBox,
    CheckListBoxColumns, // a check list flowing into columns
    ListView,
    TreeView,
    TabControl,
    TimePicker,
    DatePicker,
    TrackBar,
    StatusBar,
    ProgressBar,
    PaintBox,
    Custom,
};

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
    virtual void Show(bool visible);
    virtual void Enable(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
    bool Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }
    void Focus() const { SetFocus(hwnd_); }
    bool Visible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }
    virtual void Place(const Rect96& pixels); // already scaled
    // Whether `window` is this control or one of its parts (a spin's arrows, a field's button):
    // a help request or a focus on a part belongs to the control.
    virtual bool Owns(HWND window) const { return window && window == hwnd_; }
    RECT Bounds() const;              // in the parent's client coordinates
    void SetFont(HFONT font) {
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    // Makes the window for a layout row (`pixels` already scaled). A kind the control does
    // not take is a programming error and throws std::logic_error; false with GetLastError
    // set when the window could not be made.
    virtual bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                            const std::wstring& caption);

    // The hint (shown as a tooltip or in a status bar) and the help context of the control.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }
    int HelpContext() const { return help_; }
    // Also kept with the control's window, where the help route (ui/help_route_win.h) finds it.
    void SetHelpContext(int help) {
        help_ = help;
        if (hwnd_) SetWindowContextHelpId(hwnd_, static_cast<DWORD>(help));
    }

    // How many times the text was really assigned (what SetText saves is observable).
    int TextAssignments() const { return assignments_; }

  protected:
    bool CreateChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, int id,
                     const Rect96& pixels, const std::wstring& text = {});
    [[noreturn]] static void WrongKind(const char* control);

  private:
    HWND hwnd_ = nullptr;
    int assignments_ = 0;
    std::string hint_;
    int help_ = 0;
};

} // namespace orv::ui
