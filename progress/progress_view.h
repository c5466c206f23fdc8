#pragma once
// What the run reporting of the resident program drives in the progress window: the setters
// are called for each progress report in this order: CurrentPath, ProjectName, RunMode,
// ItemCount, ItemNumber, ItemName, Step, StepPosition, StepTotal, CopyAmounts. Step() reads the
// step that a file-operation report closes (3 copy, 4 delete, 5 history, 6 registry).

#include "progress/progress_state.h"

#include <cstdint>
#include <string>

namespace orv {

class ProgressView {
  public:
    virtual ~ProgressView() = default;
    virtual void SetCurrentPath(const std::string& path) = 0;
    virtual void SetProjectName(const std::string& name) = 0;
    virtual void SetRunMode(uint8_t mode) = 0;
    virtual void SetItemCount(int32_t count) = 0;
    virtual void SetItemNumber(int32_t number) = 0;
    virtual void SetItemName(const std::string& name) = 0;
    virtual void SetStep(uint32_t step) = 0;
    virtual void SetStepPosition(int32_t position) = 0;
    virtual void SetStepTotal(int32_t total) = 0;
    virtual uint32_t Step() const = 0;
    // The copy step's amounts; a view without them ignores them.
    virtual void SetCopyAmounts(const CopyAmounts&) {}
    // The runs are held (true) while the user is asked whether to cancel, then go on (false).
    virtual void SetHeld(bool) {}

    virtual void SetShowInDetail(bool detail) = 0;
    virtual void SetDisplayPosition(uint8_t position) = 0; // 0..4
    virtual void SetShown(bool shown) = 0;
};

} // namespace orv
