#pragma once
// Pieces the new-project dialog and the add-item wizard share: a label whose "&" marks the
// access key of the control after it, a memo with both scroll bars, the bold face of
// headings, and the dialog frame both use (centred, help button in the caption, help by
// context for the control under F1 or the caption's help button).
#ifndef _WIN32
#error "Win32 only"
#endif

#include "platform/handles.h"
#include "platform/help.h"
#include "ui/edit.h"
#include "ui/label.h"

#include <windows.h>

#include <initializer_list>
#include <string>

namespace orv {

class PrefixLabel : public ui::Label {
  public:
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ui::ControlKind::Custom) WrongKind("prefix label");
        return CreateChild(parent, L"STATIC", SS_LEFT | WS_VISIBLE, 0, id, pixels, caption);
    }
};

class ScrollMemo : public ui::Edit {
  public:
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override {
        if (kind != ui::ControlKind::Custom) WrongKind("memo with scroll bars");
        return CreateChild(parent, L"EDIT",
                           WS_TABSTOP | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL,
                           WS_EX_CLIENTEDGE, id, pixels, caption);
    }
    // Appends each text as a line of its own.
    template <class Range> void AppendLines(const Range& lines) {
        std::string text = Text();
        if (!text.empty() && text.back() != '\n') text += "\r\n";
        for (const std::string& line : lines)
            text += line + "\r\n";
        SetText(text);
    }
};

// The bold version of a font.
platform::UniqueFont BoldFontOf(HFONT font);

// The outer rectangle of a window of `clientWidth96` × `clientHeight96` (96-DPI pixels) in
// the middle of the primary monitor's work area.
RECT CentredPlace(int clientWidth96, int clientHeight96, DWORD style, DWORD exStyle, int dpi);

// The help context asked for by WM_HELP: the context of the control it names, when that is
// one of the form's, else the form's own.
int HelpContextFor(const HELPINFO& info, std::initializer_list<const ui::Control*> controls,
                   int formContext);

} // namespace orv
