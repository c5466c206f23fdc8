/*
 * Reads version numbers out of program files, shows them in a small dialog and writes the update
 * entry to the registry. The texts flow one way: ReadVersionBoxTexts makes them from two files,
 * the dialog takes them over when constructed, and OnInit lays them out as controls. The icon is
 * painted on WM_DRAWITEM from the caller's handle, which must stay valid as long as the dialog can
 * be drawn.
 */
#include "resident/version_box_win.h"

#include "common/win_text_win.h"
#include "platform/registry_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/layout_win.h"

#include <array>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace orv {

namespace {

constexpr int kImgIcon = 100;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr int kClientWidth = 360;
constexpr int kClientHeight = 132;

} // namespace

std::optional<FileVersion> ReadFileVersion(const std::string& path) {
    const std::wstring file = WinPath(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    // A size of 0 covers a missing file as well as one without a version resource; both give no
    // version rather than an error.
    if (size == 0) return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
    // VerQueryValueW points this into block, so the block must live until both version words are
    // read.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD)
        return std::nullopt;
    return FileVersionFrom(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

std::string ThisProgramFile() {
    std::vector<wchar_t> buf(32768);
    // The buffer fits the longest path Windows allows, 32767 characters and the terminator. n is 0
    // on failure, which gives an empty path.
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    return Narrow(std::wstring(buf.data(), n));
}

VersionBoxTexts ReadVersionBoxTexts(const std::string& residentFile,
                                    const std::string& engineFile) {
    // The engine has no fallback: its missing version is passed on as none, for the text to say
    // so.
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

TfrmVersion::TfrmVersion(VersionBoxTexts texts, HICON icon)
    : ui::Dialog({L"TfrmVersion", kClientWidth, kClientHeight, 0, kStyle, kExStyle}),
      texts_(std::move(texts)), icon_(icon) {}

void TfrmVersion::OnInit() {
    SetCaption(texts_.caption);
    titleFont_ = ui::CreateFormFont(Dpi(), 12);
    using Row = ui::LayoutRow<TfrmVersion>;
    using K = ui::ControlKind;
    // The rows point into texts_, a member, so the strings outlast this call. Labels and button
    // share the right edge 344 (80 + 264, 269 + 75), 16 short of the client width.
    const std::array<Row, 6> rows{{
        {K::PaintBox, &TfrmVersion::imgIcon, {16, 16, 48, 48}, "", "", 0, kImgIcon},
        {K::Label, &TfrmVersion::lblProduct, {80, 16, 264, 20}, texts_.product.c_str()},
        {K::Label, &TfrmVersion::lblResident, {80, 44, 264, 16}, texts_.resident.c_str()},
        {K::Label, &TfrmVersion::lblEngine, {80, 64, 264, 16}, texts_.engine.c_str()},
        {K::Label, &TfrmVersion::lblCopyright, {80, 84, 264, 16}, texts_.copyright.c_str()},
        {K::DefaultButton, &TfrmVersion::btnOK, {269, 100, 75, 25}, str::kVersionBoxOk.data(), "",
         0, IDOK},
    }};
    Lay<TfrmVersion>(std::span<const Row>(rows));
    lblProduct.SetFont(titleFont_.Get());
}

LRESULT TfrmVersion::OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWITEM) {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (d->CtlID != kImgIcon) return Default(msg, wParam, lParam);
        // The background goes first, since the icon's transparent parts leave it showing.
        FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        if (icon_)
            DrawIconEx(d->hDC, d->rcItem.left, d->rcItem.top, icon_,
                       d->rcItem.right - d->rcItem.left, d->rcItem.bottom - d->rcItem.top, 0,
                       nullptr, DI_NORMAL);
        return TRUE;
    }
    return Default(msg, wParam, lParam);
}

} // namespace orv
