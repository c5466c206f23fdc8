#pragma once
// A flat tool bar of image buttons with tooltips, as the editor's bars want it: push buttons
// for commands, check buttons for states, and check groups of which one button is down.
// Button ids are the commands they send (WM_COMMAND to the parent).
#include "ui/control_win.h"

#include <commctrl.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace orv::ui {

enum class ToolButtonKind { Push, Check, CheckGroup };

class ToolBar : public Control {
  public:
    // A bar that sits in a band of a cool bar: no divider, no own placement, tooltips on.
    // `list` shows the buttons' texts beside their images (the menu bar has texts only).
    bool CreateBar(HWND parent, int id, bool list = false);
    void SetImageList(HIMAGELIST images) const {
        SendMessageW(Handle(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }
    // `image` -1 for a text-only button; `text` empty for an image-only one. The tooltip is
    // the short part of `hint` (before "|").
    void AddButton(int id, int image, ToolButtonKind kind = ToolButtonKind::Push,
                   const std::string& text = {}, bool dropDown = false);
    void AddSeparator();
    int ButtonCount() const {
        return static_cast<int>(SendMessageW(Handle(), TB_BUTTONCOUNT, 0, 0));
    }
    int IdAt(int index) const;
    int IndexOf(int id) const {
        return static_cast<int>(SendMessageW(Handle(), TB_COMMANDTOINDEX, id, 0));
    }
    void SetChecked(int id, bool down) const {
        SendMessageW(Handle(), TB_CHECKBUTTON, id, MAKELONG(down ? TRUE : FALSE, 0));
    }
    bool Checked(int id) const { return SendMessageW(Handle(), TB_ISBUTTONCHECKED, id, 0) != 0; }
    void SetPressed(int id, bool pressed) const {
        SendMessageW(Handle(), TB_PRESSBUTTON, id, MAKELONG(pressed ? TRUE : FALSE, 0));
    }
    void EnableButton(int id, bool enabled) const {
        SendMessageW(Handle(), TB_ENABLEBUTTON, id, MAKELONG(enabled ? TRUE : FALSE, 0));
    }
    bool ButtonEnabled(int id) const {
        return SendMessageW(Handle(), TB_ISBUTTONENABLED, id, 0) != 0;
    }
    // The button's rectangle in the bar's client coordinates.
    RECT ButtonRect(int id) const;
    // The button under a point of the bar's client area, or -1 (by index).
    int HitTestIndex(POINT client) const {
        return static_cast<int>(
            SendMessageW(Handle(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&client)));
    }
    // The size all buttons need in one row.
    SIZE IdealSize() const;
    // The tooltip texts: the bar asks its parent (TTN_GETDISPINFO), which calls this.
    void SetButtonHint(int id, std::string hint);
    const std::string& ButtonHint(int id) const;
    // The id of the button whose accelerator (the letter after "&" in its text) is `ch`, or 0.
    int MapAccelerator(wchar_t ch) const;

  private:
    std::vector<std::pair<int, std::string>> hints_;
    std::deque<std::wstring> texts_; // the buttons' texts as given
};

// The short part of a hint (before "|") for a tooltip, and the long part for a status bar;
// a hint without "|" is both.
std::string ShortHint(const std::string& hint);
std::string LongHint(const std::string& hint);

} // namespace orv::ui
