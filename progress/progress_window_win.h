#pragma once
// TfrmProgress, the progress window of the resident program, made by the run reporting when a
// batch starts and released when it ends.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "progress/progress_view.h"
#include "ui/prompter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace orv {

// What the window needs of the resident program.
struct ProgressHost {
    // The menu's "キャンセル(&C)": CancelRuns with its question.
    std::function<void()> cancelRuns;
    // The free place: ProgressPositionX holds the top edge, ProgressPositionY the left edge.
    std::function<std::pair<int32_t, int32_t>()> freePlace;           // (top, left)
    std::function<void(int32_t top, int32_t left)> rememberFreePlace; // writes both settings
    ui::ErrorSink* errors = nullptr;                                  // ShowInternalError
};

// The window, created hidden with the detailed layout at frame 0; the caller then sets
// ShowInDetail, DisplayPosition and Shown from the settings.
std::unique_ptr<ProgressView> CreateProgressWindow(const ProgressHost& host);

// The same window with what the tray needs of it: while it exists the tray icon's left
// button offers its menu, so that a hidden window can be shown again.
class ProgressWindow : public ProgressView {
  public:
    // Opens ppmProgress with its top-left at (x, y) in screen pixels, check marks set.
    virtual void PopupMenuAt(int x, int y) = 0;
    virtual unsigned long WindowHandle() const = 0; // HWND as an integer
};
std::unique_ptr<ProgressWindow> CreateProgressForm(const ProgressHost& host);

} // namespace orv
