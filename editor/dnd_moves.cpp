/*
 * Decides when a press becomes a drag and where rows end up, using plain numbers and no window
 * calls. DragGesture goes from a press to Pending or straight to Dragging, and Move makes the
 * later step; the free functions keep no state.
 */
#include "editor/dnd_moves.h"

#include <algorithm>
#include <cstdlib>

namespace orv::editor {

DragGesture::Press DragGesture::Begin(int x, int y, int threshold) {
    startX_ = x;
    startY_ = y;
    threshold_ = threshold;
    state_ = threshold > 0 ? State::Pending : State::Dragging;
    return threshold > 0 ? Press::Pending : Press::Started;
}

DragGesture::Press DragGesture::ListViewPress(bool acceptDnD, int rows, bool leftButton, bool onRow,
                                              int x, int y, uint32_t now, uint32_t doubleClickTime,
                                              int threshold) {
    // Returns before lastPress_ is updated, so such a press does not count towards a double click.
    if (!acceptDnD || rows < 2) return Press::Ignored;
    Press result = Press::Ignored;
    if (leftButton && onRow) {
        // Unsigned difference: right across the tick count's wrap.
        if (now - lastPress_ < doubleClickTime) {
            state_ = State::Idle;
            result = Press::Cancelled;
        } else {
            result = Begin(x, y, threshold);
        }
    }
    lastPress_ = now;
    return result;
}

DragGesture::Press DragGesture::CheckListPress(bool acceptDnD, bool leftButton, bool onEntry, int x,
                                               int y) {
    if (!acceptDnD || !leftButton || !onEntry) return Press::Ignored;
    return Begin(x, y, 3);
}

bool DragGesture::Move(int x, int y) {
    if (state_ != State::Pending) return false;
    // Either axis is enough: with a threshold of 3, a move by (2, 2) stays pending and one by (3,
    // 0) starts the drag.
    if (std::abs(x - startX_) < threshold_ && std::abs(y - startY_) < threshold_) return false;
    state_ = State::Dragging;
    return true;
}

bool DropAsksForPlace(int moved, int target, int rows) {
    return target >= 0 && target != moved && target == rows - 1;
}

std::optional<int> ListViewDropIndex(int moved, int target, int rows, bool afterLast) {
    if (moved < 0 || moved >= rows || target < 0 || target >= rows || target == moved)
        return std::nullopt;
    // A copy goes in before the target (or after the last row), then the moved row goes.
    int insertAt = afterLast && target == rows - 1 ? rows : target;
    // Removing the moved row shifts later places up by one. With five rows, moving 1 onto 4 gives
    // 3, or 4 with afterLast; moving 3 onto 1 gives 1.
    return insertAt > moved ? insertAt - 1 : insertAt;
}

int SelectionAfterDelete(int deleted, int remaining, bool selectPrevious) {
    if (remaining <= 0) return -1;
    int at = selectPrevious ? std::max(deleted - 1, 0) : deleted;
    // Deleting the last row leaves `deleted` one past the end, hence the limit.
    return std::min(at, remaining - 1);
}

std::optional<int> MoveNextPartner(int selected, int count, bool down) {
    if (selected < 0 || selected >= count) return std::nullopt;
    int partner = down ? selected + 1 : selected - 1;
    if (partner < 0 || partner >= count) return std::nullopt;
    return partner;
}

} // namespace orv::editor
