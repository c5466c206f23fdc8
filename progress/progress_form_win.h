#pragma once
// TfrmProgress itself, for the program (through CreateProgressWindow) and for the tests that
// drive it through its handlers and read its controls back.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "progress/progress_state.h"
#include "progress/progress_window_win.h"
#include "ui/button_win.h"
#include "ui/image_list_win.h"
#include "ui/label_win.h"
#include "ui/paint_box_win.h"
#include "ui/popup_menu_win.h"
#include "ui/progress_bar_win.h"
#include "ui/timer_win.h"
#include "ui/window_win.h"

#include <optional>
#include <string>
#include <vector>

namespace orv {

class TfrmProgress : public ui::Window, public ProgressWindow {
  public:
    // Menu command ids: R1, D1, T1, P1 and S1 are kPositionBase + their tag.
    enum : UINT {
        kMnuCancel = 101,
        kMnuDetail = 102,
        kMnuDisplayPosition = 103,
        kMnuVisible = 104,
        kPositionBase = 110,
        kTimerAnimation = 1,
        kTimerDisplay = 2,
    };
    // The window shows what the reports told it at most this often: a run reports thousands
    // of files a second, which no one can read and each redraw would slow.
    static constexpr unsigned kDisplayIntervalMs = 100;
    enum : int { kBtnMenu = 201, kPntIconWorking = 202 };

    explicit TfrmProgress(const ProgressHost& host);
    ~TfrmProgress() override;
    // Creates the window hidden, detailed, at frame 0 (failures report 2323).
    bool FormCreate();

    // ProgressView
    void SetCurrentPath(const std::string& path) override;
    void SetProjectName(const std::string& name) override;
    void SetRunMode(uint8_t mode) override;
    void SetItemCount(int32_t count) override;
    void SetItemNumber(int32_t number) override;
    void SetItemName(const std::string& name) override;
    void SetStep(uint32_t step) override;
    void SetStepPosition(int32_t position) override;
    void SetStepTotal(int32_t total) override;
    void SetCopyAmounts(const CopyAmounts& amounts) override;
    void SetHeld(bool held) override;
    uint32_t Step() const override { return state_.Step(); }
    void SetShowInDetail(bool detail) override;
    void SetDisplayPosition(uint8_t position) override;
    void SetShown(bool shown) override;

    // ProgressWindow
    void PopupMenuAt(int x, int y) override;
    unsigned long WindowHandle() const override;

    // Handlers, as the controls call them.
    void btnMenuClick();
    void ppmProgressPopup(); // sets the check marks
    void mnuCancelClick();
    void mnuDetailClick();
    void mnuVisibleClick();
    void mnuPositionClick(uint8_t tag);
    void tmrAnimationTimer();
    void FormClose(); // the close box

    // The state not yet shown is shown now (the display timer does this within the interval).
    void DisplayNow();
    bool DisplayPending() const { return displayPending_; }
    int Displays() const { return displays_; } // how often the controls were brought up to date

    // Read back by tests.
    const ProgressState& State() const { return state_; }
    bool ShowInDetail() const { return detail_; }
    uint8_t DisplayPosition() const { return position_; }
    bool Shown() const { return shown_; }
    int Frame() const { return frame_; }
    int Dpi() const { return dpi_; }
    POINT MenuAnchor() const; // where btnMenu opens the menu, in screen pixels
    std::string Caption() const;

    ui::Label lblItem, lblSituation, ptlPath, lblCount, lblAmount, lblSpeed;
    ui::ProgressBar prgProgress;
    ui::PaintBox pntIconWorking;
    ui::Button btnMenu;
    ui::Timer tmrAnimation;
    ui::ImageList iglAnimation, iglCancelList;
    ui::PopupMenu ppmProgress;

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int HandlerCode(UINT msg, WPARAM wParam, LPARAM lParam) const override;

  private:
    void BuildControls();
    void BuildImages();
    void BuildMenu();
    void ApplyLayout();
    void Display();
    // Display now when the last one is older than the interval, else once the interval ends.
    void RequestDisplay();
    void RememberFreePlace();
    void FirstShowing();
    // The title bar's text; set only when it differs from what it shows (each setting costs a
    // redraw of the frame and a notice to the shell, and most reports leave it as it is).
    void SetCaption(const std::string& caption);
    std::string CompactPath(const std::string& path) const;
    void DrawFrame(HDC dc, const RECT& box) const;

    ProgressHost host_;
    ProgressState state_;
    bool detail_ = true;
    uint8_t position_ = 0;
    bool shown_ = false;
    bool everShown_ = false;
    int frame_ = 0;
    int dpi_ = 96;
    bool displayPending_ = false;
    bool displayTimerArmed_ = false;
    unsigned long lastDisplay_ = 0;
    int displays_ = 0;
    std::optional<std::string> caption_; // the text last set in the title bar
    platform::UniqueFont font_;
    platform::UniqueBrush background_;
    HWND tooltip_ = nullptr;
    platform::UniqueIcon menuGlyph_;
    std::vector<platform::UniqueBitmap> menuImages_; // the menu's 32-bit copies of iglCancelList
};

} // namespace orv
