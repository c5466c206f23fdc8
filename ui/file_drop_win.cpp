#include "ui/file_drop_win.h"

#include "common/win_text_win.h"
#include "strings/orvane_string.h"

#include <commctrl.h>
#include <shellapi.h>

#include <stdexcept>

namespace orv::ui {

namespace {
constexpr UINT_PTR kSubclassId = 0x4F46 /* "OF" */;
}

TFileDrop::~TFileDrop() {
    Remove();
}

void TFileDrop::Loaded() {
    if (!target_) Install();
}

void TFileDrop::SetAccept(bool accept) {
    if (accept == accept_) return;
    accept_ = accept;
    if (target_) DragAcceptFiles(target_, accept_ ? TRUE : FALSE);
}

void TFileDrop::SetControl(HWND control) {
    // Remove has to come first, since Install overwrites target_ and the old window would stay
    // hooked to this object.
    Remove();
    control_ = control;
    Install();
}

void TFileDrop::Install() {
    HWND target = control_ ? control_ : (owner_ ? owner_->Handle() : nullptr);
    if (!target || !IsWindow(target)) throw std::runtime_error(std::string(str::kFileDropNoWindow));
    if (!SetWindowSubclass(target, &TFileDrop::Procedure, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this)))
        throw std::runtime_error(std::string(str::kFileDropNoWindow));
    target_ = target;
    DragAcceptFiles(target_, accept_ ? TRUE : FALSE);
}

void TFileDrop::Remove() {
    if (!target_) return;
    if (IsWindow(target_)) {
        DragAcceptFiles(target_, FALSE);
        RemoveWindowSubclass(target_, &TFileDrop::Procedure, kSubclassId);
    }
    target_ = nullptr;
}

void TFileDrop::Drop(HDROP drop) {
    if (!OnFileDrop) return;
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> files;
    files.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        // The whole name, however long: a cut name would name another file or none.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The length leaves out the terminator: a 10-character name needs 11.
        std::wstring name(static_cast<size_t>(length) + 1, L'\0');
        const UINT got = DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(got);
        files.push_back(Narrow(name));
    }
    POINT at{};
    DragQueryPoint(drop, &at);
    OnFileDrop(*this, static_cast<int>(count), files, at.x, at.y);
}

LRESULT CALLBACK TFileDrop::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
    auto* self = reinterpret_cast<TFileDrop*>(data);
    if (msg == WM_DROPFILES) {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        try {
            self->Drop(drop);
        } catch (...) {
            // An exception must not pass through the window procedure into the system; catching it
            // here also lets DragFinish free the drop.
            ReportCurrentFailure(self->owner_ ? self->owner_->Errors() : nullptr, 0);
        }
        DragFinish(drop);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        // The target goes: a destroyed Control leaves the component without one, not accepting.
        RemoveWindowSubclass(hwnd, &TFileDrop::Procedure, kSubclassId);
        // Clearing target_ keeps Remove from touching the dead window.
        self->target_ = nullptr;
        if (hwnd == self->control_) {
            self->control_ = nullptr;
            self->accept_ = false;
        }
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

} // namespace orv::ui
