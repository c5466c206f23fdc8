/*
 * Lets the rows of a list view and of a check list box be reordered by dragging them with the
 * mouse. Both lists share a window subclass that turns button, move, key and capture messages into
 * steps of one gesture object. A press goes to MouseDown, moves ask the list under the cursor
 * through DragOver, and the release leads through FinishDrag to DragDrop and DoEndDrag. Lists find
 * each other by a window property holding their pointer, so Hook has to run once the control's
 * window exists. The rules for where a row lands come from helper functions, which the lists only
 * carry out.
 */
#include "editor/dnd_lists_win.h"

#include "common/handles_win.h"

#include "strings/orvane_string.h"
#include "ui/system_prompter_win.h"
#include "ui/window_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace orv::editor {

namespace {

constexpr wchar_t kListProperty[] = L"OrvaneDnDList";
constexpr UINT_PTR kSubclassId = 0x4F44;
// Far from the ids the list view control uses for its own timers.
constexpr UINT_PTR kScrollTimerId = 0x4F44D;

// Window handles have only 32 significant bits, even in a 64-bit process, so the narrowing loses
// nothing.
unsigned long OwnerId(HWND hwnd) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd));
}

// The signed macros matter during a capture, when the mouse may be left of or above the control:
// -5 stays -5, where LOWORD would make it 65531.
POINT PointOf(LPARAM l) {
    return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

} // namespace

// ---- the plumbing both lists share ----

DnDList* DnDList::FromWindow(HWND hwnd) {
    return hwnd ? static_cast<DnDList*>(GetPropW(hwnd, kListProperty)) : nullptr;
}

// The fallback is created on first use and shared by the lists that were given no prompter.
ui::Prompter& DnDList::Prompts() {
    static ui::SystemPrompter system;
    return prompter_ ? *prompter_ : system;
}

bool DnDList::Hook(HWND hwnd, ui::Control* self) {
    self_ = self;
    // The property must hold exactly a DnDList*, since FromWindow casts it back to that type. The
    // derived lists have a second base, so a pointer to the whole object may be a different
    // address.
    SetPropW(hwnd, kListProperty, static_cast<DnDList*>(this));
    return SetWindowSubclass(hwnd, &DnDList::Procedure, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

LRESULT DnDList::DefaultHandling(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return DefSubclassProc(hwnd, msg, w, l);
}

// data is the pointer that Hook registered, so the list object has to live until its window has
// been destroyed.
LRESULT CALLBACK DnDList::Procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l, UINT_PTR,
                                    DWORD_PTR data) {
    auto* list = reinterpret_cast<DnDList*>(data);
    // The last message a window receives. The property and the subclass go here, and the list
    // object itself is not touched any more.
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, kListProperty);
        RemoveWindowSubclass(hwnd, &DnDList::Procedure, kSubclassId);
        return DefSubclassProc(hwnd, msg, w, l);
    }
    LRESULT result = 0;
    // An exception must not travel through the system's window procedure call. The gesture is
    // ended first, so that a failure in the middle of a drag does not leave the list dragging, and
    // the message then counts as handled.
    try {
        if (list->OnMessage(hwnd, msg, w, l, result)) return result;
    } catch (...) {
        list->gesture_.End();
        ui::ReportCurrentFailure(list->errors_, 0);
        return 0;
    }
    return DefSubclassProc(hwnd, msg, w, l);
}

// During a capture the point is relative to hwnd and may lie outside it. Inside its client area
// the list is its own target; elsewhere the window under the cursor is looked up, and the result
// is null unless that is one of these lists. targetClient is set only when a target is returned.
DnDList* DnDList::TargetAt(HWND hwnd, POINT client, POINT& targetClient) const {
    RECT own{};
    GetClientRect(hwnd, &own);
    if (PtInRect(&own, client)) {
        targetClient = client;
        return const_cast<DnDList*>(this);
    }
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    HWND under = WindowFromPoint(screen);
    DnDList* target = FromWindow(under);
    if (!target) return nullptr;
    targetClient = screen;
    ScreenToClient(under, &targetClient);
    return target;
}

void DnDList::FinishDrag(HWND hwnd, POINT client, bool drop) {
    bool wasDragging = gesture_.Dragging();
    // The gesture ends before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at
    // once, and with the gesture still running that message would come back here as a cancel.
    gesture_.End();
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!wasDragging) {
        PressEnded();
        return;
    }
    POINT at{};
    DnDList* target = drop ? TargetAt(hwnd, client, at) : nullptr;
    // The target is asked again at the point of release, so a drop happens only where it is
    // accepted at that moment. Afterwards target and source both clean up, but only once when they
    // are the same list.
    if (target && target->DragOver(self_, at.x, at.y)) target->DragDrop(self_, at.x, at.y);
    if (target && target != this) target->DoEndDrag();
    DoEndDrag();
}

bool DnDList::OnMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        POINT p = PointOf(l);
        MouseDown(msg == WM_RBUTTONDOWN   ? Button::Right
                  : msg == WM_MBUTTONDOWN ? Button::Middle
                                          : Button::Left,
                  p.x, p.y);
        // The control selects (and toggles a check box) as it always does.
        result = DefaultHandling(hwnd, msg, w, l);
        // Taken only when the press began a gesture; from then on moves and the release arrive
        // here even outside the control.
        if (gesture_.Pending() || gesture_.Dragging()) SetCapture(hwnd);
        return true;
    }
    case WM_MOUSEMOVE: {
        // Without a gesture the control gets its mouse moves unchanged.
        if (!gesture_.Pending() && !gesture_.Dragging()) return false;
        POINT p = PointOf(l);
        if (!(w & MK_LBUTTON)) { // released where this control did not see it
            FinishDrag(hwnd, p, false);
            return false;
        }
        // This step can turn a pending press into a drag, which is why Dragging is tested again
        // right after it.
        gesture_.Move(p.x, p.y);
        if (gesture_.Dragging()) {
            POINT at{};
            DnDList* target = TargetAt(hwnd, p, at);
            bool accept = target && target->DragOver(self_, at.x, at.y);
            SetCursor(LoadCursorW(nullptr, accept ? IDC_ARROW : IDC_NO));
        }
        result = 0;
        return true; // no marquee or drag of the control's own while this one runs
    }
    case WM_LBUTTONUP: {
        if (!gesture_.Pending() && !gesture_.Dragging()) {
            PressEnded();
            return false;
        }
        // The control ends its press first, so the drop's selection is the last word; the
        // capture it lets go of on the way is no cancel.
        releasing_ = true;
        result = DefaultHandling(hwnd, msg, w, l);
        releasing_ = false;
        FinishDrag(hwnd, PointOf(l), true);
        return true;
    }
    case WM_KEYDOWN:
        // With drop false the point is not used, so an empty one will do. Escape is consumed only
        // while a press or drag is under way; otherwise the control gets the key.
        if (w == VK_ESCAPE && (gesture_.Pending() || gesture_.Dragging())) {
            FinishDrag(hwnd, {}, false);
            result = 0;
            return true;
        }
        return false;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the release may never arrive and the drag is
        // cancelled. The control still sees the message.
        if (!releasing_ && reinterpret_cast<HWND>(l) != hwnd &&
            (gesture_.Pending() || gesture_.Dragging()))
            FinishDrag(hwnd, {}, false);
        return false;
    default:
        return false;
    }
}

// ---- TQDnDListView ----

TQDnDListView::TQDnDListView() : Clock([] { return static_cast<uint32_t>(GetTickCount()); }) {}

bool TQDnDListView::CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                               const std::wstring& caption) {
    if (!ui::ListView::CreateKind(parent, kind, id, pixels, caption)) return false;
    return Hook(Handle(), this);
}

// A running timer is started again, because SetTimer with the same id replaces the old interval.
// Otherwise the value waits for the next press.
void TQDnDListView::SetTimerInterval(int ms) {
    timerInterval_ = ms;
    if (scrolling_) StartScrollTimer();
}

// An interval of 0 or less is raised to 1 ms. scrolling_ records whether the timer was really
// started.
void TQDnDListView::StartScrollTimer() {
    scrolling_ = SetTimer(Handle(), kScrollTimerId, static_cast<UINT>(std::max(timerInterval_, 1)),
                          nullptr) != 0;
}

void TQDnDListView::InitDrag() {
    gesture_.InitDrag(Clock());
}

void TQDnDListView::MouseDown(Button button, int x, int y) {
    int row = HitTest({x, y});
    auto press = gesture_.ListViewPress(AcceptDnD, Count(), button == Button::Left, row >= 0, x, y,
                                        Clock(), GetDoubleClickTime(), DnDThreshold);
    // An ignored press starts no timer. A cancelled one gives back the capture but still goes on
    // to the timer.
    if (press == DragGesture::Press::Ignored) return;
    if (press == DragGesture::Press::Cancelled && GetCapture() == Handle()) ReleaseCapture();
    // Also after the second click of a double click; it stops when the button goes up
    // without a drag, so that the list never scrolls by itself outside a drag.
    StartScrollTimer();
}

void TQDnDListView::PressEnded() {
    DoEndDrag();
}

bool TQDnDListView::DragOver(ui::Control* source, int, int) {
    if (!AcceptDnD || !dynamic_cast<TQDnDListView*>(source)) return false;
    UpdateWindow(Handle());
    return true;
}

// Moves the selected row to the row under the cursor. Nothing happens when there is no selection,
// when the drop hits no row or when it hits the selected row itself.
void TQDnDListView::DragDrop(ui::Control* source, int x, int y) {
    if (!AcceptDnD || SelectedCount() == 0 || !dynamic_cast<TQDnDListView*>(source)) return;
    const int moved = Selected();
    const int target = HitTest({x, y});
    const int rows = Count();
    if (target < 0 || target == moved) return;
    bool afterLast = false;
    // The question appears only where the helper finds the place ambiguous; in other cases
    // afterLast stays false.
    if (DropAsksForPlace(moved, target, rows)) {
        afterLast = Prompts().Message(OwnerId(Handle()), std::string(str::kDropAtEndCaption),
                                      std::string(str::kDropAtEndText),
                                      MB_ICONQUESTION | MB_YESNO) == IDYES;
    }
    auto at = ListViewDropIndex(moved, target, rows, afterLast);
    if (!at) return;
    // MoveItem returns the index where the row ended up, and the selection has to follow that, not
    // the requested index.
    int placed = MoveItem(moved, *at);
    SelectOnly(placed);
    if (OnDnDSuccess) OnDnDSuccess();
}

// Also runs after a press that never became a drag, and for a target that has no timer; KillTimer
// then merely fails.
void TQDnDListView::DoEndDrag() {
    KillTimer(Handle(), kScrollTimerId);
    scrolling_ = false;
}

bool TQDnDListView::DeleteItem(int item, bool selectPrevious) {
    if (item < 0 || item >= Count()) return false;
    // The qualified call reaches the base version; unqualified, it would name this class's own
    // function. Count below is already the number of rows left.
    ui::ListView::DeleteItem(item);
    int next = SelectionAfterDelete(item, Count(), selectPrevious);
    if (next >= 0) SelectOnly(next);
    return true;
}

void TQDnDListView::ScrollTimerTick(POINT client) {
    UINT flags = 0;
    HitTest(client, &flags);
    // Compared with == and not as a bit test, so a point above or below the list but also beside
    // it, which carries two flags, does not scroll.
    if (flags == LVHT_ABOVE)
        SendMessageW(Handle(), WM_VSCROLL, SB_LINEUP, 0);
    else if (flags == LVHT_BELOW)
        SendMessageW(Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
}

bool TQDnDListView::OnMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    // The cursor is read anew at each tick, so the list keeps scrolling while the mouse is held
    // still above or below it.
    if (msg == WM_TIMER && w == kScrollTimerId) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        ScrollTimerTick(p);
        result = 0;
        return true;
    }
    return DnDList::OnMessage(hwnd, msg, w, l, result);
}

// ---- TQDnDCheckListBox ----

bool TQDnDCheckListBox::CreateKind(HWND parent, ui::ControlKind kind, int id,
                                   const ui::Rect96& pixels, const std::wstring& caption) {
    if (!ui::CheckListBox::CreateKind(parent, kind, id, pixels, caption)) return false;
    return Hook(Handle(), this);
}

void TQDnDCheckListBox::MouseDown(Button button, int x, int y) {
    gesture_.CheckListPress(AcceptDnD, button == Button::Left, HitTest({x, y}) >= 0, x, y);
}

// Moves the dotted frame to another row, or removes it for -1. The old row is repainted at once,
// before the new frame is drawn. The frame is painted straight onto the window, so a repaint of
// the row wipes it.
void TQDnDCheckListBox::Mark(int index) {
    if (index == marked_) return;
    if (marked_ >= 0) {
        RECT old = ItemRect(marked_);
        InvalidateRect(Handle(), &old, TRUE);
        UpdateWindow(Handle());
    }
    marked_ = index;
    if (index < 0) return;
    RECT r = ItemRect(index);
    if (const platform::WindowDc dc(Handle()); dc) {
        // The selections are declared after the pen and so destroyed before it; GDI wants a pen
        // out of the device context before it is deleted.
        const platform::UniquePen pen(CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT)));
        const platform::Selection penSelected(dc.Get(), pen.Get());
        const platform::Selection brushSelected(dc.Get(), GetStockObject(NULL_BRUSH));
        Rectangle(dc.Get(), r.left, r.top, r.right, r.bottom);
    }
}

bool TQDnDCheckListBox::DragOver(ui::Control* source, int x, int y) {
    if (!AcceptDnD || !dynamic_cast<TQDnDCheckListBox*>(source)) return false;
    int at = HitTest({x, y});
    // Called for a miss as well, so that the frame disappears when the cursor is over no row.
    Mark(at);
    return at >= 0;
}

void TQDnDCheckListBox::DragDrop(ui::Control* source, int x, int y) {
    if (!AcceptDnD || !dynamic_cast<TQDnDCheckListBox*>(source)) return;
    const int from = ItemIndex();
    const int to = HitTest({x, y});
    if (from < 0 || to < 0) return;
    // The check is read before the move and set again on the row's new index.
    bool checked = Checked(from);
    int placed = MoveItem(from, to);
    SetChecked(placed, checked);
    SetItemIndex(placed);
    if (OnDnDSuccess) OnDnDSuccess();
}

void TQDnDCheckListBox::DoEndDrag() {
    // The mark is reset without Mark(-1), since the repaint of the whole list removes the frame
    // anyway.
    marked_ = -1;
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Returns true whenever an entry is selected, even if it has no partner in that direction and
// nothing moves.
bool TQDnDCheckListBox::MoveNext(bool down) {
    const int selected = ItemIndex();
    if (selected < 0) return false;
    if (auto partner = MoveNextPartner(selected, Count(), down)) {
        // Moving one entry past the other exchanges them, each with its own check.
        int placed = MoveItem(selected, *partner);
        SetItemIndex(placed);
    }
    return true;
}

void TQDnDCheckListBox::SelectedDelete() {
    const int selected = ItemIndex();
    if (selected < 0) return;
    ListView::DeleteItem(selected);
    // Count is taken after the deletion. A negative result means that no row is to be selected.
    int next = SelectionAfterDelete(selected, Count(), false);
    if (next >= 0) SetItemIndex(next);
}

} // namespace orv::editor
