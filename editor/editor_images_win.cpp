/*
 * Draws the editor's small pictures with GDI calls at whatever pixel size is asked for, so no
 * bitmap resources are loaded here. Each picture is a painter function that draws on a 16 by 16
 * unit grid through a Canvas, which turns grid units into pixels. MakeImages runs the painters of
 * one table in order, each on a fresh bitmap filled with a key colour, and adds the results to an
 * image list in which that colour is transparent. Within a painter the order of calls matters,
 * since later shapes cover earlier ones.
 */
#include "editor/editor_images_win.h"

#include "common/handles_win.h"
#include "common/last_error_win.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace orv::editor {

namespace {

// The background colour that becomes transparent. No painter may draw with it, or that part of the
// picture turns into a hole.
const COLORREF kKey = RGB(255, 0, 255);

// Drawing on a 16-unit grid scaled to the picture's size.
struct Canvas {
    HDC dc;
    // Pixels per grid unit: 1.0 for a 16 pixel picture, 1.5 for 24, 2.0 for 32.
    double s;
    // Every coordinate is rounded on its own from the grid, so shapes that share a grid coordinate
    // also share the pixel. Halves round away from zero: at 24 pixels P(1) is 1.5 and gives 2,
    // P(3) is 4.5 and gives 5.
    int P(double v) const { return static_cast<int>(std::lround(v * s)); }
    int W() const { return s >= 1.5 ? P(1) : 1; } // a line one unit wide

    // Has no outline, and FillRect leaves out the right and bottom edges: at 16 pixels Fill(9, 2,
    // 11, 5) paints columns 9 to 10 and rows 2 to 4.
    void Fill(double l, double t, double r, double b, COLORREF c) const {
        platform::UniqueBrush br(CreateSolidBrush(c));
        RECT rc{P(l), P(t), P(r), P(b)};
        FillRect(dc, &rc, br.Get());
    }
    // A rectangle with an outline, both ends inclusive on the grid.
    void Box(double l, double t, double r, double b, COLORREF fill, COLORREF edge) const {
        platform::UniqueBrush br(CreateSolidBrush(fill));
        platform::UniquePen pn(CreatePen(PS_SOLID, W(), edge));
        // The selections are declared after the brush and pen so that they are destroyed first.
        // GDI does not delete a pen or brush that is still selected into a device context.
        platform::Selection sb(dc, br.Get());
        platform::Selection sp(dc, pn.Get());
        Rectangle(dc, P(l), P(t), P(r), P(b));
    }
    void Ellipse(double l, double t, double r, double b, COLORREF fill, COLORREF edge) const {
        platform::UniqueBrush br(CreateSolidBrush(fill));
        platform::UniquePen pn(CreatePen(PS_SOLID, W(), edge));
        platform::Selection sb(dc, br.Get());
        platform::Selection sp(dc, pn.Get());
        ::Ellipse(dc, P(l), P(t), P(r), P(b));
    }
    // The width is in grid units and never falls below one pixel. A width of 1.5 is already 2
    // pixels at size 16, because the half rounds up.
    void Line(double x0, double y0, double x1, double y1, COLORREF c, double width = 1) const {
        platform::UniquePen pn(CreatePen(PS_SOLID, std::max(1, P(width)), c));
        platform::Selection sp(dc, pn.Get());
        MoveToEx(dc, P(x0), P(y0), nullptr);
        LineTo(dc, P(x1), P(y1));
    }
    // Polygon joins the last point to the first, so callers list each corner once.
    void Poly(const std::vector<std::pair<double, double>>& grid, COLORREF fill,
              COLORREF edge) const {
        std::vector<POINT> pts;
        for (auto [x, y] : grid)
            pts.push_back({P(x), P(y)});
        platform::UniqueBrush br(CreateSolidBrush(fill));
        platform::UniquePen pn(CreatePen(PS_SOLID, W(), edge));
        platform::Selection sb(dc, br.Get());
        platform::Selection sp(dc, pn.Get());
        Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    }
    void Text(const wchar_t* text, double l, double t, double r, double b, COLORREF c,
              double height) const {
        LOGFONTW lf{};
        // A negative height asks for the height of the characters themselves, without the internal
        // leading that a positive one includes.
        lf.lfHeight = -P(height);
        lf.lfWeight = FW_BOLD;
        // Smoothed glyph edges would mix the text colour with what lies beneath. Over the key
        // colour that gives shades which no longer match it and would stay visible as a fringe.
        lf.lfQuality = NONANTIALIASED_QUALITY;
        wcscpy(lf.lfFaceName, L"Arial");
        platform::UniqueFont f(CreateFontIndirectW(&lf));
        platform::Selection sf(dc, f.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, c);
        RECT rc{P(l), P(t), P(r), P(b)};
        // DT_VCENTER works only together with DT_SINGLELINE.
        DrawTextW(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
};

const COLORREF kInk = RGB(48, 48, 64);
const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kFolderFill = RGB(248, 208, 96);
const COLORREF kFolderEdge = RGB(168, 120, 24);
const COLORREF kBlue = RGB(40, 96, 200);
const COLORREF kGreen = RGB(40, 152, 64);
const COLORREF kRed = RGB(200, 40, 40);
const COLORREF kGrey = RGB(128, 128, 136);

// The outline cuts off the top right corner by a third of the width, and the two lines draw the
// folded flap. Page(3, 1, 13, 15) has a fold of 3.33, so the cut runs from (9.67, 1) to (13,
// 4.33), and the triangle outside it stays transparent.
void Page(const Canvas& c, double l, double t, double r, double b) {
    double fold = (r - l) / 3;
    c.Poly({{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}}, kPaper, kInk);
    c.Line(r - fold, t, r - fold, t + fold, kInk);
    c.Line(r - fold, t + fold, r, t + fold, kInk);
}

// Draws n lines two units apart starting at t, so the last is at t + 2 * (n - 1). With t = 9 and n
// = 3 they are at 9, 11 and 13; the caller picks n so that they stay on the page.
void PageLines(const Canvas& c, double l, double t, double r, int n) {
    for (int i = 0; i < n; ++i)
        c.Line(l, t + 2 * i, r, t + 2 * i, RGB(120, 140, 180));
}

// The tab takes 45% of the width. The light line comes last because the body's fill would cover
// it.
void Folder(const Canvas& c, double l, double t, double r, double b) {
    c.Box(l, t, l + (r - l) * 0.45, t + 2, kFolderFill, kFolderEdge);
    c.Box(l, t + 1.5, r, b, kFolderFill, kFolderEdge);
    c.Line(l + 1, t + 3, r - 1, t + 3, RGB(255, 236, 170));
}

void Cubes(const Canvas& c) {
    const COLORREF fills[3] = {RGB(90, 140, 230), RGB(60, 180, 200), RGB(120, 100, 220)};
    c.Box(2, 8, 8, 14, fills[0], RGB(30, 50, 120));
    c.Box(8, 8, 14, 14, fills[1], RGB(20, 90, 110));
    c.Box(5, 2, 11, 8, fills[2], RGB(50, 40, 120));
}

// (x, y) is the centre and the arms reach 3 units, so a centre at 12 ends at 15. Fill and edge
// have the same colour, which hides the seam where the two bars cross.
void Plus(const Canvas& c, double x, double y) {
    c.Box(x - 3, y - 1, x + 3, y + 1, kGreen, kGreen);
    c.Box(x - 1, y - 3, x + 1, y + 3, kGreen, kGreen);
}

// Eight thick spokes, 45 degrees apart, reach 1.5 units past the radius. The disc drawn over them
// leaves just their ends showing as teeth. Allow for that reach when placing one: centre 11.5 with
// radius 2.5 ends at 15.5 on the 16-unit grid.
void Gear(const Canvas& c, double cx, double cy, double r, COLORREF fill) {
    const double pi = 3.14159265358979;
    for (int i = 0; i < 8; ++i) {
        double a = i * pi / 4;
        c.Line(cx, cy, cx + (r + 1.5) * std::cos(a), cy + (r + 1.5) * std::sin(a), kInk, 2);
    }
    c.Ellipse(cx - r, cy - r, cx + r, cy + r, fill, kInk);
    c.Ellipse(cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3, kPaper, kInk);
}

// The head is at x1, and d points from there back towards the tail. From 14 to 2, d is +2.5 and
// both barbs end at x = 4.5.
void Arrow(const Canvas& c, double x0, double y, double x1, COLORREF col) {
    c.Line(x0, y, x1, y, col, 1.5);
    double d = x1 > x0 ? -2.5 : 2.5;
    c.Line(x1, y, x1 + d, y - 2.5, col, 1.5);
    c.Line(x1, y, x1 + d, y + 2.5, col, 1.5);
}

using Painter = std::function<void(const Canvas&)>;

// The position in the table is the order in which pictures enter the image list, so inserting or
// moving an entry shifts the indexes of the others. An entry short of the count would be an empty
// function, which throws when MakeImages calls it.
const Painter kMainPainters[kMainImageCount] = {
    // new project: a page with a spark
    [](const Canvas& c) {
        Page(c, 3, 1, 13, 15);
        // Four tips around the centre (11, 5), with inner corners one unit off it in each
        // direction.
        c.Poly({{11, 1}, {12, 4}, {15, 5}, {12, 6}, {11, 9}, {10, 6}, {7, 5}, {10, 4}},
               RGB(255, 220, 40), RGB(200, 140, 0));
    },
    // save: a disk
    [](const Canvas& c) {
        c.Box(1, 1, 15, 15, kBlue, RGB(20, 50, 120));
        c.Box(4, 1, 12, 6, kPaper, RGB(20, 50, 120));
        c.Fill(9, 2, 11, 5, kInk);
        c.Box(3, 9, 13, 15, RGB(220, 224, 232), RGB(20, 50, 120));
    },
    // copy: two pages
    [](const Canvas& c) {
        Page(c, 1, 1, 10, 11);
        Page(c, 6, 5, 15, 15);
        PageLines(c, 8, 9, 13, 3);
    },
    // cut: scissors
    [](const Canvas& c) {
        c.Line(5, 1, 10, 10, kInk, 1.5);
        c.Line(11, 1, 6, 10, kInk, 1.5);
        c.Ellipse(1, 9, 7, 15, kPaper, kRed);
        c.Ellipse(9, 9, 15, 15, kPaper, kRed);
    },
    // paste: a clipboard with a page
    [](const Canvas& c) {
        c.Box(2, 2, 12, 15, RGB(184, 136, 72), RGB(110, 72, 30));
        c.Box(5, 1, 9, 4, kGrey, kInk);
        Page(c, 7, 6, 15, 15);
        PageLines(c, 9, 10, 13, 2);
    },
    // delete: a red cross
    [](const Canvas& c) {
        c.Line(3, 3, 13, 13, kRed, 3);
        c.Line(13, 3, 3, 13, kRed, 3);
    },
    // item properties: a page with a check
    [](const Canvas& c) {
        Page(c, 2, 1, 12, 15);
        PageLines(c, 4, 5, 9, 4);
        c.Line(8, 11, 10, 14, kGreen, 2);
        c.Line(10, 14, 15, 7, kGreen, 2);
    },
    // add a file or folder item: a folder with a plus
    [](const Canvas& c) {
        Folder(c, 1, 3, 13, 13);
        Plus(c, 12, 12);
    },
    // add a registry item: the blocks with a plus
    [](const Canvas& c) {
        Cubes(c);
        Plus(c, 12, 4);
    },
    // project properties: a box of pages with a gear
    [](const Canvas& c) {
        c.Box(1, 3, 11, 14, RGB(232, 236, 248), kInk);
        PageLines(c, 3, 6, 9, 4);
        Gear(c, 11.5, 11.5, 2.5, RGB(200, 200, 210));
    },
    // preview: a page under a magnifying glass
    [](const Canvas& c) {
        Page(c, 1, 1, 10, 13);
        PageLines(c, 3, 4, 8, 3);
        // The handle starts inside the lens circle and is drawn first, so the lens covers its
        // inner end.
        c.Line(10.5, 10.5, 14.5, 14.5, RGB(120, 80, 40), 2.5);
        c.Ellipse(5, 5, 12, 12, RGB(200, 230, 255), kInk);
    },
    // program properties: a gear
    [](const Canvas& c) { Gear(c, 8, 8, 4.5, RGB(176, 184, 200)); },
    // help: a blue ring with a question mark
    [](const Canvas& c) {
        c.Ellipse(1, 1, 15, 15, kBlue, RGB(20, 50, 120));
        c.Text(L"?", 1, 1, 15, 15, kPaper, 12);
    },
};

const Painter kItemPainters[kItemImageCount] = {
    // always: a green circle with a play mark
    [](const Canvas& c) {
        c.Ellipse(1, 1, 15, 15, kGreen, RGB(20, 90, 40));
        c.Poly({{6, 4}, {12, 8}, {6, 12}}, kPaper, kPaper);
    },
    // complete only: a full blue disc with a ring
    [](const Canvas& c) {
        c.Ellipse(1, 1, 15, 15, kPaper, kBlue);
        c.Ellipse(4, 4, 12, 12, kBlue, kBlue);
    },
    // real-time: a lightning bolt
    [](const Canvas& c) {
        c.Poly({{9, 1}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}, {11, 1}}, RGB(255, 208, 32),
               RGB(180, 110, 0));
    },
    // never: a grey stop mark
    [](const Canvas& c) {
        c.Ellipse(1, 1, 15, 15, kPaper, kGrey);
        c.Line(4, 12, 12, 4, kGrey, 2);
    },
    // sub-folder search: two folders one below the other
    [](const Canvas& c) {
        Folder(c, 1, 1, 10, 8);
        c.Line(3, 8, 3, 12, kInk);
        c.Line(3, 12, 6, 12, kInk);
        Folder(c, 6, 8, 15, 15);
    },
    // synchronise: two arrows
    [](const Canvas& c) {
        Arrow(c, 2, 5, 14, kBlue);
        Arrow(c, 14, 11, 2, kGreen);
    },
    // table: a grid
    [](const Canvas& c) {
        c.Box(1, 2, 15, 14, kPaper, kInk);
        // The header band also covers the box's outline along the top, and the column lines drawn
        // afterwards run through it.
        c.Fill(1, 2, 15, 5, RGB(120, 150, 210));
        c.Line(1, 8, 15, 8, kInk);
        c.Line(1, 11, 15, 11, kInk);
        c.Line(6, 2, 6, 14, kInk);
        c.Line(10, 2, 10, 14, kInk);
    },
    // compression: a box pressed from both sides
    [](const Canvas& c) {
        c.Box(5, 3, 11, 13, RGB(200, 160, 96), RGB(120, 80, 30));
        c.Line(1, 8, 4, 8, kRed, 1.5);
        c.Line(4, 8, 2, 6, kRed, 1.5);
        c.Line(4, 8, 2, 10, kRed, 1.5);
        c.Line(15, 8, 12, 8, kRed, 1.5);
        c.Line(12, 8, 14, 6, kRed, 1.5);
        c.Line(12, 8, 14, 10, kRed, 1.5);
    },
};

const Painter kListPainters[kListImageCount] = {
    // file
    [](const Canvas& c) {
        Page(c, 3, 1, 13, 15);
        PageLines(c, 5, 6, 11, 4);
    },
    // folder
    [](const Canvas& c) { Folder(c, 1, 2, 15, 14); },
    // registry
    [](const Canvas& c) { Cubes(c); },
    // drive
    [](const Canvas& c) {
        c.Box(1, 5, 15, 12, RGB(200, 204, 212), kInk);
        c.Fill(3, 9, 7, 10, kGreen);
        c.Line(9, 9, 13, 9, kGrey);
    },
    // folder, open
    [](const Canvas& c) {
        Folder(c, 1, 2, 13, 14);
        // The front flap is slanted and drawn over the folder's body, two units further right at
        // the top than at the bottom.
        c.Poly({{3, 7}, {15, 7}, {13, 14}, {1, 14}}, RGB(252, 228, 140), kFolderEdge);
    },
    // desktop: a screen
    [](const Canvas& c) {
        c.Box(1, 2, 15, 12, RGB(80, 140, 220), kInk);
        c.Fill(6, 12, 10, 14, kGrey);
        c.Fill(4, 14, 12, 15, kInk);
    },
    // documents: a folder with a page
    [](const Canvas& c) {
        Folder(c, 1, 4, 15, 15);
        Page(c, 5, 1, 12, 9);
    },
};

// Builds a list of `count` square pictures, `size` pixels a side; `painters` must hold at least
// that many entries. If a bitmap can't be created it throws, and no partial list is returned.
ui::ImageList MakeImages(int size, const Painter* painters, int count) {
    ui::ImageList list(size, size, count);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    // A negative height stores the rows from the top down.
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    // With 24 bits the key colour is kept exactly, whatever the colour depth of the screen.
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    for (int i = 0; i < count; ++i) {
        void* bits = nullptr;
        platform::UniqueBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bmp) ThrowLastError();
        {
            // The inner block ends the selection and the device context before the bitmap goes to
            // the list, as a bitmap should not be selected into a device context while an image
            // list reads it.
            platform::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
            platform::Selection sel(dc.Get(), bmp.Get());
            platform::UniqueBrush key(CreateSolidBrush(kKey));
            RECT all{0, 0, size, size};
            // A new DIB section starts out black, so without this fill the untouched area would be
            // opaque.
            FillRect(dc.Get(), &all, key.Get());
            painters[i](Canvas{dc.Get(), size / 16.0});
            // GDI may batch drawing calls; this completes them before the bitmap's pixels are
            // used.
            GdiFlush();
        }
        list.AddMasked(bmp.Get(), kKey);
    }
    return list;
}

} // namespace

// Scales 16 pixels at 96 dpi, rounding to the nearest pixel: 144 dpi gives 2352 / 96 = 24, and 120
// gives 1968 / 96 = 20. Zero or a negative dpi counts as 96, and the result is never below 16.
int ImageSizeForDpi(int dpi) {
    if (dpi <= 0) dpi = 96;
    int size = (16 * dpi + 48) / 96;
    return size < 16 ? 16 : size;
}

// Each call draws the pictures anew at the given pixel size, so a change of dpi needs a new list.
ui::ImageList MakeMainImages(int size) {
    return MakeImages(size, kMainPainters, kMainImageCount);
}
ui::ImageList MakeItemImages(int size) {
    return MakeImages(size, kItemPainters, kItemImageCount);
}
ui::ImageList MakeListImages(int size) {
    return MakeImages(size, kListPainters, kListImageCount);
}

} // namespace orv::editor
