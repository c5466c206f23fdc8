#include "ui/menu_bar_win.h"

namespace orv::ui {

namespace {
// The bar whose menu is open on this thread (menus are modal, so there is at most one).
thread_local MenuBar* tracking = nullptr;
thread_local HHOOK filterHook = nullptr;
} // namespace

bool MenuBar::CreateMenuBar(HWND parent, HWND owner, int id, int firstId) {
    owner_ = owner;
    firstId_ = firstId;
    if (!CreateBar(parent, id, true)) return false;
    SetImageList(nullptr);
    SendMessageW(Handle(), TB_SETBITMAPSIZE, 0, MAKELONG(0, 0));
    return true;
}

void MenuBar::AddMenu(const std::string& title, PopupMenu&& menu) {
    int index = static_cast<int>(menus_.size());
    menus_.push_back(std::move(menu));
    titles_.push_back(title);
    AddButton(firstId_ + index, -1, ToolButtonKind::Push, title, true);
}

bool MenuBar::HandleCommand(int id, bool keyboard) {
    if (id < firstId_ || id >= firstId_ + MenuCount()) return false;
    Open(id - firstId_, keyboard);
    return true;
}

bool MenuBar::HandleNotify(const NMHDR* hdr, LRESULT& result) {
    if (hdr->hwndFrom != Handle() || hdr->code != TBN_DROPDOWN) return false;
    const auto* tb = reinterpret_cast<const NMTOOLBARW*>(hdr);
    // The menu opens after the press has been handled, so that the bar is not held down.
    PostMessageW(owner_, WM_COMMAND, MAKEWPARAM(tb->iItem, 0), reinterpret_cast<LPARAM>(Handle()));
    result = TBDDRET_DEFAULT;
    return true;
}

bool MenuBar::HandleKeyMenu(wchar_t ch) {
    int id = MapAccelerator(ch);
    if (id < firstId_ || id >= firstId_ + MenuCount()) return false;
    Open(id - firstId_, true);
    return true;
}

void MenuBar::MenuSelect(WPARAM wParam, LPARAM lParam) {
    if (open_ < 0) return;
    onPopupItem_ = (HIWORD(wParam) & MF_POPUP) != 0;
    inSubmenu_ = reinterpret_cast<HMENU>(lParam) != Menu(open_);
}

void MenuBar::Open(int index, bool keyboard) {
    int n = MenuCount();
    while (index >= 0 && index < n) {
        open_ = index;
        next_ = -1;
        onPopupItem_ = inSubmenu_ = false;
        GetCursorPos(&lastMouse_);
        int id = firstId_ + index;
        RECT r = ButtonRect(id);
        MapWindowPoints(Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
        SetPressed(id, true);
        tracking = this;
        filterHook =
            SetWindowsHookExW(WH_MSGFILTER, &MenuBar::FilterHook, nullptr, GetCurrentThreadId());
        TPMPARAMS exclude{sizeof exclude, r};
        // The menu's own loop takes this key first: the first entry lights up.
        if (keyboard) PostMessageW(owner_, WM_KEYDOWN, VK_DOWN, 0);
        TrackPopupMenuEx(Menu(index), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL, r.left, r.bottom,
                         owner_, &exclude);
        if (filterHook) UnhookWindowsHookEx(filterHook);
        filterHook = nullptr;
        tracking = nullptr;
        SetPressed(id, false);
        open_ = -1;
        index = next_;
        keyboard = nextByKeyboard_; // a neighbour reached by the arrows opens highlighted
    }
}

LRESULT CALLBACK MenuBar::FilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && tracking && lParam) {
        if (tracking->Filter(*reinterpret_cast<const MSG*>(lParam))) return TRUE;
    }
    return CallNextHookEx(filterHook, code, wParam, lParam);
}

bool MenuBar::Filter(const MSG& msg) {
    int n = MenuCount();
    if (msg.message == WM_KEYDOWN) {
        int to = -1;
        if (msg.wParam == VK_LEFT && !inSubmenu_) to = (open_ + n - 1) % n;
        if (msg.wParam == VK_RIGHT && !onPopupItem_) to = (open_ + 1) % n;
        if (to < 0) return false;
        next_ = to;
        nextByKeyboard_ = true;
        SendMessageW(owner_, WM_CANCELMODE, 0, 0);
        return true;
    }
    if (msg.message == WM_MOUSEMOVE) {
        POINT screen = msg.pt;
        if (screen.x == lastMouse_.x && screen.y == lastMouse_.y) return false;
        lastMouse_ = screen;
        POINT client = screen;
        ScreenToClient(Handle(), &client);
        int at = HitTestIndex(client);
        if (at >= 0 && at < n && at != open_ && IdAt(at) == firstId_ + at) {
            next_ = at;
            nextByKeyboard_ = false;
            SendMessageW(owner_, WM_CANCELMODE, 0, 0);
            return true;
        }
    }
    return false;
}

} // namespace orv::ui
