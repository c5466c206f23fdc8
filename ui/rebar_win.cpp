/*
 * Wraps the system's rebar control, which itself holds the whole layout: each query here is a
 * message to it. Place reads a band's index, width and row break, and Apply finds the band again
 * by its text and puts them back, so a layout survives a change in the order in which bands are
 * added.
 */
#include "ui/rebar_win.h"

#include "common/win_text_win.h"

#include <algorithm>

namespace orv::ui {

bool CoolBar::CreateBar(HWND parent, int id) {
    DWORD style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT | RBS_BANDBORDERS |
                  RBS_DBLCLKTOGGLE | CCS_NODIVIDER | CCS_TOP;
    if (!CreateChild(parent, REBARCLASSNAMEW, style, WS_EX_TOOLWINDOW, id, {0, 0, 100, 30}))
        return false;
    REBARINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(Handle(), RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
    return true;
}

void CoolBar::AddBand(HWND child, const std::string& text, int minWidth, int minHeight, int width,
                      bool brk) {
    std::wstring w = Wide(text);
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE | RBBIM_TEXT;
    band.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | (brk ? RBBS_BREAK : 0);
    band.lpText = w.data();
    band.hwndChild = child;
    band.cxMinChild = minWidth;
    band.cyMinChild = minHeight;
    band.cx = width;
    SendMessageW(Handle(), RB_INSERTBANDW, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&band));
}

std::string CoolBar::BandText(int index) const {
    wchar_t buffer[256]{};
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_TEXT;
    band.lpText = buffer;
    band.cch = 256;
    // A failed query, as for an index out of range, gives an empty text.
    if (!SendMessageW(Handle(), RB_GETBANDINFOW, index, reinterpret_cast<LPARAM>(&band))) return {};
    return Narrow(buffer);
}

int CoolBar::IndexOfText(const std::string& text) const {
    // Of two bands with the same text the first is found, so texts should be unique.
    for (int i = 0, n = BandCount(); i < n; ++i)
        if (BandText(i) == text) return i;
    return -1;
}

BandPlace CoolBar::Place(int index) const {
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_SIZE | RBBIM_STYLE;
    SendMessageW(Handle(), RB_GETBANDINFOW, index, reinterpret_cast<LPARAM>(&band));
    return {index, static_cast<int>(band.cx), (band.fStyle & RBBS_BREAK) != 0};
}

void CoolBar::Apply(const std::string& text, const BandPlace& place) {
    int from = IndexOfText(text);
    if (from < 0) return;
    // An order beyond the last band is pulled into range: with 3 bands, 7 becomes 2. The band
    // found above guarantees a count of at least 1, which the clamp needs.
    int to = std::clamp(place.order, 0, BandCount() - 1);
    // Moving a band shifts the others: C moved to 0 in A B C gives C A B. Applying places in
    // ascending order leaves the bands already placed where they are.
    if (to != from) SendMessageW(Handle(), RB_MOVEBAND, from, to);
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE;
    // Setting RBBIM_STYLE replaces all the style bits, so the current ones are read first, at the
    // band's new index; otherwise the gripper and the edge would be lost.
    SendMessageW(Handle(), RB_GETBANDINFOW, to, reinterpret_cast<LPARAM>(&band));
    band.fMask = RBBIM_SIZE | RBBIM_STYLE;
    band.fStyle = place.brk ? (band.fStyle | RBBS_BREAK) : (band.fStyle & ~RBBS_BREAK);
    band.cx = static_cast<UINT>(std::max(0, place.width));
    SendMessageW(Handle(), RB_SETBANDINFOW, to, reinterpret_cast<LPARAM>(&band));
}

int CoolBar::Height() const {
    return static_cast<int>(SendMessageW(Handle(), RB_GETBARHEIGHT, 0, 0));
}

} // namespace orv::ui
