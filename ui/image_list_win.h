#pragma once
// An owned image list of same-sized images with transparency.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <commctrl.h>

#include <utility>

namespace orv::ui {

class ImageList {
  public:
    ImageList() = default;
    ImageList(int width, int height, int grow = 4)
        : list_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 0, grow)) {}
    ImageList(ImageList&& o) noexcept : list_(std::exchange(o.list_, nullptr)) {}
    ImageList& operator=(ImageList&& o) noexcept {
        if (this != &o) {
            Reset();
            list_ = std::exchange(o.list_, nullptr);
        }
        return *this;
    }
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    ~ImageList() { Reset(); }

    // Adds an image whose pixels of `transparent` colour are see-through; returns its index.
    int AddMasked(HBITMAP bitmap, COLORREF transparent) {
        return ImageList_AddMasked(list_, bitmap, transparent);
    }
    int Count() const { return list_ ? ImageList_GetImageCount(list_) : 0; }
    SIZE ImageSize() const {
        int w = 0, h = 0;
        ImageList_GetIconSize(list_, &w, &h);
        return {w, h};
    }
    bool Draw(int index, HDC dc, int x, int y) const {
        return ImageList_Draw(list_, index, dc, x, y, ILD_TRANSPARENT);
    }
    // An icon of one image; the caller destroys it.
    HICON MakeIcon(int index) const { return ImageList_GetIcon(list_, index, ILD_TRANSPARENT); }
    HIMAGELIST Get() const { return list_; }

  private:
    void Reset() {
        if (list_) ImageList_Destroy(list_);
        list_ = nullptr;
    }
    HIMAGELIST list_ = nullptr;
};

} // namespace orv::ui
