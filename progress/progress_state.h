#pragma once
// What the progress window shows, as a function of what the run reporting told it: the texts
// of its labels and caption, the bar, the geometry of both layouts and the five places.
// Portable, so that every rule is tested natively; progress_window_win.cpp only shows it.

#include "progress/transfer_meter.h"

#include <cstdint>
#include <optional>
#include <string>

#include "strings/orvane_string.h"

namespace orv {

struct ProgressRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ProgressRect&) const = default;
};

struct ProgressWorkArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Where each control stands, in 96-DPI pixels of the client area.
struct ProgressLayout {
    // lblItem, ptlPath, lblCount, lblAmount and lblSpeed are shown only in detail
    bool detail = true;
    ProgressRect lblItem, lblSituation, ptlPath, prgProgress, lblCount, pntIconWorking, btnMenu;
    ProgressRect lblAmount, lblSpeed;
    int clientWidth = 0;
    int windowHeight = 0; // outer height
};
ProgressLayout ProgressLayoutFor(bool detail);

enum class ProgressPlace : uint8_t {
    BottomRight = 0,
    BottomLeft = 1,
    TopLeft = 2,
    TopRight = 3,
    Free = 4
};
struct ProgressOrigin {
    int top = 0, left = 0;
    bool operator==(const ProgressOrigin&) const = default;
};
// The window's top-left for a display position. The corners use 0, not the work area's own
// left and top; `freeTop`/`freeLeft` are the remembered free place. Positions above 4 place
// like the free place's neighbour, bottom right.
ProgressOrigin PlaceProgressWindow(uint8_t position, const ProgressWorkArea& work, int width,
                                   int height, int freeTop, int freeLeft);

// What the run reporting knows of the current item's copy step (RunProgress's amounts).
struct CopyAmounts {
    int64_t planFiles = 0;
    uint64_t planKiB = 0;
    int64_t filesDone = 0;
    uint64_t doneKiB = 0;
};

class ProgressState {
  public:
    // The bar counts each step of an item in this many parts: the copy step moves with the
    // bytes copied.
    static constexpr int kBarScale = 100;

    // The setters of the run reporting, in the order it calls them for each report. Those
    // that refresh return after the refresh; see Refresh().
    void SetCurrentPath(std::string path) { currentPath_ = std::move(path); }
    void SetProjectName(std::string name);
    void SetRunMode(uint8_t mode);
    void SetItemCount(int32_t count);
    void SetItemNumber(int32_t number);
    void SetItemName(std::string name);
    void SetStep(uint32_t step); // a different step clears the path first
    void SetStepPosition(int32_t position);
    void SetStepTotal(int32_t total);
    // After the setters above: the copy step's amounts at `nowMs` (a steady clock). During the
    // copy step they feed the meter; once the step is left, its plan ends.
    void SetCopyAmounts(const CopyAmounts& amounts, uint64_t nowMs);
    // Time passing without a report (the window's timer): a copy that stalls slows the speed.
    void Tick(uint64_t nowMs);
    // The runs are held while the user is asked whether to cancel them: the speed and the time
    // left stay as they were, and the time held is not measured once the copy goes on.
    void SetHeld(bool held);

    // Applies the display rules to the stored values: a blank item name becomes "(不明)" and
    // resets the step to 0 and the path; steps 0 to 2 clear the path.
    void Refresh();

    const std::string& ProjectName() const { return projectName_; }
    uint8_t RunMode() const { return runMode_; }
    int32_t ItemCount() const { return itemCount_; }
    int32_t ItemNumber() const { return itemNumber_; }
    const std::string& ItemName() const { return itemName_; }
    uint32_t Step() const { return step_; }
    int32_t StepPosition() const { return stepPosition_; }
    int32_t StepTotal() const { return stepTotal_; }
    const std::string& CurrentPath() const { return currentPath_; }
    bool Refreshed() const { return refreshed_; }

    // Texts of the last refresh.
    std::string ItemText() const;
    std::string SituationText() const; // never empty
    std::string CountText() const;
    // "ファイル 3 / 10  1.5 MB / 4.0 MB" once a copy was planned; empty before.
    std::string AmountText() const;
    // The speed and the time left while a copy step runs; empty otherwise.
    std::string SpeedText() const;
    const TransferMeter& Meter() const { return meter_; }
    // The caption once the project name or run mode was set; before that, none.
    std::optional<std::string> Caption() const { return caption_; }

    // The bar: maximum 100 and position 0 until the first refresh. The raw position may pass
    // the maximum (a registry item as the last item); the shown one stops at it.
    int BarMaximum() const;
    int BarPosition() const;
    int ShownBarPosition() const;

  private:
    void RebuildCaption();

    std::string projectName_;
    uint8_t runMode_ = 0;
    int32_t itemCount_ = 0;
    int32_t itemNumber_ = 0;
    std::string itemName_;
    uint32_t step_ = 0;
    int32_t stepPosition_ = 0;
    int32_t stepTotal_ = 0;
    std::string currentPath_;
    std::optional<std::string> caption_;
    bool refreshed_ = false;
    TransferMeter meter_;
    bool held_ = false;
    int32_t meterItem_ = 0; // the item whose plan is open
    CopyAmounts meterPlan_;
};

// A size for the window: "512 B", "1.5 KB", "12.3 MB", "120 GB" (units of 1024).
std::string ProgressSizeText(uint64_t bytes);
// A time left: "約 45 秒", "約 3 分 05 秒", "約 2 時間 10 分".
std::string ProgressTimeLeftText(uint64_t seconds);

// The situation text of a step, with its counts for the counted steps; empty beyond step 6.
std::string ProgressSituationText(uint32_t step, int32_t position, int32_t total);

// Texts of the window that do not follow from the state.
namespace progress_text = str::progress;

} // namespace orv
