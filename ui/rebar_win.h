#pragma once
// A cool bar (rebar) at the top of its parent: bands that hold a child window each, with a
// text, that the user can move, resize and break onto new rows. Bands are found by their
// texts, which is how their places are remembered.
#include "ui/control_win.h"

#include <commctrl.h>

#include <string>

namespace orv::ui {

struct BandPlace {
    int order = 0;    // position among the bands, from 0
    int width = 0;    // pixels
    bool brk = false; // the band starts a new row
};

class CoolBar : public Control {
  public:
    bool CreateBar(HWND parent, int id);
    // Appends a band holding `child`; `minHeight` in pixels (already scaled).
    void AddBand(HWND child, const std::string& text, int minWidth, int minHeight, int width,
                 bool brk);
    int BandCount() const {
        return static_cast<int>(SendMessageW(Handle(), RB_GETBANDCOUNT, 0, 0));
    }
    // The index of the band whose text is `text`, or -1.
    int IndexOfText(const std::string& text) const;
    std::string BandText(int index) const;
    BandPlace Place(int index) const;
    // Moves the band of `text` to `place.order` and gives it the width and the break.
    void Apply(const std::string& text, const BandPlace& place);
    // The bar's height for its current rows.
    int Height() const;
    // Follows the parent's width (call from the parent's WM_SIZE).
    void FitParent() const { SendMessageW(Handle(), WM_SIZE, 0, 0); }
};

} // namespace orv::ui
