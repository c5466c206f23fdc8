#pragma once
// What the drag-and-drop lists decide, apart from their windows: when a press starts a drag
// (the threshold, the second click of a double click), where a dropped row lands, and which
// row is selected after a delete or a step up or down. Indexes count from 0; -1 is none.

#include <cstdint>
#include <optional>

namespace orv::editor {

// A press and the drag it may start. Times are milliseconds of a wrapping tick count.
class DragGesture {
  public:
    enum class Press {
        Ignored,   // drags are off, too few rows, not the left button or not on a row
        Cancelled, // the second click of a double click: no drag, any drag ended
        Started,   // the drag runs from this press on (no threshold)
        Pending,   // the drag starts once the pointer has moved the threshold
    };

    // The list view's press: `rows` is the number of rows. The press time is kept unless
    // drags are off or the list holds fewer than two rows.
    Press ListViewPress(bool acceptDnD, int rows, bool leftButton, bool onRow, int x, int y,
                        uint32_t now, uint32_t doubleClickTime, int threshold);
    // The check list box's press: a drag with a threshold of 3 on an entry; no double-click rule.
    Press CheckListPress(bool acceptDnD, bool leftButton, bool onEntry, int x, int y);
    // After a dialog opened from the list: the next press is not a drag's start.
    void InitDrag(uint32_t now) { lastPress_ = now; }

    // The pointer moved with the button down; true when this move starts the drag.
    bool Move(int x, int y);
    // The drag or the pending press ends (dropped, released, cancelled).
    void End() { state_ = State::Idle; }

    bool Dragging() const { return state_ == State::Dragging; }
    bool Pending() const { return state_ == State::Pending; }
    uint32_t LastPress() const { return lastPress_; }

  private:
    enum class State { Idle, Pending, Dragging };
    Press Begin(int x, int y, int threshold);

    State state_ = State::Idle;
    int startX_ = 0, startY_ = 0, threshold_ = 0;
    uint32_t lastPress_ = 0;
};

// The list view's drop: whether dropping row `moved` on row `target` of `rows` asks where
// to put it (the target is the last row), and the index the moved row ends at; nothing
// for no target or the row itself. `afterLast`: the answer "after the last row".
bool DropAsksForPlace(int moved, int target, int rows);
std::optional<int> ListViewDropIndex(int moved, int target, int rows, bool afterLast);

// The row selected after row `deleted` went, with `remaining` rows left.
int SelectionAfterDelete(int deleted, int remaining, bool selectPrevious);
// The entry that MoveNext exchanges the selected one with; nothing at an end.
std::optional<int> MoveNextPartner(int selected, int count, bool down);

} // namespace orv::editor
