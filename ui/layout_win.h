#pragma once
// Forms are laid out from tables rather than resource templates: one row per control with
// its kind, the form's member that holds it (checked by the compiler: the member must be a
// control of one of the kinds), its place in 96-DPI pixels, caption, hint and help number.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/control_win.h"
#include "common/last_error_win.h"
#include "ui/dpi.h"
#include "ui/tooltips_win.h"

#include "common/win_text_win.h"

#include <concepts>
#include <functional>
#include <span>
#include <system_error>

namespace orv::ui {

template <class Form> struct LayoutRow {
    // `member` is any control member of the form; the control checks that it takes `kind`.
    template <std::derived_from<Control> C>
    LayoutRow(ControlKind kind, C Form::*member, Rect96 rect, const char* caption = "",
              const char* hint = "", int help = 0, int id = 0)
        : kind(kind), control([member](Form& f) -> Control& { return f.*member; }), rect(rect),
          caption(caption), hint(hint), help(help), id(id) {}

    ControlKind kind;
    std::function<Control&(Form&)> control;
    Rect96 rect;
    const char* caption = "";
    const char* hint = "";
    int help = 0;
    int id = 0; // the control id (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM)
};

// Puts `window` just before `next` among their siblings' window (and tab) order.
inline void PlaceBefore(HWND window, HWND next) {
    HWND before = GetWindow(next, GW_HWNDPREV);
    if (before == window) return;
    SetWindowPos(window, before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Creates every control of the table as a child of `parent`, scaled for `dpi`, with `font`,
// and gives each its hint and help context (and its tooltip when `tips` is given). A row
// whose kind its control does not take is a programming error and throws std::logic_error.
template <class Form>
void CreateFromLayout(Form& form, HWND parent, std::span<const LayoutRow<Form>> rows, int dpi,
                      HFONT font, Tooltips* tips = nullptr) {
    const Control* previous = nullptr;
    for (const auto& row : rows) {
        Control& control = row.control(form);
        if (!control.CreateKind(parent, row.kind, row.id, ScaleRect(row.rect, dpi),
                                Wide(row.caption)))
            ThrowLastError();
        if (font) control.SetFont(font);
        control.SetHint(row.hint);
        control.SetHelpContext(row.help);
        if (tips) tips->Add(control);
        // The dialog manager moves a label's access key on to the next field in window order:
        // a label that follows its field goes just before that field in that order.
        if (row.kind == ControlKind::TrailingLabel && previous && previous->Handle())
            PlaceBefore(control.Handle(), previous->Handle());
        previous = &control;
    }
}

// Makes the window classes of the common controls known (once per process is enough).
void InitCommonControlClasses();

} // namespace orv::ui
