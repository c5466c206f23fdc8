/*
 * Shows one dialog with two faces: a checklist of projects to run, and a panel for a day, a time
 * and weekdays. Both panels are built together over the same area, and TimeSetting decides which
 * of them OnShow reveals, and with it the caption, height, first focus, help topic and field
 * checks. FormCreate resets TimeSetting to false at the end of OnInit, so a caller wanting the
 * time panel sets it after creation and before showing, and fills the fields through PresetTime.
 * Results are read back with ReadTime or, as SelectAndRunProjects does, from the checked rows.
 * Rows are matched to projects by index throughout.
 */
#include "editor/select_project_win.h"

#include "common/last_error_win.h"
#include "common/user_datetime_win.h"
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/field_check.h"
#include "ui/layout_win.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace orv::editor {

namespace {

// Numbering starts at 101 to stay clear of IDOK and IDCANCEL, which the tables below use for the
// closing buttons.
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
// An outer height, caption and frame included, since OnShow passes it to SetWindowPos; the two
// values above are client sizes.
constexpr int kTimeSetWindowHeight = 228;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
// WS_EX_CONTROLPARENT lets Tab and the arrow keys reach controls nested in the panels. The
// caption's question mark from WS_EX_CONTEXTHELP appears because the style has no minimize or
// maximize box.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;

const char* C(std::string_view text) {
    return text.data(); // the table's texts are literals, so they end with a zero
}

} // namespace

// ---- the panels ----

bool SelectPanel::Make(HWND form, const ui::Rect96& r) {
    // Created without WS_VISIBLE, so neither panel appears until OnShow picks one.
    // WS_EX_CONTROLPARENT is needed here too, or keyboard navigation would stop at the panel
    // instead of entering it.
    return Create(ui::WindowClass{L"OrvSelectProjectPanel"}, L"", WS_CHILD | WS_CLIPSIBLINGS,
                  WS_EX_CONTROLPARENT, {r.left, r.top, r.width, r.height}, form);
}

// Controls notify their direct parent, which is the panel, while the handlers belong to the form.
// Both messages are passed up, and the form's answer is returned because some notifications act on
// the result.
LRESULT SelectPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND || msg == WM_NOTIFY)
        return SendMessageW(GetParent(Handle()), msg, wParam, lParam);
    return Default(msg, wParam, lParam);
}

// ---- the form ----

TfrmSelectProject::TfrmSelectProject(const TQProjectSections& projects, platform::Help* help,
                                     std::string helpFile, ui::Prompter* prompter)
    : ui::Dialog({L"TfrmSelectProject", kClientWidth, kSelectClientHeight, kHelpExecute, kStyle,
                  kExStyle}),
      projects_(projects) {
    SetHelp(help, std::move(helpFile));
    SetPrompter(prompter);
}

TfrmSelectProject::~TfrmSelectProject() {
    // Done here, while the controls and this class's overrides still exist; by the time the base
    // destructor runs, both are gone.
    Destroy();
}

bool TfrmSelectProject::CreateForm(HWND owner) {
    return Build(owner);
}

void TfrmSelectProject::OnInit() {
    SetCaption(std::string(str::kSelectCaption));
    // Both panels get the full project-choice area. The time panel's lowest control ends at 148 +
    // 25 = 173, so the shorter window OnShow gives it cuts off nothing but blank space.
    const ui::Rect96 whole = ui::ScaleRect({0, 0, kClientWidth, kSelectClientHeight}, Dpi());
    if (!pnlSelect.Make(Handle(), whole) || !pnlTimeSet.Make(Handle(), whole))
        ThrowLastError();

    using Row = ui::LayoutRow<TfrmSelectProject>;
    using K = ui::ControlKind;
    using F = TfrmSelectProject;
    // Positions are 96-DPI pixels relative to the panel. Each panel has its own OK and Cancel
    // buttons with the shared IDs IDOK and IDCANCEL, so these need no entry in the command table.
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
    Lay<F>(std::span<const Row>(select), pnlSelect.Handle());
    Lay<F>(std::span<const Row>(timeSet), pnlTimeSet.Handle());
    // The third value is the tag handed to WeekDaySelect: 0 checks the weekdays, 1 clears them.
    static const std::array<ui::CommandRow<F>, 5> commands{{
        {kIdAll, &F::btnAllClick},
        {kIdHelpExecute, &F::btnHelpExecuteClick},
        {kIdSelectAll, &F::WeekDaySelect, 0},
        {kIdSelectRelease, &F::WeekDaySelect, 1},
        {kIdHelp, &F::btnHelpClick},
    }};
    Commands<F>(commands);
    AddTimeChecks();
    FormCreate();
}

// Each check returns an empty string when there is nothing to report. All three do so at once
// while TimeSetting is false, so the hidden time fields cannot hold up the project choice.
void TfrmSelectProject::AddTimeChecks() {
    // A day beyond the month's days, a time that no weekday lets fire, a day that fires only
    // when it falls on a chosen weekday (or in the months that have it).
    Check({&speDay, [this] {
               // Judges the typed text rather than Value(), with the same bounds that FormCreate
               // gives the spin box.
               return TimeSetting ? ui::NumberProblem(ui::FieldName(str::kTimeDayLabel),
                                                      speDay.Text(), 0, 31)
                                  : std::string();
           }});
    Check({&clbWeekDay, [this] {
               if (!TimeSetting) return std::string();
               for (int i = 0; i < 7; ++i)
                   if (clbWeekDay.Checked(i)) return std::string();
               return std::string(str::kTimeNoWeekDayText);
           }});
    Check({&speDay,
           [this] {
               if (!TimeSetting) return std::string();
               const int day = speDay.Value();
               int weekDays = 0;
               for (int i = 0; i < 7; ++i)
                   weekDays += clbWeekDay.Checked(i) ? 1 : 0;
               // Day 0 passes with any weekdays. With all seven checked, day 15 passes but day 31
               // is reported, since some months lack it; day 15 with just one weekday checked is
               // reported as well.
               if (day <= 0 || (weekDays == 7 && day < 29)) return std::string();
               const std::string d = std::to_string(day);
               return str::FormatAll(str::kTimeDayAndWeekDayText, {d, d});
           },
           true});
}

void TfrmSelectProject::FormCreate() {
    TimeSetting = false;
    // Row i must stay projects_[i]: ShowLastGoodRuns writes by index, and SelectAndRunProjects
    // turns checked indices back into projects.
    clbProjectList.AcceptDnD = false;
    for (const TQProjectSection& p : projects_)
        clbProjectList.Add(p.Name, p.Active);
    // Comes after the rows are added, because it sets text on existing rows.
    ShowLastGoodRuns();
    speDay.SetRange(0, 31);
    speDay.SetValue(0);
    // The order of these names fixes what each index of TimeValues::WeekDays means.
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
    // With just the text flag set, the existing first column gets a heading and keeps its other
    // properties.
    column.mask = LVCF_TEXT;
    column.pszText = caption.data();
    SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    RECT client{};
    GetClientRect(list, &client);
    const int dateWidth = ui::ScaleForDpi(112, Dpi());
    // Room for a vertical scroll bar is set aside so that its appearance does not force a
    // horizontal one. For example, at 96 DPI a client width of 260 and a 17-pixel bar leave 260 -
    // 112 - 17 = 131 for the name; the floor of 1 covers a very narrow list.
    const int nameWidth =
        std::max(1, int(client.right - client.left) - dateWidth - GetSystemMetrics(SM_CXVSCROLL));
    clbProjectList.SetColumnWidth(0, nameWidth);
    clbProjectList.AddColumn(std::string(str::kSelectLastGoodColumn), dateWidth);
    for (size_t i = 0; i < projects_.size(); ++i) {
        // A zero date stands for no good run yet and shows a text instead of a date.
        const DateTime good = projects_[i].LastGoodRunDate;
        clbProjectList.SetItemText(static_cast<int>(i), 1,
                                   good != 0 ? UserDateTimeText(good)
                                             : std::string(str::kSelectNoGoodRun));
    }
}

// Applies TimeSetting to the window, so a change made after this has run does not switch the
// panels. The width is kept as created; the height is replaced for the time panel alone.
void TfrmSelectProject::OnShow() {
    RECT r{};
    GetWindowRect(Handle(), &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    if (TimeSetting) {
        height = ui::ScaleForDpi(kTimeSetWindowHeight, Dpi());
        SetCaption(std::string(str::kSelectTimeCaption));
    } else {
        SetCaption(std::string(str::kSelectCaption));
    }
    ShowWindow(pnlSelect.Handle(), TimeSetting ? SW_HIDE : SW_SHOW);
    ShowWindow(pnlTimeSet.Handle(), TimeSetting ? SW_SHOW : SW_HIDE);
    SetWindowPos(Handle(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND TfrmSelectProject::InitialFocus() const {
    return TimeSetting ? speDay.Handle() : clbProjectList.Handle();
}

unsigned TfrmSelectProject::WindowHelpContext() const {
    return TimeSetting ? kHelpTimeSet : kHelpExecute;
}

bool TfrmSelectProject::OpenModal(HWND owner) {
    if (!ui::Dialog::OpenModal(owner)) return false;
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

// Needs the controls, so call it after CreateForm; FormCreate has by then set the day to 0, which
// this overwrites.
void TfrmSelectProject::PresetTime(const TimeValues& v) {
    speDay.SetValue(v.Day);
    dtpTime.SetHourMinute(v.Hour, v.Minute);
    for (int i = 0; i < 7; ++i)
        clbWeekDay.SetChecked(i, v.WeekDays[static_cast<size_t>(i)]);
}

// The counterpart of PresetTime, using the same weekday indices. The picker's date and seconds are
// dropped.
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

// Checks every row before closing, so a caller that reads the checked rows needs no special case
// for kResultAll.
void TfrmSelectProject::btnAllClick() {
    clbProjectList.CheckAll(true);
    EndModal(kResultAll);
}

void TfrmSelectProject::WeekDaySelect(int tag) {
    if (tag == 0 || tag == 1) clbWeekDay.CheckAll(tag == 0);
}

void TfrmSelectProject::btnHelpExecuteClick() {
    ShowHelp(kHelpExecute);
}

void TfrmSelectProject::btnHelpClick() {
    ShowHelp(kHelpTimeSet);
}

// Leaves TimeSetting false, so the dialog opens as the project choice. The checks are read after
// the modal run has ended, while the dialog object is still alive.
int SelectAndRunProjects(const TQProjectSections& projects, ui::ModalRunner& runner, HWND owner,
                         platform::Help* help, const std::string& helpFile,
                         const std::function<void(const TQProjectSection&)>& start) {
    TfrmSelectProject dialog(projects, help, helpFile);
    const int result = runner.Run(dialog, owner);
    // Every other result, kResultAll included, goes on to start the checked projects. With none
    // checked nothing starts, yet the result is still returned, so it does not tell the caller
    // that something ran.
    if (result == IDCANCEL) return result;
    for (int i : dialog.CheckedProjects())
        if (static_cast<size_t>(i) < projects.size()) start(projects[static_cast<size_t>(i)]);
    return result;
}

} // namespace orv::editor
