#include "ui/splitter_win.h"

#include <windowsx.h>

#include <cstdint>

namespace orv::ui {

bool Splitter::CreateBar(HWND parent, int id) {
    WindowClass cls;
    cls.name = L"OrvaneSplitter";
    cls.cursor = LoadCursorW(nullptr, IDC_SIZEWE);
    return Create(cls, L"", WS_CHILD | WS_VISIBLE, 0, {0, 0, 3, 10}, parent,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
}

LRESULT Splitter::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        dragging_ = true;
        grab_ = GET_X_LPARAM(lParam);
        SetCapture(Handle());
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            MapWindowPoints(Handle(), GetParent(Handle()), &p, 1);
            if (OnDrag) OnDrag(p.x - grab_);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = false;
            if (msg == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

} // namespace orv::ui
