/*
 * Shows a ProgressState in a small popup window with labels, a bar, an animated picture and a
 * menu. The setters of the run reporting store their value in the state and ask for a display;
 * RequestDisplay shows the first at once and gathers those that follow closely behind a timer, and
 * Display then copies the state's texts into the controls. Clicks and menu commands arrive in
 * OnMessage and go to handlers, which use the same setters for layout, place and visibility, and
 * reach the rest of the program only through the callbacks in the host. FormCreate has to succeed
 * before the other calls, since they work on the window and controls it creates.
 */
#include "progress/progress_form_win.h"

#include "common/last_error_win.h"
#include "common/win_text_win.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/layout_win.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace orv {

namespace {

// Codes of the internal-error box, one per operation.
enum : int {
    kErrRunMode = 2137,
    kErrProjectName = 2157,
    kErrStep = 2178,
    kErrShowInDetail = 2252,
    kErrDisplayPosition = 2305,
    kErrCreate = 2323,
    kErrRefresh = 2480,
    kErrFirstShowing = 2503,
};

// Used both to create the window and, in ApplyLayout, to work out its outer width from the client
// width. The two uses must agree, or the client area comes out too wide or too narrow.
const DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const DWORD kExStyle = WS_EX_DLGMODALFRAME;
const COLORREF kKey = RGB(255, 0, 255); // the see-through colour of the drawn images

// A 32-bit top-down bitmap of w × h filled with the key colour, drawn on by `paint`.
platform::UniqueBitmap DrawImage(int w, int h, const std::function<void(HDC)>& paint) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, so that row 0 in memory is the top
    // of the picture.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    platform::UniqueBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bmp) ThrowLastError();
    platform::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    platform::Selection sel(dc.Get(), bmp.Get());
    platform::UniqueBrush key(CreateSolidBrush(kKey));
    RECT all{0, 0, w, h};
    FillRect(dc.Get(), &all, key.Get());
    paint(dc.Get());
    // GDI may still hold drawing calls in its batch. WithAlpha reads the pixels straight from
    // memory, so they have to be finished by then.
    GdiFlush();
    return bmp;
}

// The same picture with alpha, as menus want it: key pixels clear, the rest opaque.
platform::UniqueBitmap WithAlpha(HBITMAP source, int w, int h) {
    // The copy goes through DrawImage to get a second bitmap whose memory can be changed, so
    // `source` keeps its key colour for the image list.
    platform::UniqueBitmap out = DrawImage(w, h, [&](HDC dc) {
        platform::UniqueMemoryDc src(CreateCompatibleDC(nullptr));
        platform::Selection sel(src.Get(), source);
        BitBlt(dc, 0, 0, w, h, src.Get(), 0, 0, SRCCOPY);
    });
    DIBSECTION ds{};
    GetObjectW(out.Get(), sizeof ds, &ds);
    auto* px = static_cast<uint32_t*>(ds.dsBm.bmBits);
    // A COLORREF holds blue above red and a pixel here red above blue. The key reads the same both
    // ways because its red and blue are equal; another key colour might need them swapped.
    const uint32_t keyPixel = 0x00FF00FF; // BGRA of the key, without alpha
    // 32-bit rows have no padding, so the picture can be walked as one array. Clear pixels become
    // 0 in the colour parts as well, as premultiplied alpha requires; the cancel red 0x00D02828
    // becomes 0xFFD02828.
    for (int i = 0; i < w * h; ++i)
        px[i] = (px[i] & 0x00FFFFFF) == keyPixel ? 0 : (px[i] | 0xFF000000);
    return out;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    // LineTo leaves out the end point. A shape whose corner matters needs another line that starts
    // there, as the arrow in PaintPositionImage has at (15, 15).
    LineTo(dc, x1, y1);
}

// Frame `n` of seven: a ring with a bright arc that turns a seventh further each frame.
void PaintAnimationFrame(HDC dc, int n) {
    const double pi = 3.14159265358979;
    platform::UniquePen ring(CreatePen(PS_SOLID, 4, RGB(200, 208, 224)));
    platform::UniquePen arc(CreatePen(PS_SOLID, 4, RGB(32, 96, 200)));
    platform::UniqueBrush none(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    // Ellipse fills its inside with the selected brush; the null brush leaves the ring's middle in
    // the key colour, and so see-through.
    platform::Selection nb(dc, GetStockObject(NULL_BRUSH));
    {
        platform::Selection s(dc, ring.Get());
        Ellipse(dc, 4, 4, 28, 28);
    }
    // Angles start at the top and grow clockwise, as y runs downwards. Frame 0 goes from (16, 4)
    // at the top over 120 degrees to (26, 22) at the lower right; each further frame adds 360 / 7
    // degrees.
    double start = -pi / 2 + n * 2 * pi / 7;
    double end = start + 2 * pi / 3;
    auto at = [](double a, int r) {
        return POINT{16 + static_cast<int>(std::lround(r * std::cos(a))),
                     16 + static_cast<int>(std::lround(r * std::sin(a)))};
    };
    // Hence the arc is drawn from its end back to its start. With the points exchanged, the other
    // 240 degrees would be drawn.
    POINT p0 = at(end, 12), p1 = at(start, 12); // Arc runs counter-clockwise
    platform::Selection s(dc, arc.Get());
    Arc(dc, 4, 4, 28, 28, p0.x, p0.y, p1.x, p1.y);
    platform::UniqueBrush dot(CreateSolidBrush(RGB(32, 96, 200)));
    platform::Selection sd(dc, dot.Get());
    POINT head = at(end, 12);
    // Right and bottom edges are left out by GDI, so -3 and +4 give a dot of seven pixels centred
    // on the arc's leading end.
    Ellipse(dc, head.x - 3, head.y - 3, head.x + 4, head.y + 4);
    (void)none;
}

void PaintCancelImage(HDC dc) {
    platform::UniqueBrush red(CreateSolidBrush(RGB(208, 40, 40)));
    platform::UniquePen edge(CreatePen(PS_SOLID, 1, RGB(150, 20, 20)));
    {
        platform::Selection sb(dc, red.Get());
        platform::Selection sp(dc, edge.Get());
        Ellipse(dc, 1, 1, 15, 15);
    }
    platform::UniquePen white(CreatePen(PS_SOLID, 2, RGB(255, 255, 255)));
    platform::Selection sw(dc, white.Get());
    Line(dc, 5, 5, 11, 11);
    Line(dc, 11, 5, 5, 11);
}

void PaintPositionImage(HDC dc) {
    platform::UniqueBrush face(CreateSolidBrush(RGB(255, 255, 255)));
    platform::UniqueBrush title(CreateSolidBrush(RGB(32, 96, 200)));
    platform::UniquePen edge(CreatePen(PS_SOLID, 1, RGB(64, 64, 64)));
    platform::Selection sp(dc, edge.Get());
    {
        platform::Selection sb(dc, face.Get());
        Rectangle(dc, 1, 3, 12, 13);
    }
    RECT bar{2, 4, 11, 6};
    FillRect(dc, &bar, title.Get());
    platform::UniquePen arrow(CreatePen(PS_SOLID, 1, RGB(0, 128, 0)));
    platform::Selection sa(dc, arrow.Get());
    Line(dc, 9, 10, 15, 15);
    Line(dc, 15, 15, 15, 11);
    Line(dc, 15, 15, 11, 15);
}

void PaintMenuGlyph(HDC dc) {
    platform::UniqueBrush black(CreateSolidBrush(RGB(0, 0, 0)));
    platform::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    platform::Selection sb(dc, black.Get());
    platform::Selection sp(dc, pen.Get());
    POINT tri[3] = {{4, 6}, {12, 6}, {8, 10}};
    Polygon(dc, tri, 3);
}

const ui::WindowClass kClass{L"TfrmProgress"};

} // namespace

// The host is copied, and its callbacks are used as late as the destructor: whatever they refer to
// must outlive this window.
TfrmProgress::TfrmProgress(const ProgressHost& host) : host_(host) {
    SetErrorSink(host.errors);
}

TfrmProgress::~TfrmProgress() {
    if (Handle()) {
        // The place can only be read while the window exists, so this comes before Destroy. A
        // failure is reported here because an exception must not leave a destructor.
        try {
            RememberFreePlace();
        } catch (...) {
            ui::ReportCurrentFailure(host_.errors, kErrCreate);
        }
    }
    tmrAnimation.Stop();
    Destroy();
    // Only after Destroy, as the menu button was created with this icon.
    menuGlyph_.Reset();
}

bool TfrmProgress::FormCreate() {
    return Guard(kErrCreate, [&] {
        INITCOMMONCONTROLSEX icc{sizeof icc,
                                 ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        // The size is provisional; ApplyLayout sets the real one once the DPI is known, and that
        // can only be asked of an existing window.
        if (!Create(kClass, L"", kStyle, kExStyle, {0, 0, 320, 114})) ThrowLastError();
        dpi_ = ui::DpiOf(Handle());
        font_ = ui::CreateFormFont(dpi_);
        background_.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        // Comes before the controls and the menu: the button takes `menuGlyph_`, and the menu
        // entries take `menuImages_`.
        BuildImages();
        BuildControls();
        BuildMenu();
        frame_ = 0;
        detail_ = true;
        ApplyLayout();
        // Seven frames at 500 ms make a turn of 3.5 seconds. The timer runs until the destructor,
        // also while the window is hidden, and keeps the shown speed up to date as well.
        if (!tmrAnimation.Start(Handle(), kTimerAnimation, 500)) ThrowLastError();
    });
}

void TfrmProgress::BuildImages() {
    iglAnimation = ui::ImageList(32, 32, 7);
    for (int n = 0; n < 7; ++n) {
        platform::UniqueBitmap frame =
            DrawImage(32, 32, [n](HDC dc) { PaintAnimationFrame(dc, n); });
        if (iglAnimation.AddMasked(frame.Get(), kKey) < 0) ThrowLastError();
    }
    iglCancelList = ui::ImageList(16, 16, 2);
    // The order counts: BuildMenu takes image 0 for the cancel entry and image 1 for the display
    // position entry.
    for (auto paint : {&PaintCancelImage, &PaintPositionImage}) {
        platform::UniqueBitmap image = DrawImage(16, 16, paint);
        if (iglCancelList.AddMasked(image.Get(), kKey) < 0) ThrowLastError();
        menuImages_.push_back(WithAlpha(image.Get(), 16, 16));
    }
    ui::ImageList glyph(16, 16, 1);
    platform::UniqueBitmap g = DrawImage(16, 16, &PaintMenuGlyph);
    glyph.AddMasked(g.Get(), kKey);
    menuGlyph_.Reset(glyph.MakeIcon(0));
}

void TfrmProgress::BuildControls() {
    // The controls are created in their detailed places. ApplyLayout later moves only the three
    // whose place differs between the layouts and hides or shows the others.
    const ProgressLayout d = ProgressLayoutFor(true);
    auto r = [](const ProgressRect& p) { return ui::Rect96{p.left, p.top, p.width, p.height}; };
    using Row = ui::LayoutRow<TfrmProgress>;
    const std::array<Row, 8> rows{{
        {ui::ControlKind::Label, &TfrmProgress::lblItem, r(d.lblItem)},
        {ui::ControlKind::Label, &TfrmProgress::lblSituation, r(d.lblSituation)},
        {ui::ControlKind::Label, &TfrmProgress::ptlPath, r(d.ptlPath)},
        {ui::ControlKind::ProgressBar, &TfrmProgress::prgProgress, r(d.prgProgress)},
        {ui::ControlKind::RightLabel, &TfrmProgress::lblCount, r(d.lblCount)},
        {ui::ControlKind::Label, &TfrmProgress::lblAmount, r(d.lblAmount)},
        {ui::ControlKind::Label, &TfrmProgress::lblSpeed, r(d.lblSpeed)},
        {ui::ControlKind::PaintBox, &TfrmProgress::pntIconWorking, r(d.pntIconWorking), "", "", 0,
         kPntIconWorking},
    }};
    ui::CreateFromLayout<TfrmProgress>(*this, Handle(), rows, dpi_, font_.Get());
    if (!btnMenu.CreateGlyph(Handle(), kBtnMenu, ui::ScaleRect(r(d.btnMenu), dpi_),
                             menuGlyph_.Get()))
        ThrowLastError();
    // The same values that ProgressState gives before its first refresh.
    prgProgress.SetMaximum(100);
    prgProgress.SetPosition(0);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(),
                               nullptr, Instance(), nullptr);
    // The hint is optional: without a tooltip window the form is still created and works.
    if (tooltip_) {
        std::wstring hint = Wide(progress_text::kMenuHint);
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        // The tool is the button's own window, named by its handle in uId, and the tooltip
        // subclasses it to see the mouse by itself; no mouse message has to be passed on here.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = Handle();
        ti.uId = reinterpret_cast<UINT_PTR>(btnMenu.Handle());
        ti.lpszText = hint.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void TfrmProgress::BuildMenu() {
    namespace t = progress_text;
    ppmProgress.AddItem(kMnuCancel, t::kCancel, menuImages_[0].Get());
    ppmProgress.AddSeparator(); // N1
    ppmProgress.AddItem(kMnuDetail, t::kDetail);
    ui::PopupMenu positions;
    // The tag is the number SetDisplayPosition takes. Tag 3 gets command 113, and OnMessage
    // subtracts kPositionBase to get the 3 back. The free place, 4, stands apart behind a
    // separator.
    for (uint8_t tag = 0; tag < 5; ++tag) {
        if (tag == 4) positions.AddSeparator(); // N2
        positions.AddItem(kPositionBase + tag, t::kPositions[tag]);
    }
    ppmProgress.AddSubmenu(std::move(positions), kMnuDisplayPosition, t::kDisplayPosition,
                           menuImages_[1].Get());
    ppmProgress.AddItem(kMnuVisible, t::kVisible);
}

void TfrmProgress::ApplyLayout() {
    const ProgressLayout l = ProgressLayoutFor(detail_);
    auto place = [&](ui::Control& c, const ProgressRect& p) {
        c.Place(ui::ScaleRect({p.left, p.top, p.width, p.height}, dpi_));
    };
    // The menu button has the same place in both layouts and is left alone.
    place(lblSituation, l.lblSituation);
    place(prgProgress, l.prgProgress);
    place(pntIconWorking, l.pntIconWorking);
    lblItem.Show(l.detail);
    ptlPath.Show(l.detail);
    lblCount.Show(l.detail);
    lblAmount.Show(l.detail);
    lblSpeed.Show(l.detail);
    // Only the width of this result is used, so the client height of 10 has no effect;
    // `windowHeight` is an outer height already.
    SIZE outer = ui::OuterSizeFor(ui::ScaleForDpi(l.clientWidth, dpi_), 10, kStyle, kExStyle, dpi_);
    SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, ui::ScaleForDpi(l.windowHeight, dpi_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TfrmProgress::CompactPath(const std::string& path) const {
    if (path.empty()) return {};
    std::wstring w = Wide(path);
    // PathCompactPath works in a MAX_PATH buffer: a longer path first loses its middle, so
    // that the drive and the file name, the parts that say most, stay.
    if (w.size() >= MAX_PATH) {
        // The head is kept up to and including the first backslash, at most 60 characters, or 3
        // without one. For a 400-character path on C: that is 3, and the tail starts at 400 - (260
        // - 3 - 8) = 151, which gives at most 3 + 3 + 249 = 255 characters.
        size_t keepHead =
            std::min<size_t>(w.find(L'\\') == std::wstring::npos ? 3 : w.find(L'\\') + 1, 60);
        size_t tailStart = w.size() - (MAX_PATH - keepHead - 8);
        // The tail moves on to the next backslash so that it begins with a whole name; without one
        // it stays where it is.
        size_t slash = w.find(L'\\', tailStart);
        if (slash != std::wstring::npos) tailStart = slash;
        w = w.substr(0, keepHead) + L"..." + w.substr(tailStart);
    }
    // Zeroed, and filled with at most MAX_PATH - 1 characters, so the text always ends in a null;
    // `copy` writes none itself.
    wchar_t buf[MAX_PATH] = {};
    w.copy(buf, std::min<size_t>(w.size(), MAX_PATH - 1));
    RECT rc{};
    GetClientRect(ptlPath.Handle(), &rc);
    platform::WindowDc dc(ptlPath.Handle());
    // PathCompactPath measures with the font selected in the DC. Without the form's font the path
    // would be fitted to the wrong widths.
    platform::Selection sel(dc.Get(), font_.Get());
    PathCompactPathW(dc.Get(), buf, static_cast<UINT>(rc.right - rc.left));
    return Narrow(buf);
}

void TfrmProgress::RequestDisplay() {
    displayPending_ = true;
    const unsigned long now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps after about 49.7 days: from
    // 0xFFFFFFF0 to 0x10 it gives 32.
    const unsigned long since = now - lastDisplay_;
    // Before the first display `lastDisplay_` is no real time, so the count is tested as well. The
    // first setter of a report may show at once; the ones after it are then gathered by the timer.
    if (displays_ == 0 || since >= kDisplayIntervalMs) {
        Display();
        return;
    }
    // The timer gets only what remains: 30 ms after the last display it is set to 70. One already
    // armed ends at the same moment and is left as it is.
    if (!displayTimerArmed_ &&
        SetTimer(Handle(), kTimerDisplay, static_cast<UINT>(kDisplayIntervalMs - since), nullptr))
        displayTimerArmed_ = true;
    if (!displayTimerArmed_) Display(); // no timer to be had: shown at once, as before
}

void TfrmProgress::DisplayNow() {
    if (displayPending_) Display();
}

void TfrmProgress::Display() {
    // This display covers what the timer was waiting for, so the timer is dropped.
    if (displayTimerArmed_) {
        KillTimer(Handle(), kTimerDisplay);
        displayTimerArmed_ = false;
    }
    displayPending_ = false;
    lastDisplay_ = GetTickCount();
    ++displays_;
    lblItem.SetText(state_.ItemText());
    lblSituation.SetText(state_.SituationText());
    ptlPath.SetText(CompactPath(state_.CurrentPath()));
    // The maximum goes first because a progress bar cuts a position to its current range: 700 set
    // while the range still ends at 100 would stay at 100.
    prgProgress.SetMaximum(state_.BarMaximum());
    prgProgress.SetPosition(state_.ShownBarPosition());
    lblCount.SetText(state_.CountText());
    lblAmount.SetText(state_.AmountText());
    lblSpeed.SetText(state_.SpeedText());
}

void TfrmProgress::SetCaption(const std::string& caption) {
    // Before the first caption `caption_` is empty and differs from any text, even an empty one.
    // It is stored only when the setting worked, so a failed one is tried again next time.
    if (caption_ == caption) return;
    if (SetWindowTextW(Handle(), Wide(caption).c_str())) caption_ = caption;
}

void TfrmProgress::SetCurrentPath(const std::string& path) {
    // Asks for no display: the setters that follow in the same report do, and they show the path
    // too.
    state_.SetCurrentPath(path);
}

void TfrmProgress::SetProjectName(const std::string& name) {
    Guard(kErrProjectName, [&] {
        state_.SetProjectName(name);
        // SetProjectName and SetRunMode both rebuild the caption in the state, so the optional
        // holds a value here.
        SetCaption(*state_.Caption());
    });
}

void TfrmProgress::SetRunMode(uint8_t mode) {
    Guard(kErrRunMode, [&] {
        state_.SetRunMode(mode);
        SetCaption(*state_.Caption());
    });
}

void TfrmProgress::SetItemCount(int32_t count) {
    Guard(kErrRefresh, [&] {
        state_.SetItemCount(count);
        RequestDisplay();
    });
}

void TfrmProgress::SetItemNumber(int32_t number) {
    Guard(kErrRefresh, [&] {
        state_.SetItemNumber(number);
        RequestDisplay();
    });
}

void TfrmProgress::SetItemName(const std::string& name) {
    Guard(kErrRefresh, [&] {
        state_.SetItemName(name);
        RequestDisplay();
    });
}

void TfrmProgress::SetStep(uint32_t step) {
    // Compared before the state takes the new step. The old path is wiped from its label at once,
    // without waiting for the display interval; if that fails, the state keeps its old step.
    bool changed = step != state_.Step();
    if (!Guard(kErrStep, [&] {
            if (changed) ptlPath.SetText("");
        }))
        return;
    Guard(kErrRefresh, [&] {
        state_.SetStep(step);
        RequestDisplay();
    });
}

void TfrmProgress::SetStepPosition(int32_t position) {
    Guard(kErrRefresh, [&] {
        state_.SetStepPosition(position);
        RequestDisplay();
    });
}

void TfrmProgress::SetStepTotal(int32_t total) {
    Guard(kErrRefresh, [&] {
        state_.SetStepTotal(total);
        RequestDisplay();
    });
}

void TfrmProgress::SetCopyAmounts(const CopyAmounts& amounts) {
    Guard(kErrRefresh, [&] {
        // The animation timer passes the same clock to Tick; the meter compares the two, so they
        // must not come from different clocks.
        state_.SetCopyAmounts(amounts, GetTickCount64());
        RequestDisplay();
    });
}

void TfrmProgress::SetHeld(bool held) {
    Guard(kErrRefresh, [&] { state_.SetHeld(held); });
}

void TfrmProgress::SetShowInDetail(bool detail) {
    if (!Guard(kErrShowInDetail, [&] {
            // ApplyLayout reads `detail_`, so it is set first. If the layout fails, the window is
            // not placed again.
            detail_ = detail;
            ApplyLayout();
        }))
        return;
    SetDisplayPosition(position_); // the height changed
}

void TfrmProgress::SetDisplayPosition(uint8_t position) {
    Guard(kErrDisplayPosition, [&] {
        position_ = position;
        RECT work{};
        // The work area is the primary monitor's without the taskbar; the whole screen stands in
        // when it cannot be had.
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
            work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT wr{};
        GetWindowRect(Handle(), &wr);
        int freeTop = 0, freeLeft = 0;
        if (position == 4) {
            // Guard turns this into a reported failure and the window stays where it is, although
            // `position_` is already 4.
            if (!host_.freePlace) throw std::logic_error("no free place");
            std::tie(freeTop, freeLeft) = host_.freePlace();
        }
        ProgressOrigin o =
            PlaceProgressWindow(position, {work.left, work.top, work.right, work.bottom},
                                wr.right - wr.left, wr.bottom - wr.top, freeTop, freeLeft);
        // SetWindowPos takes left before top, the reverse of ProgressOrigin.
        SetWindowPos(Handle(), nullptr, o.left, o.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void TfrmProgress::SetShown(bool shown) {
    shown_ = shown;
    if (shown && !everShown_) {
        everShown_ = true;
        FirstShowing();
    }
    // The window appears without becoming active, so the user's typing stays in the program in
    // front.
    ShowWindow(Handle(), shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TfrmProgress::FirstShowing() {
    Guard(kErrFirstShowing, [&] {
        // The starting texts are only for a window shown before reports arrived. A caption from
        // the state is kept, and because SituationText is never empty, an empty label means that
        // nothing was displayed yet.
        if (!state_.Caption()) SetCaption(progress_text::kFirstTitle);
        if (lblSituation.Text().empty()) {
            lblSituation.SetText(progress_text::kPleaseWait);
            lblItem.SetText(progress_text::kPreparing);
        }
    });
}

void TfrmProgress::RememberFreePlace() {
    RECT wr{};
    if (!GetWindowRect(Handle(), &wr)) ThrowLastError();
    // Called with top before left, whatever the current display position is; the host may leave
    // the callback out.
    if (host_.rememberFreePlace) host_.rememberFreePlace(wr.top, wr.left);
}

POINT TfrmProgress::MenuAnchor() const {
    RECT br{};
    GetWindowRect(btnMenu.Handle(), &br);
    return {br.left, br.bottom};
}

std::string TfrmProgress::Caption() const {
    wchar_t buf[512] = {};
    GetWindowTextW(Handle(), buf, 512);
    return Narrow(buf);
}

unsigned long TfrmProgress::WindowHandle() const {
    // Window handles have only 32 significant bits, also in 64-bit Windows, so the cut loses
    // nothing.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle()));
}

void TfrmProgress::ppmProgressPopup() {
    ppmProgress.Check(kMnuDetail, detail_);
    ppmProgress.Check(kMnuVisible, shown_);
    for (uint8_t tag = 0; tag < 5; ++tag)
        ppmProgress.Check(kPositionBase + tag, tag == position_);
}

void TfrmProgress::PopupMenuAt(int x, int y) {
    ppmProgressPopup();
    ppmProgress.Track(Handle(), x, y);
}

void TfrmProgress::btnMenuClick() {
    POINT p = MenuAnchor();
    PopupMenuAt(p.x, p.y);
}

void TfrmProgress::mnuCancelClick() {
    if (host_.cancelRuns) host_.cancelRuns();
}

void TfrmProgress::mnuDetailClick() {
    // Before the switch, because SetShowInDetail places the window again and, in position 4, asks
    // the host for the free place.
    RememberFreePlace();
    SetShowInDetail(!detail_);
}

void TfrmProgress::mnuVisibleClick() {
    RememberFreePlace();
    SetShown(!shown_);
}

void TfrmProgress::mnuPositionClick(uint8_t tag) {
    // Has to read the place the window still has; after the next line it would be the new one.
    RememberFreePlace();
    SetDisplayPosition(tag);
}

void TfrmProgress::tmrAnimationTimer() {
    // Frames run from 0 to 6 and start again.
    frame_ = frame_ >= 6 ? 0 : frame_ + 1;
    pntIconWorking.Invalidate();
    // A copy that reports nothing for a while (one large file) slows the speed shown.
    if (state_.Meter().Open()) {
        // The text is compared rather than the time, so a tick that leaves the shown speed as it
        // was costs no display.
        const std::string before = state_.SpeedText();
        state_.Tick(GetTickCount64());
        if (state_.SpeedText() != before) RequestDisplay();
    }
}

void TfrmProgress::FormClose() {
    SetShown(false);
}

void TfrmProgress::DrawFrame(HDC dc, const RECT& box) const {
    // The frames are see-through around the ring; without the fill, the arc of the frame before
    // would stay visible.
    FillRect(dc, &box, background_.Get());
    iglAnimation.Draw(frame_, dc, box.left, box.top);
}

int TfrmProgress::HandlerCode(UINT msg, WPARAM wParam, LPARAM) const {
    // The menu's actions run inside the procedure; their failures count as the operation
    // they do.
    if (msg == WM_COMMAND) {
        UINT id = LOWORD(wParam);
        if (id == kMnuDetail) return kErrShowInDetail;
        if (id >= kPositionBase && id < kPositionBase + 5) return kErrDisplayPosition;
    }
    return kErrRefresh;
}

LRESULT TfrmProgress::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // BN_CLICKED is 0, as is the high word of a menu command; a non-zero lParam, the control's
        // handle, tells the button's message from a menu's.
        if (id == kBtnMenu && HIWORD(wParam) == BN_CLICKED && lParam)
            btnMenuClick();
        else if (id == kMnuCancel)
            mnuCancelClick();
        else if (id == kMnuDetail)
            mnuDetailClick();
        else if (id == kMnuVisible)
            mnuVisibleClick();
        else if (id >= kPositionBase && id < kPositionBase + 5)
            mnuPositionClick(static_cast<uint8_t>(id - kPositionBase));
        return 0;
    }
    case WM_INITMENUPOPUP:
        // The submenu sends this message too, with its own handle, and needs nothing: the marks of
        // its entries are set together with those of the main menu.
        if (reinterpret_cast<HMENU>(wParam) == ppmProgress.Get()) ppmProgressPopup();
        return 0;
    case WM_TIMER:
        if (wParam == kTimerAnimation) tmrAnimationTimer();
        if (wParam == kTimerDisplay) {
            // SetTimer repeats until killed, and one display is all that is wanted. A WM_TIMER
            // already queued survives KillTimer, so it can arrive when nothing is pending any
            // more.
            KillTimer(Handle(), kTimerDisplay);
            displayTimerArmed_ = false;
            if (displayPending_) {
                Display();
                // Painted now: a busy receiver may not reach its paint messages for a while.
                if (IsWindowVisible(Handle()))
                    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
        }
        return 0;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (di->CtlID == static_cast<UINT>(kPntIconWorking)) {
            DrawFrame(di->hDC, di->rcItem);
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLORSTATIC: {
        // Transparent labels: the form's face shows through.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // The system paints with this brush after the call returns, so it must not be a temporary;
        // the form owns it.
        return reinterpret_cast<LRESULT>(background_.Get());
    }
    case WM_CLOSE:
        // Closing only hides. Not passing the message to Default keeps the window from being
        // destroyed, so it can be shown again.
        FormClose();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

std::unique_ptr<ProgressWindow> CreateProgressForm(const ProgressHost& host) {
    auto form = std::make_unique<TfrmProgress>(host);
    // A failure was already reported inside FormCreate; the caller just gets null.
    if (!form->FormCreate()) return nullptr;
    return form;
}

std::unique_ptr<ProgressView> CreateProgressWindow(const ProgressHost& host) {
    // The caller owns the form through its base type; ProgressView's virtual destructor makes
    // deleting it run ~TfrmProgress. Null is passed on when the creation failed.
    return CreateProgressForm(host);
}

} // namespace orv
