/*
 * Loads the tray's icons and menu pictures from the module's resources and builds the Win32 popup
 * from the portable rows. TrayImages owns the handles: Load fills it, and the getters lend handles
 * that last until the next Load or Free. BuildTrayMenu walks the rows once, gathering a submenu's
 * items in a popup of their own until its end row attaches it.
 */
#include "resident/tray_win.h"

#include "res/orvane_res.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace orv {

namespace {
HICON LoadSized(HINSTANCE module, int id, int size) {
    return static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}
} // namespace

// A false result means that something is missing, but whatever did load stays usable. Free comes
// first because frames and menu images are appended and would otherwise pile up on a second call.
bool TrayImages::Load(HINSTANCE module) {
    Free();
    size_ = GetSystemMetrics(SM_CXSMICON);
    if (size_ <= 0) size_ = 16;
    automatic_.Reset(LoadSized(module, IDI_TRAY_AUTOMATIC, size_));
    manual_.Reset(LoadSized(module, IDI_TRAY_MANUAL, size_));
    failure_.Reset(LoadSized(module, IDI_TRAY_FAILURE, size_));
    bool all = automatic_ && manual_ && failure_;
    for (int i = 0; i < 7; ++i) {
        HICON frame = LoadSized(module, IDI_TRAY_FRAME0 + i, size_);
        all = all && frame;
        // A frame that fails to load is skipped, so Frames() may return fewer than seven handles
        // but no null one.
        if (frame) frames_.emplace_back(frame);
    }
    large_.Reset(LoadSized(module, IDI_ORVANE, size_ * 3));

    constexpr int kMenuImage = 16;
    platform::UniqueBitmap strip(static_cast<HBITMAP>(LoadImageW(
        module, MAKEINTRESOURCEW(IDB_TRAY_MENU), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    DIBSECTION ds{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, which LR_CREATEDIBSECTION asks
    // for; the copy below needs its pixel pointer, 4 bytes per pixel and exactly 16 rows.
    const bool stripOk = strip && GetObjectW(strip.Get(), sizeof ds, &ds) == sizeof ds &&
                         ds.dsBm.bmBitsPixel == 32 && ds.dsBm.bmBits &&
                         ds.dsBm.bmHeight == kMenuImage;
    if (stripOk) {
        const auto* src = static_cast<const uint8_t*>(ds.dsBm.bmBits);
        for (int i = 0; i < ds.dsBm.bmWidth / kMenuImage; ++i) {
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = kMenuImage;
            bi.bmiHeader.biHeight = kMenuImage; // bottom-up, as the strip
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            platform::UniqueBitmap image(
                CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
            if (!image || !bits) break;
            // Each row is copied separately because the strip's rows are wider than the image's 64
            // bytes: image 2 starts 128 bytes into every strip row.
            for (int row = 0; row < kMenuImage; ++row)
                std::memcpy(static_cast<uint8_t*>(bits) + row * kMenuImage * 4,
                            src + row * ds.dsBm.bmWidthBytes + i * kMenuImage * 4, kMenuImage * 4);
            menu_.push_back(std::move(image));
        }
    }
    return all && large_ && stripOk;
}

HBITMAP TrayImages::MenuImage(int index) const {
    // Rows without a picture carry -1, so this is a normal case; the sign is tested before the
    // cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= menu_.size()) return nullptr;
    return menu_[static_cast<size_t>(index)].Get();
}

HICON TrayImages::Get(TrayImage image) const {
    switch (image) {
    case TrayImage::Automatic:
        return automatic_.Get();
    case TrayImage::Manual:
        return manual_.Get();
    case TrayImage::Failure:
        return failure_.Get();
    }
    return nullptr;
}

std::vector<HICON> TrayImages::Frames() const {
    std::vector<HICON> frames;
    for (const platform::UniqueIcon& frame : frames_)
        frames.push_back(frame.Get());
    return frames;
}

void TrayImages::Free() {
    for (platform::UniqueIcon* icon : {&automatic_, &manual_, &failure_, &large_})
        icon->Reset();
    frames_.clear();
    menu_.clear();
}

ui::PopupMenu BuildTrayMenu(const std::vector<TrayMenuRow>& rows, const TrayImages* images) {
    using K = TrayMenuRow::Kind;
    ui::PopupMenu menu;
    std::optional<ui::PopupMenu> sub;
    std::string subCaption;
    HBITMAP subImage = nullptr;
    for (const TrayMenuRow& row : rows) {
        // Chosen anew for each row, since a begin or end row changes where the next items go.
        ui::PopupMenu& target = sub ? *sub : menu;
        switch (row.kind) {
        case K::Item:
            target.AddItem(row.command, std::string(row.caption),
                           images ? images->MenuImage(row.image) : nullptr);
            if (row.checked) target.Check(row.command, true);
            // FALSE makes the call look the item up by command id, not by position.
            if (row.isDefault) SetMenuDefaultItem(target.Get(), row.command, FALSE);
            break;
        case K::Separator:
            target.AddSeparator();
            break;
        case K::SubmenuBegin:
            // Only one level is held: a begin row inside an open submenu would replace it, and a
            // submenu without an end row would not reach the menu.
            sub.emplace();
            subCaption = std::string(row.caption);
            subImage = images ? images->MenuImage(row.image) : nullptr;
            break;
        case K::SubmenuEnd:
            // Caption and image were remembered from the begin row, as the end row carries
            // neither.
            if (sub) menu.AddSubmenu(std::move(*sub), 0, subCaption, subImage);
            sub.reset();
            break;
        }
    }
    return menu;
}

} // namespace orv
