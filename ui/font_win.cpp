#include "ui/font_win.h"

#include "common/win_text_win.h"
#include "strings/orvane_string.h"

namespace orv::ui {

namespace {
platform::UniqueFont MakeFont(const std::wstring& face, int dpi, int pointSize) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(pointSize, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    face.substr(0, LF_FACESIZE - 1).copy(lf.lfFaceName, LF_FACESIZE - 1);
    return platform::UniqueFont(CreateFontIndirectW(&lf));
}
} // namespace

std::wstring RealFace(HFONT font) {
    platform::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    platform::Selection sel(dc.Get(), font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    return face;
}

platform::UniqueFont CreateFormFont(int dpi, int pointSize) {
    std::wstring wanted = Wide(str::kFontFace);
    platform::UniqueFont font = MakeFont(wanted, dpi, pointSize);
    if (font && CompareStringOrdinal(RealFace(font.Get()).c_str(), -1, wanted.c_str(), -1, TRUE) ==
                    CSTR_EQUAL)
        return font;
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        platform::UniqueFont fallback = MakeFont(ncm.lfMessageFont.lfFaceName, dpi, pointSize);
        if (fallback) return fallback;
    }
    return font;
}

} // namespace orv::ui
