#include "ui/tool_bar_win.h"

#include "common/win_text_win.h"
#include "ui/window_win.h"

#include <cstdint>
#include <cwctype>

namespace orv::ui {

std::string ShortHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string LongHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

bool ToolBar::CreateBar(HWND parent, int id, bool list) {
    DWORD style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                  CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | (list ? TBSTYLE_LIST : 0);
    if (!CreateChild(parent, TOOLBARCLASSNAMEW, style, 0, id, {0, 0, 100, 22})) return false;
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(Handle(), TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    return true;
}

void ToolBar::AddButton(int id, int image, ToolButtonKind kind, const std::string& text,
                        bool dropDown) {
    TBBUTTON b{};
    b.iBitmap = image >= 0 ? image : I_IMAGENONE;
    b.idCommand = id;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = static_cast<BYTE>(BTNS_BUTTON | (kind == ToolButtonKind::Check ? BTNS_CHECK : 0) |
                                  (kind == ToolButtonKind::CheckGroup ? BTNS_CHECKGROUP : 0) |
                                  (dropDown ? BTNS_DROPDOWN : 0));
    if (!text.empty()) {
        texts_.push_back(Wide(text));
        b.fsStyle |= BTNS_AUTOSIZE | BTNS_SHOWTEXT;
        b.iString = reinterpret_cast<INT_PTR>(texts_.back().c_str());
    } else {
        b.iString = -1;
    }
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
}

void ToolBar::AddSeparator() {
    TBBUTTON b{};
    b.iBitmap = 6;
    b.fsStyle = BTNS_SEP;
    b.iString = -1;
    SendMessageW(Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
}

int ToolBar::IdAt(int index) const {
    TBBUTTON b{};
    if (!SendMessageW(Handle(), TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b))) return 0;
    return b.idCommand;
}

RECT ToolBar::ButtonRect(int id) const {
    RECT r{};
    SendMessageW(Handle(), TB_GETRECT, id, reinterpret_cast<LPARAM>(&r));
    return r;
}

SIZE ToolBar::IdealSize() const {
    SIZE s{};
    int n = ButtonCount();
    for (int i = 0; i < n; ++i) {
        RECT r{};
        SendMessageW(Handle(), TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        if (r.right > s.cx) s.cx = r.right;
        if (r.bottom > s.cy) s.cy = r.bottom;
    }
    return s;
}

void ToolBar::SetButtonHint(int id, std::string hint) {
    for (auto& [key, text] : hints_)
        if (key == id) {
            text = std::move(hint);
            return;
        }
    hints_.emplace_back(id, std::move(hint));
}

const std::string& ToolBar::ButtonHint(int id) const {
    static const std::string none;
    for (const auto& [key, text] : hints_)
        if (key == id) return text;
    return none;
}

int ToolBar::MapAccelerator(wchar_t ch) const {
    UINT id = 0;
    if (SendMessageW(Handle(), TB_MAPACCELERATORW, ch, reinterpret_cast<LPARAM>(&id)))
        return static_cast<int>(id);
    // A bar that answers nothing (not every comctl32 maps texts it was given) is searched here.
    wchar_t wanted = static_cast<wchar_t>(std::towupper(ch));
    for (int i = 0, n = ButtonCount(); i < n; ++i) {
        int button = IdAt(i);
        wchar_t text[128] = {};
        SendMessageW(Handle(), TB_GETBUTTONTEXTW, button, reinterpret_cast<LPARAM>(text));
        const wchar_t* amp = wcschr(text, L'&');
        if (amp && amp[1] && static_cast<wchar_t>(std::towupper(amp[1])) == wanted) return button;
    }
    return 0;
}

} // namespace orv::ui
