#pragma once
// The Win32 side of the resident program's tray: the pictures from the program's resources
// at the size the notification area asks for, and the menu built from its rows.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "resident/tray_menu.h"
#include "resident/tray_state.h"
#include "ui/popup_menu_win.h"

#include <windows.h>

#include <vector>

namespace orv {

class TrayImages {
  public:
    TrayImages() = default;
    TrayImages(const TrayImages&) = delete;
    TrayImages& operator=(const TrayImages&) = delete;
    ~TrayImages() { Free(); }

    // Loads the two mode images, the failure image and the seven frames from `module` at the
    // small-icon size of the system's DPI, the program's icon at 48 pixels scaled alike and
    // the menu's images. False when one is missing (the others stay loaded).
    bool Load(HINSTANCE module);
    HICON Get(TrayImage image) const;
    std::vector<HICON> Frames() const;
    HICON Large() const { return large_.Get(); }
    // The menu's images (32-bit, premultiplied alpha) by the rows' image index; null beyond.
    HBITMAP MenuImage(int index) const;
    int Size() const { return size_; }

  private:
    void Free();
    platform::UniqueIcon automatic_, manual_, failure_, large_;
    std::vector<platform::UniqueIcon> frames_;
    std::vector<platform::UniqueBitmap> menu_;
    int size_ = 0;
};

// ppmMenu with the rows given, each item with its command id and image; the default item bold.
ui::PopupMenu BuildTrayMenu(const std::vector<TrayMenuRow>& rows, const TrayImages* images);

} // namespace orv
