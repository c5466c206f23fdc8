/*
 * Shows what a run of a project would do, and offers to start that run. FormCreate builds the
 * controls and starts orvengine.exe in preview mode with a temporary plan file; the engine's end
 * report comes in through Report, is posted on as kFinished and leads to Finish, while a timer
 * catches an engine that ends silently. Finish does its work once: it reads the plan, adds
 * unreachable destinations and enables the run button, or shows the failure. From then on filter
 * and sort changes rebuild rows_ from plan_, and the list gets its cell texts from CellText.
 */
#include "preview/preview_window_win.h"

#include "common/file_io.h"
#include "common/file_time_win.h"
#include "common/temporary_name.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "engine/command_line.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/help_route_win.h"
#include "ui/layout_win.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

namespace orv {

namespace {

enum : int {
    kCmbFilter = 101,
    kLsvPlan,
    kBtnRunNow,
    kBtnHelp,
    // Dialog keyboard handling sends Escape as IDCANCEL, so that key takes the same path as the
    // Close button.
    kBtnClose = IDCANCEL,
};
// Posted from Report to the window: wParam is the end code, lParam a heap string that the handler
// must delete.
constexpr UINT kFinished = WM_APP + 40;
constexpr UINT_PTR kWatchTimer = 1;
// Client size at 96 dpi; the layout rows and Arrange count from it, so the three change together.
constexpr int kWidth = 780, kHeight = 480;

// 0 when the root that `path` is written below can be reached, or the system's code. The
// engine makes the folders below the root; a root that is not there (a drive that does not
// exist, a medium taken out, a share that is down) fails every copy.
int32_t RootProblem(const std::string& path) {
    if (path.empty()) return 0;
    const std::string root = PathRoot(path);
    if (root.empty()) return 0; // the engine itself refuses such a path, and says so
    // Without these modes Windows could hold up the preview with a message box about an empty
    // drive. The mode belongs to the whole process, so the old one is put back.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD a = GetFileAttributesW(WinPath(root).c_str());
    const DWORD err = a == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    SetErrorMode(old);
    if (a == INVALID_FILE_ATTRIBUTES) return static_cast<int32_t>(err ? err : ERROR_PATH_NOT_FOUND);
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
}

} // namespace

bool PlanListView::CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                              const std::wstring&) {
    if (kind != ui::ControlKind::ListView) WrongKind("list view");
    // LVS_OWNERDATA makes the list virtual: it keeps a row count and asks for texts by
    // LVN_GETDISPINFOW, so a long plan is not copied into it.
    if (!CreateChild(parent, WC_LISTVIEWW,
                     WS_TABSTOP | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                     WS_EX_CLIENTEDGE, id, pixels))
        return false;
    SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return true;
}

void PlanListView::SetRowCount(size_t count) const {
    SendMessageW(Handle(), LVM_SETITEMCOUNT, count, 0);
    // The count may be the same after a new sort, yet every visible row can differ, so the whole
    // list is redrawn.
    InvalidateRect(Handle(), nullptr, TRUE);
}

TfrmPreview::TfrmPreview(PreviewServices services, TQProjectSection project,
                         std::vector<std::string> addresses)
    : services_(std::move(services)), project_(std::move(project)),
      addresses_(std::move(addresses)) {
    SetErrorSink(services_.errors);
}

// The order matters: the timer stops first, then the engine is ended and given up to five seconds,
// and only then do the report window it sends to and the plan file it writes go away.
TfrmPreview::~TfrmPreview() {
    watch_.Stop();
    if (engine_.Started() && engine_.Running()) {
        // The window goes before the engine has finished: it stops, and changed nothing.
        engine_.Terminate(1);
        engine_.Wait(5000);
    }
    reports_.reset();
    if (!planPath_.empty()) io::RemoveFile(planPath_);
    Destroy();
}

// False only when the window itself cannot be created. A missing engine or a failed start is shown
// in the window through Finish, and the result is still true. A `dpi` of 0 or less takes the
// desktop's.
bool TfrmPreview::FormCreate(int dpi) {
    ui::InitCommonControlClasses();
    dpi_ = dpi > 0 ? dpi : ui::DpiOf(GetDesktopWindow());
    RECT frame{0, 0, ui::ScaleForDpi(kWidth, dpi_), ui::ScaleForDpi(kHeight, dpi_)};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    if (!Create(ui::WindowClass{L"TfrmPreview"},
                Wide(str::Format1(str::kPreviewCaption, project_.Name)),
                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                {CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top}))
        return false;
    ui::EnableDialogKeys(Handle());
    font_ = ui::CreateFormFont(dpi_);
    tips_.Create(Handle());
    using Row = ui::LayoutRow<TfrmPreview>;
    using K = ui::ControlKind;
    const std::array<Row, 8> rows{{
        {K::Label, &TfrmPreview::lblHeading, {8, 8, 764, 18}, str::kPreviewWorking.data()},
        {K::Label, &TfrmPreview::lblFilter, {8, 36, 64, 16}, str::kPreviewFilterLabel.data()},
        {K::ComboList, &TfrmPreview::cmbFilter, {76, 32, 220, 22}, "", "", 0, kCmbFilter},
        {K::ListView, &TfrmPreview::lsvPlan, {8, 60, 764, 346}, "", "", 0, kLsvPlan},
        {K::Label, &TfrmPreview::lblTotals, {8, 414, 764, 18}, ""},
        {K::Button, &TfrmPreview::btnRunNow, {8, 444, 150, 26}, str::kPreviewRunNow.data(),
         str::kPreviewRunNowHint.data(), 0, kBtnRunNow},
        {K::Button, &TfrmPreview::btnHelp, {594, 444, 86, 26}, str::kPreviewHelp.data(), "", 0,
         kBtnHelp},
        {K::Button, &TfrmPreview::btnClose, {686, 444, 86, 26}, str::kPreviewClose.data(), "", 0,
         kBtnClose},
    }};
    ui::CreateFromLayout<TfrmPreview>(*this, Handle(), rows, dpi_, font_.Get(), &tips_);
    // The texts must stand in the order of PlanFilter, since SetFilter and the combo's handler
    // convert between index and enum value.
    for (std::string_view f : str::kPreviewFilters) cmbFilter.Add(std::string(f));
    cmbFilter.SetItemIndex(0);
    auto w = [&](int v) { return ui::ScaleForDpi(v, dpi_); };
    // Column order is shared with CellText's case numbers and with kColumns in OnMessage; a column
    // added or moved here has to follow in both.
    lsvPlan.AddColumn(std::string(str::kPreviewColumnKind), w(90));
    lsvPlan.AddColumn(std::string(str::kPreviewColumnFile), w(250));
    lsvPlan.AddColumn(std::string(str::kPreviewColumnSize), w(80), LVCFMT_RIGHT);
    lsvPlan.AddColumn(std::string(str::kPreviewColumnSourceTime), w(130));
    lsvPlan.AddColumn(std::string(str::kPreviewColumnTargetTime), w(130));
    lsvPlan.AddColumn(std::string(str::kPreviewColumnTarget), w(250));
    lsvPlan.AddColumn(std::string(str::kPreviewColumnItem), w(200));
    btnRunNow.Enable(false);

    // The engine, told to preview, with this window's reports and a plan file of its own.
    const std::string engine = services_.programDir + "orvengine.exe";
    if (!io::FileExists(engine)) {
        Finish(kEndFailure, std::string(str::kPreviewEngineMissing));
        return true;
    }
    // Created before the engine starts, because its window handle is part of the command line.
    reports_ = std::make_unique<ReportWindow>(services_.programDir + "Orvane.ini",
                                              [this](const ReportMessage& m) { Report(m); });
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    planPath_ = Narrow(temp) + "orvane-plan" +
                io::NewTemporaryName();
    platform::ChildProcessOptions o;
    o.application = Wide(engine);
    // In order: program name, report window handle as a decimal number, project path, an empty
    // argument, and the preview switch joined to the plan path.
    o.commandLine = Wide(QuoteArgument("orvengine.exe") + " " +
                         QuoteArgument(std::to_string(reinterpret_cast<uintptr_t>(reports_->handle()))) +
                         " " + QuoteArgument(project_.ProjectPath) + " " + QuoteArgument("") + " " +
                         QuoteArgument("/preview:" + planPath_));
    if (DWORD err = engine_.Start(o)) {
        Finish(kEndFailure, std::string(str::kProcessErrorText) + std::to_string(err));
        return true;
    }
    // An engine that ends without its end report is noticed too.
    watch_.Start(Handle(), kWatchTimer, 250);
    return true;
}

void TfrmPreview::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    lsvPlan.Focus();
}

void TfrmPreview::Report(const ReportMessage& m) {
    // Inside the engine's SendMessage: only note the end and let the engine go on.
    if (m.message == UM_PROJECTEND) {
        // PostMessageW returns before the message is handled, so the text is copied to the heap;
        // the kFinished case takes it over.
        auto* reason = new std::string(m.text);
        PostMessageW(Handle(), kFinished, static_cast<WPARAM>(m.wParam),
                     reinterpret_cast<LPARAM>(reason));
    }
}

void TfrmPreview::Finish(int code, const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    watch_.Stop();
    std::string text;
    // A successful end code is not enough: a plan that cannot be read or parsed takes the failure
    // branch too.
    if (code == kEndDone && io::ReadWholeFile(planPath_, text) == 0 && ReadPlan(text, plan_)) {
        // Only a complete run stores history.
        const std::string history = plan_.mode == 1 ? project_.HistoryDestination : "";
        std::string heading;
        for (auto [what, path] : {std::pair{str::kPreviewDestination, project_.Destination},
                                  std::pair{str::kPreviewHistoryDestination, history}}) {
            if (int32_t err = RootProblem(path)) {
                // Must precede PlanItemsOf below, which picks up number 0 only if such an item is
                // already in the plan.
                AddUnreachablePlace(plan_, std::string(what), path, err);
                heading += str::FormatAll(str::kPreviewUnreachable, {what, path}) + "  ";
            }
        }
        heading += str::Format1(str::kPreviewHeading, str::RunModeName(plan_.mode));
        if (project_.VerifyCopies) heading += str::kPreviewVerifyOn;
        if (project_.LastRetries > 0)
            heading += str::Format1(str::kPreviewLastRetries, std::to_string(project_.LastRetries));
        shownItems_ = addresses_.empty() ? std::vector<uint32_t>{}
                                         : PlanItemsOf(plan_, addresses_);
        lblHeading.SetText(heading);
        btnRunNow.Enable(true);
    } else {
        // The first text available wins: the reason given, the known text for the code, then the
        // bare number. So failure_ is not left empty, and ShowTotals can use it as its test for
        // failure.
        failure_ = !reason.empty() ? reason : std::string(str::EndCodeReason(code).value_or(""));
        if (failure_.empty()) failure_ = "end code " + std::to_string(code);
        lblHeading.SetText(str::Format1(str::kPreviewFailed, failure_));
    }
    if (!planPath_.empty()) io::RemoveFile(planPath_);
    itemAddresses_.clear();
    for (const PlanItem& p : plan_.items) {
        // Entries name their item by number, not position, so the table is indexed by number:
        // items 0, 1 and 3 give four slots, with slot 2 empty. For a repeated number the first
        // address that is not empty stays.
        if (p.number >= itemAddresses_.size()) itemAddresses_.resize(size_t(p.number) + 1);
        if (itemAddresses_[p.number].empty()) itemAddresses_[p.number] = p.address;
    }
    FillList();
    ShowTotals();
}

void TfrmPreview::SetFilter(PlanFilter filter) {
    filter_ = filter;
    cmbFilter.SetItemIndex(static_cast<int>(filter));
    FillList();
}

void TfrmPreview::SortBy(PlanColumn column) {
    ascending_ = column == column_ ? !ascending_ : true;
    column_ = column;
    FillList();
}

void TfrmPreview::FillList() {
    // Rows start again in plan order each time, so with the stable sort ties fall back to plan
    // order and not to the previous sort.
    rows_ = PlanRows(plan_, filter_, shownItems_);
    SortPlanRows(plan_, rows_, column_, ascending_);
    // The rows are read from rows_ when drawn: only the count goes to the list.
    lsvPlan.SetRowCount(rows_.size());
}

std::string TfrmPreview::CellText(size_t row, int column) const {
    // Also catches a negative list index, which becomes a huge size_t on its way here.
    if (row >= rows_.size()) return {};
    const PlanRow& r = rows_[row];
    if (r.problem) {
        // Without an error the item is here for its held removals, so it borrows that kind's name.
        // The size column carries the explanation.
        const PlanItem& p = plan_.items[r.index];
        switch (column) {
        case 0:
            return std::string(p.error ? str::kPreviewKindProblem
                                       : str::kPreviewKinds[static_cast<size_t>(PlanKind::HeldRemove)]);
        case 1: return RowFile(plan_, r);
        // The system's reason, or why the item's removals would be held.
        case 2: return p.error ? SystemErrorText(static_cast<unsigned long>(p.error)) : p.held;
        case 6: return p.address;
        default: return {};
        }
    }
    const PlanEntry& e = plan_.entries[r.index];
    switch (column) {
    case 0: return std::string(str::kPreviewKinds[static_cast<size_t>(e.kind)]);
    case 1: return RowFile(plan_, r);
    case 2: return e.kind == PlanKind::Registry ? std::string() : GroupThousands(e.size);
    case 3: return e.sourceTime ? FormatLocalTime(e.sourceTime) : std::string();
    case 4: return e.targetTime ? FormatLocalTime(e.targetTime) : std::string();
    case 5: return RowTarget(plan_, r);
    case 6: return e.item < itemAddresses_.size() ? itemAddresses_[e.item] : std::string();
    default: return {};
    }
}

// Leaves the line alone after a failure, where zeros would read as a plan with nothing to do.
// Otherwise it builds a reduced plan, so that TotalsOf counts only the chosen items.
void TfrmPreview::ShowTotals() {
    if (!failure_.empty()) return;
    // Of every row the window shows whatever the filter: the items chosen, all kinds.
    PreviewPlan shown;
    shown.items = plan_.items;
    for (const PlanRow& r : PlanRows(plan_, PlanFilter::All, shownItems_))
        if (!r.problem) shown.entries.push_back(plan_.entries[r.index]);
    const PlanTotals t = TotalsOf(shown);
    // Registry entries have no figure in the text but count here, so a plan of only those is not
    // called empty.
    lblTotals.SetText(t.copies + t.removals + t.history + t.registry == 0
                          ? std::string(str::kPreviewNothing)
                          : str::FormatAll(str::kPreviewTotals,
                                           {GroupThousands(t.copies), GroupThousands(t.copyBytes),
                                            GroupThousands(t.removals), GroupThousands(t.history)}));
}

void TfrmPreview::btnRunNowClick() {
    // Does nothing until the preview has succeeded, or without a callback. The run is handed over
    // first and the window destroyed after, if it still has a handle.
    if (!Succeeded() || !services_.runNow) return;
    services_.runNow(project_);
    // The plan is no longer what the disk holds: the run's result is the progress window's,
    // the log's and the tray's.
    if (Handle()) DestroyWindow(Handle());
}

void TfrmPreview::Arrange(int width, int height) {
    auto s = [&](int v) { return ui::ScaleForDpi(v, dpi_); };
    // The button row keeps its distance of 480 - 444 = 36 from the lower edge, and the list takes
    // the height left. At 96 dpi and 480 high, bottom is 444, the list is 444 - 38 - 60 = 346 high
    // and the totals stand at 414, as in FormCreate.
    const int bottom = height - s(kHeight - 444);
    lblHeading.Place({s(8), s(8), width - s(16), s(18)});
    lsvPlan.Place({s(8), s(60), width - s(16), bottom - s(38) - s(60)});
    lblTotals.Place({s(8), bottom - s(30), width - s(16), s(18)});
    btnRunNow.Place({s(8), bottom, s(150), s(26)});
    btnHelp.Place({width - s(8 + 86 + 6 + 86), bottom, s(86), s(26)});
    btnClose.Place({width - s(8 + 86), bottom, s(86), s(26)});
}

LRESULT TfrmPreview::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kFinished: {
        std::unique_ptr<std::string> reason(reinterpret_cast<std::string*>(lParam));
        // The engine has sent its last report: let it end before the plan is read.
        engine_.Wait(5000);
        Finish(static_cast<int>(wParam), *reason);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kWatchTimer && engine_.Started() && !engine_.Running()) {
            // Its end report may still be on its way.
            MSG m;
            // Only looks, without removing: a queued kFinished is dispatched later and carries the
            // real code, which a failure reported now would hide.
            if (PeekMessageW(&m, Handle(), kFinished, kFinished, PM_NOREMOVE)) return 0;
            const auto code = engine_.ExitCode();
            Finish(kEndFailure, str::Format1(str::kEngineGoneReason,
                                             std::to_string(code ? *code : 0)));
        }
        return 0;
    case WM_SIZE:
        // WM_SIZE can arrive while the window is being created, before there are controls to
        // place.
        if (lsvPlan.Handle()) Arrange(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO: {
        auto* m = reinterpret_cast<MINMAXINFO*>(lParam);
        m->ptMinTrackSize = {ui::ScaleForDpi(520, dpi_), ui::ScaleForDpi(300, dpi_)};
        return 0;
    }
    case WM_HELP: // F1 and the caption's help button
        if (services_.help)
            services_.help->ShowContext(
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle())),
                services_.helpFile,
                ui::HelpPageFor(Handle(), *reinterpret_cast<const HELPINFO*>(lParam),
                                kHelpContext));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCmbFilter:
            // No selection gives -1, which max turns into 0, the filter All.
            if (HIWORD(wParam) == CBN_SELCHANGE)
                SetFilter(static_cast<PlanFilter>(std::max(0, cmbFilter.ItemIndex())));
            return 0;
        case kBtnRunNow: btnRunNowClick(); return 0;
        case kBtnHelp:
            if (services_.help)
                services_.help->ShowContext(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle())),
                                            services_.helpFile, kHelpContext);
            return 0;
        case kBtnClose: DestroyWindow(Handle()); return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h->idFrom == kLsvPlan && h->code == LVN_GETDISPINFOW) {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
            if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
                cell_ = Wide(CellText(static_cast<size_t>(item.iItem), item.iSubItem));
                // One place of cchTextMax is kept for the null: a buffer of 260 takes 259
                // characters, and longer text is cut.
                const size_t n = std::min(cell_.size(), static_cast<size_t>(item.cchTextMax - 1));
                cell_.copy(item.pszText, n);
                item.pszText[n] = L'\0';
            }
            return 0;
        }
        if (h->idFrom == kLsvPlan && h->code == LVN_COLUMNCLICK) {
            const auto* l = reinterpret_cast<const NMLISTVIEW*>(lParam);
            static constexpr PlanColumn kColumns[] = {
                PlanColumn::Kind,       PlanColumn::File,   PlanColumn::Size, PlanColumn::SourceTime,
                PlanColumn::TargetTime, PlanColumn::Target, PlanColumn::Item};
            if (l->iSubItem >= 0 && l->iSubItem < 7) SortBy(kColumns[l->iSubItem]);
        }
        break;
    }
    }
    return Default(msg, wParam, lParam);
}

} // namespace orv
