#include "ui/window_win.h"

#include "common/win_text_win.h"

#include <system_error>

namespace orv::ui {

namespace {
constexpr wchar_t kDialogKeys[] = L"OrvaneDialogKeys"; // also removed on WM_NCDESTROY
}

HINSTANCE Window::Instance() {
    return GetModuleHandleW(nullptr);
}

void ReportCurrentFailure(ErrorSink* sink, int code) {
    DWORD error = GetLastError();
    try {
        throw;
    } catch (const std::system_error& e) {
        if (e.code().category() == std::system_category())
            error = static_cast<DWORD>(e.code().value());
    } catch (...) {
    }
    if (!sink) return;
    try {
        sink->Report(code, SystemErrorText(error));
    } catch (...) {
        // The sink is the last resort; a failure inside it must not reach the system.
    }
}

void Window::ReportCurrentFailure(int code) const {
    ui::ReportCurrentFailure(errors_, code);
}

Window::~Window() {
    Destroy();
}

void Window::Destroy() {
    if (hwnd_) DestroyWindow(hwnd_); // WM_NCDESTROY clears hwnd_
    hwnd_ = nullptr;
}

bool Window::Create(const WindowClass& cls, const std::wstring& title, DWORD style, DWORD exStyle,
                    const WindowPlace& place, HWND parent, HMENU menu) {
    HINSTANCE instance = Instance();
    WNDCLASSEXW existing{sizeof existing};
    if (!GetClassInfoExW(instance, cls.name, &existing)) {
        WNDCLASSEXW wc{sizeof wc};
        wc.style = cls.style;
        wc.lpfnWndProc = &Window::Procedure;
        wc.hInstance = instance;
        wc.hIcon = cls.icon;
        wc.hCursor = cls.cursor ? cls.cursor : LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = cls.background;
        wc.lpszClassName = cls.name;
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    HWND made = CreateWindowExW(exStyle, cls.name, title.c_str(), style, place.x, place.y,
                                place.width, place.height, parent, menu, instance, this);
    return made != nullptr;
}

LRESULT Window::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NEXTDLGCTL && GetPropW(hwnd_, kDialogKeys)) {
        NextDialogControl(hwnd_, wParam, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT Window::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return Default(msg, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<Window*>(cs->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    try {
        result = self->OnMessage(msg, wParam, lParam);
    } catch (...) {
        self->ReportCurrentFailure(self->HandlerCode(msg, wParam, lParam));
        result = DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, L"OrvaneDialogKeys");
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->OnDestroyed();
    }
    return result;
}

void EnableDialogKeys(HWND window) {
    SetPropW(window, kDialogKeys, reinterpret_cast<HANDLE>(1));
}

bool HandleDialogKeys(MSG& msg) {
    if (!msg.hwnd || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    return root && GetPropW(root, kDialogKeys) && IsDialogMessageW(root, &msg);
}

} // namespace orv::ui
