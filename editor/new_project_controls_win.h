#pragma once
// Pieces the new-project dialog and the add-item wizard share: a memo with both scroll bars
// and the bold face of headings.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "platform/help_win.h"
#include "ui/edit_win.h"

#include <windows.h>

#include <string>

namespace orv {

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

} // namespace orv
