/*
 * Reads versions from program files, writes the update entry to the registry and shows the version
 * box. ReadVersionBoxTexts gathers the strings, which the form keeps as its own. OpenModal creates
 * the window, its fonts and controls, then sizes and shows it; OnMessage draws the icon and ends
 * the modal state.
 */
#include "resident/version_box_win.h"

#include "common/win_text.h"
#include "platform/registry.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include <array>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace orv {

namespace {

// Ties the paint box in the layout to its WM_DRAWITEM messages.
constexpr int kImgIcon = 100;
// Used both to create the window and to compute its outer size; if the two differed, the client
// area would come out wrong.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
// Client size before DPI scaling. The labels and the button end at 344, which leaves 16 at the
// right as the icon has at the left.
constexpr int kClientWidth = 360;
constexpr int kClientHeight = 132;

} // namespace

std::optional<FileVersion> ReadFileVersion(const std::string& path) {
    const std::wstring file = WinPath(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // `fixed` points into `block`, so the block must live until the version is taken from it. The
    // length and signature are checked before the numbers are used.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return std::nullopt;
    return FileVersionFrom(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

std::string ThisProgramFile() {
    // Room for the longest path Windows allows, so the name is not cut. A failed call returns 0
    // and gives an empty string.
    std::vector<wchar_t> buf(32768);
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    return Narrow(std::wstring(buf.data(), n));
}

VersionBoxTexts ReadVersionBoxTexts(const std::string& residentFile,
                                    const std::string& engineFile) {
    // Only the resident has a fallback; a missing engine version is passed on as none, and the box
    // then says so.
    return MakeVersionBoxTexts(ReadFileVersion(residentFile).value_or(BuiltVersion()),
                               ReadFileVersion(engineFile));
}

void WriteUpdateEntry(const UpdateEntry& entry, const std::string& key) {
    platform::TQRegEx reg;
    if (!reg.OpenKey(key, true)) throw std::runtime_error("update entry: " + key);
    reg.WriteString("Name", entry.name);
    reg.WriteInteger("Build", entry.build);
    reg.WriteString("Path", entry.path);
}

// The icon is drawn at every repaint, so its owner must keep it for as long as the box is open.
TfrmVersion::TfrmVersion(VersionBoxTexts texts, HICON icon)
    : texts_(std::move(texts)), icon_(icon) {}

bool TfrmVersion::OpenModal(HWND owner) {
    // A box that is already open counts as success, and no second window is made.
    if (Handle()) return true;
    ui::WindowClass cls;
    cls.name = L"TfrmVersion";
    if (!Create(cls, Wide(texts_.caption), kStyle, kExStyle, {}, owner)) return false;
    // The DPI is asked of the window itself, so the window must exist before the fonts and
    // controls are made.
    const int dpi = ui::DpiOf(Handle());
    font_ = ui::CreateFormFont(dpi);
    titleFont_ = ui::CreateFormFont(dpi, 12);
    using Row = ui::LayoutRow<TfrmVersion>;
    // The rows hold bare pointers into texts_, which stays unchanged while the controls are
    // created.
    const std::array<Row, 6> rows{{
        {ui::ControlKind::PaintBox, &TfrmVersion::imgIcon, {16, 16, 48, 48}, "", "", 0, kImgIcon},
        {ui::ControlKind::Label,
         &TfrmVersion::lblProduct,
         {80, 16, 264, 20},
         texts_.product.c_str()},
        {ui::ControlKind::Label,
         &TfrmVersion::lblResident,
         {80, 44, 264, 16},
         texts_.resident.c_str()},
        {ui::ControlKind::Label, &TfrmVersion::lblEngine, {80, 64, 264, 16}, texts_.engine.c_str()},
        {ui::ControlKind::Label,
         &TfrmVersion::lblCopyright,
         {80, 84, 264, 16},
         texts_.copyright.c_str()},
        {ui::ControlKind::Button,
         &TfrmVersion::btnOK,
         {269, 100, 75, 25},
         str::kVersionBoxOk.data(),
         "",
         0,
         IDOK},
    }};
    ui::CreateFromLayout<TfrmVersion>(*this, Handle(), rows, dpi, font_.Get());
    // Comes after the layout, which is given the ordinary font for the controls.
    lblProduct.SetFont(titleFont_.Get());
    SendMessageW(btnOK.Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);

    const SIZE outer = ui::OuterSizeFor(ui::ScaleForDpi(kClientWidth, dpi),
                                        ui::ScaleForDpi(kClientHeight, dpi), kStyle, kExStyle, dpi);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centres the box in the work area, adding left and top because a taskbar there shifts its
    // origin. With a work area 1920 wide and a box 380 wide, x is 770. The window is shown only
    // now, when it is complete.
    SetWindowPos(Handle(), HWND_TOP, work.left + (work.right - work.left - outer.cx) / 2,
                 work.top + (work.bottom - work.top - outer.cy) / 2, outer.cx, outer.cy,
                 SWP_SHOWWINDOW);
    SetForegroundWindow(Handle());
    SetFocus(btnOK.Handle());
    return true;
}

LRESULT TfrmVersion::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // No control here has IDCANCEL; it is the id Windows' dialog handling sends for the Esc
        // key.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndModal(LOWORD(wParam));
            return 0;
        }
        return Default(msg, wParam, lParam);
    case WM_CLOSE:
        // Closing from the title bar ends the box with the same result as a cancel.
        EndModal(IDCANCEL);
        return 0;
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (d->CtlID != kImgIcon) return Default(msg, wParam, lParam);
        // The background is painted first because an icon can have transparent parts; with no icon
        // the area stays plain.
        FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        if (icon_)
            DrawIconEx(d->hDC, d->rcItem.left, d->rcItem.top, icon_,
                       d->rcItem.right - d->rcItem.left, d->rcItem.bottom - d->rcItem.top, 0,
                       nullptr, DI_NORMAL);
        return TRUE;
    }
    default:
        return Default(msg, wParam, lParam);
    }
}

} // namespace orv
