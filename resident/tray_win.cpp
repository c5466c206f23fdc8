#include "resident/tray_win.h"

#include "res/orvane_res.h"

#include <optional>
#include <string>

namespace orv {

namespace {
HICON LoadSized(HINSTANCE module, int id, int size) {
    return static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}
} // namespace

bool TrayImages::Load(HINSTANCE module) {
    Free();
    size_ = GetSystemMetrics(SM_CXSMICON);
    if (size_ <= 0) size_ = 16;
    automatic_ = LoadSized(module, IDI_TRAY_AUTOMATIC, size_);
    manual_ = LoadSized(module, IDI_TRAY_MANUAL, size_);
    failure_ = LoadSized(module, IDI_TRAY_FAILURE, size_);
    bool all = automatic_ && manual_ && failure_;
    for (int i = 0; i < 7; ++i) {
        HICON frame = LoadSized(module, IDI_TRAY_FRAME0 + i, size_);
        all = all && frame;
        if (frame) frames_.push_back(frame);
    }
    large_ = LoadSized(module, IDI_ORVANE, size_ * 3);
    return all && large_;
}

HICON TrayImages::Get(TrayImage image) const {
    switch (image) {
    case TrayImage::Automatic:
        return automatic_;
    case TrayImage::Manual:
        return manual_;
    case TrayImage::Failure:
        return failure_;
    }
    return nullptr;
}

void TrayImages::Free() {
    for (HICON* icon : {&automatic_, &manual_, &failure_, &large_}) {
        if (*icon) DestroyIcon(*icon);
        *icon = nullptr;
    }
    for (HICON frame : frames_)
        DestroyIcon(frame);
    frames_.clear();
}

ui::PopupMenu BuildTrayMenu(const std::vector<TrayMenuRow>& rows) {
    using K = TrayMenuRow::Kind;
    ui::PopupMenu menu;
    std::optional<ui::PopupMenu> sub;
    std::string subCaption;
    for (const TrayMenuRow& row : rows) {
        ui::PopupMenu& target = sub ? *sub : menu;
        switch (row.kind) {
        case K::Item:
            target.AddItem(row.command, std::string(row.caption));
            if (row.checked) target.Check(row.command, true);
            if (row.isDefault) SetMenuDefaultItem(target.Get(), row.command, FALSE);
            break;
        case K::Separator:
            target.AddSeparator();
            break;
        case K::SubmenuBegin:
            sub.emplace();
            subCaption = std::string(row.caption);
            break;
        case K::SubmenuEnd:
            if (sub) menu.AddSubmenu(std::move(*sub), 0, subCaption);
            sub.reset();
            break;
        }
    }
    return menu;
}

} // namespace orv
