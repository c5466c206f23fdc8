#pragma once
// TfrmPreview: what the next run of a project would do, before it runs. The window starts
// the engine in its preview mode with itself as the report window, and shows the plan the
// engine writes: every file to copy (new or changed, with size and both times), to remove and
// to store in history, and the items that cannot be listed, with totals, a filter by kind and
// sorting by any column. "今すぐ実行" then runs the project for real.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "engine/preview_plan.h"
#include "platform/child_process_win.h"
#include "platform/help_win.h"
#include "preview/plan_rows.h"
#include "project/project_records.h"
#include "report/report_receiver_win.h"
#include "ui/controls_win.h"
#include "ui/timer_win.h"
#include "ui/tooltips_win.h"
#include "ui/window_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

// The plan's list: a virtual list view that keeps no rows of its own and asks its window for
// each cell it shows (LVN_GETDISPINFO), so that a plan of a hundred thousand files opens and
// scrolls as fast as one of ten.
class PlanListView : public ui::ListView {
  public:
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override;
    // The number of rows; all are drawn again.
    void SetRowCount(size_t count) const;
};

struct PreviewServices {
    ui::Prompter* prompter = nullptr;
    platform::Help* help = nullptr;
    std::string helpFile;
    std::string programDir; // holds orvengine.exe and Orvane.ini, ends with "\"
    std::function<void(const TQProjectSection&)> runNow;
    ui::ErrorSink* errors = nullptr;
};

class TfrmPreview : public ui::Window {
  public:
    static constexpr unsigned kHelpContext = 81;

    // `addresses`: the items to show (the editor's selection); empty shows the whole project.
    TfrmPreview(PreviewServices services, TQProjectSection project,
                std::vector<std::string> addresses = {});
    ~TfrmPreview() override;

    // Creates the window and starts the engine's preview; false when either fails.
    bool FormCreate(int dpi = 0);
    void Show();

    bool Finished() const { return finished_; }
    bool Succeeded() const { return finished_ && failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const PreviewPlan& Plan() const { return plan_; }
    // The rows as the list shows them, in its order.
    const std::vector<PlanRow>& Rows() const { return rows_; }

    void SetFilter(PlanFilter filter);
    void SortBy(PlanColumn column); // a second time on the same column reverses the order
    void btnRunNowClick();

    ui::Label lblHeading, lblFilter, lblTotals;
    ui::ComboBox cmbFilter;
    PlanListView lsvPlan;
    ui::Button btnRunNow, btnHelp, btnClose;

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int HandlerCode(UINT, WPARAM, LPARAM) const override { return 2910; }
    void Report(const ReportMessage& m);
    void Finish(int code, const std::string& reason);
    void FillList();
    // The text of one cell of the list (row in Rows() order, column 0 to 6).
    std::string CellText(size_t row, int column) const;
    void ShowTotals();
    void Arrange(int width, int height);

    PreviewServices services_;
    TQProjectSection project_;
    std::vector<std::string> addresses_;
    std::vector<uint32_t> shownItems_;
    std::unique_ptr<ReportWindow> reports_;
    platform::ChildProcess engine_;
    ui::Timer watch_;
    std::string planPath_;
    PreviewPlan plan_;
    std::vector<PlanRow> rows_;
    std::vector<std::string> itemAddresses_; // by item number
    std::wstring cell_;                      // the text last given to the list
    PlanFilter filter_ = PlanFilter::All;
    PlanColumn column_ = PlanColumn::Item;
    bool ascending_ = true;
    bool finished_ = false;
    std::string failure_;
    int dpi_ = 96;
    platform::UniqueFont font_;
    ui::Tooltips tips_;
};

} // namespace orv
