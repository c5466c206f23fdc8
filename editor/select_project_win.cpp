#include "editor/select_project_win.h"

#include "common/user_datetime.h"
#include "common/win_text.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include <algorithm>
#include <cstdint>

namespace orv::editor {

namespace {

enum ControlId : int {
    kIdAll = 101,
    kIdHelpExecute,
    kIdSelectAll,
    kIdSelectRelease,
    kIdHelp,
    kIdProjectList,
    kIdDay,
    kIdTime,
    kIdWeekDay,
};

// The form's client area in 96-DPI pixels: the width of both panels, the height of the
// project choice; the time panel sets the window's height instead.
constexpr int kClientWidth = 376;
constexpr int kSelectClientHeight = 232;
constexpr int kTimeSetWindowHeight = 228;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;

unsigned long OwnerId(HWND hwnd) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd));
}

const char* C(std::string_view text) {
    return text.data(); // the table's texts are literals, so they end with a zero
}

} // namespace

// ---- the panels ----

bool SelectPanel::Make(HWND form, const ui::Rect96& r) {
    return Create(ui::WindowClass{L"OrvSelectProjectPanel"}, L"", WS_CHILD | WS_CLIPSIBLINGS,
                  WS_EX_CONTROLPARENT, {r.left, r.top, r.width, r.height}, form);
}

LRESULT SelectPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND || msg == WM_NOTIFY)
        return SendMessageW(GetParent(Handle()), msg, wParam, lParam);
    return Default(msg, wParam, lParam);
}

// ---- the form ----

TfrmSelectProject::TfrmSelectProject(const TQProjectSections& projects, platform::Help* help,
                                     std::string helpFile)
    : projects_(projects), help_(help), helpFile_(std::move(helpFile)) {}

TfrmSelectProject::~TfrmSelectProject() {
    Destroy();
}

bool TfrmSelectProject::CreateForm(HWND owner) {
    if (Handle()) return true;
    ui::InitCommonControlClasses();
    dpi_ = ui::DpiOf(owner ? owner : GetDesktopWindow());
    SIZE outer =
        ui::OuterSizeFor(ui::ScaleForDpi(kClientWidth, dpi_),
                         ui::ScaleForDpi(kSelectClientHeight, dpi_), kStyle, kExStyle, dpi_);
    if (!Create(ui::WindowClass{L"TfrmSelectProject"}, Wide(str::kSelectCaption), kStyle, kExStyle,
                {0, 0, outer.cx, outer.cy}, owner))
        return false;
    font_ = ui::CreateFormFont(dpi_);
    tips_.Create(Handle());

    const ui::Rect96 whole = ui::ScaleRect({0, 0, kClientWidth, kSelectClientHeight}, dpi_);
    if (!pnlSelect.Make(Handle(), whole) || !pnlTimeSet.Make(Handle(), whole)) return false;

    using Row = ui::LayoutRow<TfrmSelectProject>;
    using K = ui::ControlKind;
    using F = TfrmSelectProject;
    const std::array<Row, 6> select{{
        {K::Label, &F::lblSelect, {8, 8, 240, 16}, C(str::kSelectListLabel)},
        {K::CheckListBox,
         &F::clbProjectList,
         {8, 26, 264, 198},
         "",
         C(str::kSelectListHint),
         211,
         kIdProjectList},
        {K::DefaultButton,
         &F::btnOk,
         {280, 26, 88, 25},
         C(str::kSelectOkButton),
         C(str::kSelectOkHint),
         0,
         IDOK},
        {K::Button,
         &F::btnAll,
         {280, 57, 88, 25},
         C(str::kSelectAll),
         C(str::kSelectAllHint),
         0,
         kIdAll},
        {K::Button, &F::btnCancel, {280, 88, 88, 25}, C(str::kSelectCancelButton), "", 0, IDCANCEL},
        {K::Button,
         &F::btnHelpExecute,
         {280, 199, 88, 25},
         C(str::kSelectHelpButton),
         "",
         0,
         kIdHelpExecute},
    }};
    const std::array<Row, 14> timeSet{{
        {K::Label, &F::lblTimeSet, {8, 8, 200, 16}, C(str::kTimeSetHeading)},
        {K::Label, &F::lblDay, {16, 34, 68, 16}, C(str::kTimeDayLabel)},
        {K::SpinEdit, &F::speDay, {88, 31, 52, 22}, "0", C(str::kTimeDayHint), 201, kIdDay},
        {K::Label, &F::lblDayNote, {146, 34, 124, 16}, C(str::kTimeDayNote)},
        {K::Label, &F::lblTime, {16, 62, 68, 16}, C(str::kTimeTimeLabel)},
        {K::TimePicker, &F::dtpTime, {88, 59, 96, 22}, "", C(str::kTimeTimeHint), 202, kIdTime},
        {K::Label, &F::lblTimeNote, {190, 62, 84, 16}, C(str::kTimeTimeNote)},
        {K::Label, &F::lblWeekDay, {16, 90, 68, 16}, C(str::kTimeWeekDayLabel)},
        {K::CheckListBoxColumns,
         &F::clbWeekDay,
         {88, 88, 184, 80},
         "",
         C(str::kTimeWeekDayHint),
         203,
         kIdWeekDay},
        {K::Button,
         &F::btnSelectAll,
         {280, 88, 88, 25},
         C(str::kWeekDaySelectAll),
         C(str::kWeekDaySelectAllHint),
         204,
         kIdSelectAll},
        {K::Button,
         &F::btnSelectRelease,
         {280, 117, 88, 25},
         C(str::kWeekDayRelease),
         C(str::kWeekDayReleaseHint),
         205,
         kIdSelectRelease},
        {K::DefaultButton, &F::btnTimeOk, {280, 8, 88, 25}, C(str::kSelectOkButton), "", 0, IDOK},
        {K::Button,
         &F::btnTimeCancel,
         {280, 37, 88, 25},
         C(str::kSelectCancelButton),
         "",
         0,
         IDCANCEL},
        {K::Button, &F::btnHelp, {280, 148, 88, 25}, C(str::kSelectHelpButton), "", 0, kIdHelp},
    }};
    ui::CreateFromLayout<F>(*this, pnlSelect.Handle(), select, dpi_, font_.Get(), &tips_);
    ui::CreateFromLayout<F>(*this, pnlTimeSet.Handle(), timeSet, dpi_, font_.Get(), &tips_);
    // Labels whose access key leads to the control made after them.
    for (ui::Label* l : {&lblSelect, &lblDay, &lblTime, &lblWeekDay}) {
        LONG_PTR style = GetWindowLongPtrW(l->Handle(), GWL_STYLE);
        SetWindowLongPtrW(l->Handle(), GWL_STYLE, style & ~static_cast<LONG_PTR>(SS_NOPREFIX));
    }
    FormCreate();
    return true;
}

void TfrmSelectProject::FormCreate() {
    TimeSetting = false;
    clbProjectList.AcceptDnD = false;
    for (const TQProjectSection& p : projects_)
        clbProjectList.Add(p.Name, p.Active);
    ShowLastGoodRuns();
    speDay.SetRange(0, 31);
    speDay.SetValue(0);
    for (std::string_view day : str::kWeekDayNames)
        clbWeekDay.Add(std::string(day));
}

void TfrmSelectProject::ShowLastGoodRuns() {
    // A second column, headed, with the date and time of each project's last good run: how
    // the backups are doing, seen before choosing what to run.
    HWND list = clbProjectList.Handle();
    SetWindowLongPtrW(list, GWL_STYLE,
                      GetWindowLongPtrW(list, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_NOCOLUMNHEADER));
    std::wstring caption = Wide(str::kSelectProjectColumn);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = caption.data();
    SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    RECT client{};
    GetClientRect(list, &client);
    const int dateWidth = ui::ScaleForDpi(112, dpi_);
    const int nameWidth =
        std::max(1, int(client.right - client.left) - dateWidth - GetSystemMetrics(SM_CXVSCROLL));
    clbProjectList.SetColumnWidth(0, nameWidth);
    clbProjectList.AddColumn(std::string(str::kSelectLastGoodColumn), dateWidth);
    for (size_t i = 0; i < projects_.size(); ++i) {
        const DateTime good = projects_[i].LastGoodRunDate;
        clbProjectList.SetItemText(static_cast<int>(i), 1,
                                   good != 0 ? UserDateTimeText(good)
                                             : std::string(str::kSelectNoGoodRun));
    }
}

void TfrmSelectProject::FormShow() {
    RECT r{};
    GetWindowRect(Handle(), &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    if (TimeSetting) {
        height = ui::ScaleForDpi(kTimeSetWindowHeight, dpi_);
        SetCaption(std::string(str::kSelectTimeCaption));
    } else {
        SetCaption(std::string(str::kSelectCaption));
    }
    ShowWindow(pnlSelect.Handle(), TimeSetting ? SW_HIDE : SW_SHOW);
    ShowWindow(pnlTimeSet.Handle(), TimeSetting ? SW_SHOW : SW_HIDE);
    // Centred on the screen.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(Handle(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(TimeSetting ? speDay.Handle() : clbProjectList.Handle());
}

void TfrmSelectProject::SetCaption(const std::string& caption) {
    SetWindowTextW(Handle(), Wide(caption).c_str());
}

bool TfrmSelectProject::OpenModal(HWND owner) {
    if (!CreateForm(owner)) return false;
    FormShow();
    ShowWindow(Handle(), SW_SHOW);
    // Wine's list view measures its columns again at its first paint, which undoes the two
    // columns of the weekday list: paint now, then fit them again (through a change of size,
    // so that the scroll bar is worked out again too).
    UpdateWindow(Handle());
    RECT b = clbWeekDay.Bounds();
    const int w = b.right - b.left, h = b.bottom - b.top;
    clbWeekDay.Place({b.left, b.top, w, h - 1});
    clbWeekDay.Place({b.left, b.top, w, h});
    return true;
}

void TfrmSelectProject::PresetTime(const TimeValues& v) {
    speDay.SetValue(v.Day);
    dtpTime.SetHourMinute(v.Hour, v.Minute);
    for (int i = 0; i < 7; ++i)
        clbWeekDay.SetChecked(i, v.WeekDays[static_cast<size_t>(i)]);
}

TfrmSelectProject::TimeValues TfrmSelectProject::ReadTime() const {
    TimeValues v;
    v.Day = speDay.Value();
    SYSTEMTIME t = dtpTime.Time();
    v.Hour = t.wHour;
    v.Minute = t.wMinute;
    for (int i = 0; i < 7; ++i)
        v.WeekDays[static_cast<size_t>(i)] = clbWeekDay.Checked(i);
    return v;
}

void TfrmSelectProject::btnAllClick() {
    clbProjectList.CheckAll(true);
    EndModal(kResultAll);
}

void TfrmSelectProject::WeekDaySelect(int tag) {
    if (tag == 0 || tag == 1) clbWeekDay.CheckAll(tag == 0);
}

void TfrmSelectProject::ShowHelp(unsigned context) {
    if (help_) help_->ShowContext(OwnerId(Handle()), helpFile_, context);
}

void TfrmSelectProject::btnHelpExecuteClick() {
    ShowHelp(kHelpExecute);
}

void TfrmSelectProject::btnHelpClick() {
    ShowHelp(kHelpTimeSet);
}

LRESULT TfrmSelectProject::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            btnOkClick();
            return 0;
        case IDCANCEL:
            btnCancelClick();
            return 0;
        case kIdAll:
            btnAllClick();
            return 0;
        case kIdHelpExecute:
            btnHelpExecuteClick();
            return 0;
        case kIdSelectAll:
            WeekDaySelect(0);
            return 0;
        case kIdSelectRelease:
            WeekDaySelect(1);
            return 0;
        case kIdHelp:
            btnHelpClick();
            return 0;
        }
        break;
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_NEXTDLGCTL: { // what an access key of a label asks of a dialog
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_CLOSE: // the caption's close button
        EndModal(IDCANCEL);
        return 0;
    case WM_HELP: { // the caption's help button, then a click on a control
        auto* info = reinterpret_cast<HELPINFO*>(lParam);
        const ui::Control* controls[] = {&clbProjectList, &speDay,       &dtpTime,
                                         &clbWeekDay,     &btnSelectAll, &btnSelectRelease};
        for (const ui::Control* c : controls)
            if (info && c->HelpContext() > 0 &&
                (info->hItemHandle == c->Handle() ||
                 (c == &speDay && info->hItemHandle == speDay.UpDown()))) {
                ShowHelp(static_cast<unsigned>(c->HelpContext()));
                return TRUE;
            }
        return TRUE;
    }
    }
    return Default(msg, wParam, lParam);
}

int SelectAndRunProjects(const TQProjectSections& projects, ui::ModalRunner& runner, HWND owner,
                         platform::Help* help, const std::string& helpFile,
                         const std::function<void(const TQProjectSection&)>& start) {
    TfrmSelectProject dialog(projects, help, helpFile);
    const int result = runner.Run(dialog, owner);
    if (result == IDCANCEL) return result;
    for (int i : dialog.CheckedProjects())
        if (static_cast<size_t>(i) < projects.size()) start(projects[static_cast<size_t>(i)]);
    return result;
}

} // namespace orv::editor
