#pragma once
// The two lists whose entries the user reorders by dragging them inside the control: a report
// list view (the editor's items, the schedule times) and a check list (the project lists).
// Both are the window layer's controls with their mouse messages taken over: a press may
// start a drag, moves past the threshold make it run, the release drops it on the row under
// the pointer. Each tells its owner of a completed move through OnDnDSuccess.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "editor/dnd_moves.h"
#include "ui/list_view_win.h"
#include "ui/prompter.h"

#include <windows.h>

#include <cstdint>
#include <functional>

namespace orv::editor {

// A list that a drag can end over; found from the window under the pointer.
class DnDList {
  public:
    virtual ~DnDList() = default;
    // Whether `source` may be dropped at (x, y) of this list's client area (and marks the place).
    virtual bool DragOver(ui::Control* source, int x, int y) = 0;
    virtual void DragDrop(ui::Control* source, int x, int y) = 0;
    virtual void DoEndDrag() = 0;

    // The list whose window is `hwnd`, if it is one.
    static DnDList* FromWindow(HWND hwnd);

    // Which mouse button a press was made with.
    enum class Button { Left, Right, Middle };

    // Answers questions about a drop; none: the system's message boxes.
    void SetPrompter(ui::Prompter* prompter) { prompter_ = prompter; }
    // Receives failures inside the message handling.
    void SetErrorSink(ui::ErrorSink* sink) { errors_ = sink; }
    std::function<void()> OnDnDSuccess;

    bool Dragging() const { return gesture_.Dragging(); }
    bool DragPending() const { return gesture_.Pending(); }

  protected:
    ui::Prompter& Prompts();
    // Takes over the window's mouse messages; `self` is the control that owns `hwnd`.
    bool Hook(HWND hwnd, ui::Control* self);
    // The control's own handling of the message.
    LRESULT DefaultHandling(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    virtual bool OnMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l, LRESULT& result);
    virtual void MouseDown(Button button, int x, int y) = 0;
    // The button went up after a press that started no drag.
    virtual void PressEnded() {}
    // Ends a drag: over the list under the pointer (drop) or nowhere (cancelled).
    void FinishDrag(HWND hwnd, POINT client, bool drop);

    DragGesture gesture_;
    ui::Control* self_ = nullptr;

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM w, LPARAM l, UINT_PTR id,
                                      DWORD_PTR data);
    DnDList* TargetAt(HWND hwnd, POINT client, POINT& targetClient) const;

    ui::Prompter* prompter_ = nullptr;
    ui::ErrorSink* errors_ = nullptr;
    bool releasing_ = false;
};

// TQDnDListView: a report list whose rows move by dragging.
class TQDnDListView : public ui::ListView, public DnDList {
  public:
    TQDnDListView();
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override;

    bool AcceptDnD = true;
    // Pixels the pointer moves before a drag starts; 0 or less: at once.
    int DnDThreshold = 0;
    int TimerInterval() const { return timerInterval_; }
    void SetTimerInterval(int ms);
    // The press clock (milliseconds); GetTickCount unless a test sets another.
    std::function<uint32_t()> Clock;

    // After a dialog opened from the list: the next press does not start a drag.
    void InitDrag();
    void MouseDown(Button button, int x, int y) override;
    bool DragOver(ui::Control* source, int x, int y) override;
    void DragDrop(ui::Control* source, int x, int y) override;
    void DoEndDrag() override;

    // Deletes row `item` and selects a neighbour; false for no row (-1).
    using ui::ListView::DeleteItem;
    bool DeleteItem(int item, bool selectPrevious);

    bool ScrollTimerOn() const { return scrolling_; }
    // One tick of the scroll timer with the pointer at `client`.
    void ScrollTimerTick(POINT client);

  protected:
    bool OnMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l, LRESULT& result) override;
    void PressEnded() override;

  private:
    void StartScrollTimer();
    int timerInterval_ = 150;
    bool scrolling_ = false;
};

// TQDnDCheckListBox: a check list whose entries move by dragging, each keeping its check.
class TQDnDCheckListBox : public ui::CheckListBox, public DnDList {
  public:
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override;

    bool AcceptDnD = false;

    void MouseDown(Button button, int x, int y) override;
    bool DragOver(ui::Control* source, int x, int y) override;
    void DragDrop(ui::Control* source, int x, int y) override;
    void DoEndDrag() override;

    // Exchanges the selected entry with the next (or previous) one; false with no selection.
    bool MoveNext(bool down);
    // Deletes the selected entry and selects the one now at its place (or the last).
    void SelectedDelete();

    // The entry outlined as the drop place, or -1.
    int MarkedIndex() const { return marked_; }

  private:
    void Mark(int index);
    int marked_ = -1;
};

} // namespace orv::editor
