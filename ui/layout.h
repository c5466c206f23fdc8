#pragma once
// Forms are laid out from tables rather than resource templates: one row per control with
// its kind, the form's member that holds it (checked by the compiler: the member must be a
// control of one of the kinds), its place in 96-DPI pixels, caption, hint and help number.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/button.h"
#include "ui/dpi.h"
#include "ui/label.h"
#include "ui/paint_box.h"
#include "ui/progress_bar.h"

#include "common/win_text.h"

#include <span>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <variant>

namespace orv::ui {

enum class ControlKind { Label, RightLabel, Button, ProgressBar, PaintBox };

template <class Form> struct LayoutRow {
    ControlKind kind;
    std::variant<Label Form::*, Button Form::*, ProgressBar Form::*, PaintBox Form::*> member;
    Rect96 rect;
    const char* caption = "";
    const char* hint = "";
    int help = 0;
    int id = 0; // the control id (WM_COMMAND, WM_DRAWITEM)
};

// Creates every control of the table as a child of `parent`, scaled for `dpi`, with `font`.
// A row whose kind does not fit its member's type is a programming error and throws.
template <class Form>
void CreateFromLayout(Form& form, HWND parent, std::span<const LayoutRow<Form>> rows, int dpi,
                      HFONT font) {
    for (const auto& row : rows) {
        Rect96 r = ScaleRect(row.rect, dpi);
        std::wstring caption = Wide(row.caption);
        bool made = std::visit(
            [&](auto member) -> bool {
                auto& control = form.*member;
                using C = std::remove_reference_t<decltype(control)>;
                if constexpr (std::is_same_v<C, Label>) {
                    if (row.kind != ControlKind::Label && row.kind != ControlKind::RightLabel)
                        throw std::logic_error("layout: a label row of another kind");
                    if (!control.Create(parent, row.id, r,
                                        row.kind == ControlKind::RightLabel ? Label::Align::Right
                                                                            : Label::Align::Left))
                        return false;
                    control.SetText(row.caption);
                } else if constexpr (std::is_same_v<C, Button>) {
                    if (row.kind != ControlKind::Button)
                        throw std::logic_error("layout: a button row of another kind");
                    if (!control.Create(parent, row.id, r, caption)) return false;
                } else if constexpr (std::is_same_v<C, ProgressBar>) {
                    if (row.kind != ControlKind::ProgressBar)
                        throw std::logic_error("layout: a progress bar row of another kind");
                    if (!control.Create(parent, row.id, r)) return false;
                } else {
                    if (row.kind != ControlKind::PaintBox)
                        throw std::logic_error("layout: a paint box row of another kind");
                    if (!control.Create(parent, row.id, r)) return false;
                }
                if (font) control.SetFont(font);
                return true;
            },
            row.member);
        if (!made)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    }
}

} // namespace orv::ui
