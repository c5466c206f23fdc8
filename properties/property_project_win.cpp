// The properties dialog in project mode: the pages 全般, 実行のタイミング and 高度な設定 of
// one project's [Project] and [ExecuteOption] values.
#include "properties/property_form_win.h"

#include "common/paths.h"
#include "common/win_text_win.h"
#include "editor/select_project_win.h"
#include "properties/property_form_ids_win.h"
#include "strings/orvane_string.h"
#include "ui/binding_win.h"

#include <commctrl.h>

#include <cmath>

namespace orv {

using namespace propwin;

namespace {

// clang-format off
const std::vector<LRow> kGeneralRows{
    {K::GroupBox, &F::grpProjectGeneral, {12, 32, 364, 232}, C(str::kPropGrpProjectGeneral)},
    {K::Label, &F::lblProjectName, {24, 52, 200, 14}, C(str::kPropLblProjectName)},
    {K::Edit, &F::edtProjectName, {24, 68, 340, 21}, "", C(str::kPropHintProjectName), 10,
     kEdtProjectName},
    {K::Label, &F::lblDestination, {24, 96, 180, 14}, C(str::kPropLblDestination)},
    {K::RightLabel, &F::lblDestinationType, {204, 96, 160, 14}},
    {K::Edit, &F::edtDestination, {24, 112, 340, 21}, "", C(str::kPropHintDestination), 11,
     kEdtDestination},
    {K::Label, &F::lblHistoryDestination, {24, 140, 180, 14},
     C(str::kPropLblHistoryDestination)},
    {K::RightLabel, &F::lblHistoryDestinationType, {204, 140, 160, 14}},
    {K::Edit, &F::edtHistoryDestination, {24, 156, 340, 21}, "",
     C(str::kPropHintHistoryDestination), 12, kEdtHistoryDestination},
    {K::Label, &F::lblPerfectInterval, {24, 192, 140, 14}, C(str::kPropLblPerfectInterval)},
    {K::SpinEdit, &F::spePerfectInterval, {170, 188, 80, 21}, "",
     C(str::kPropHintPerfectInterval), 13, kSpePerfectInterval},
    {K::Label, &F::lblMaxHistory, {24, 218, 140, 14}, C(str::kPropLblMaxHistory)},
    {K::SpinEdit, &F::speMaxHistory, {170, 214, 80, 21}, "", C(str::kPropHintMaxHistory), 14,
     kSpeMaxHistory},
    {K::CheckBox, &F::chkCompressProject, {24, 240, 340, 18}, C(str::kPropChkCompressProject),
     C(str::kPropHintCompressProject), 15, kChkCompressProject},
    {K::GroupBox, &F::grpConfirm, {12, 270, 364, 86}, C(str::kPropGrpConfirm)},
    {K::CheckBox, &F::chkConfirmFileCheck, {24, 290, 344, 18}, C(str::kPropChkConfirmFileCheck),
     C(str::kPropHintConfirmFileCheck), 16, kChkConfirmFileCheck},
    {K::CheckBox, &F::chkConfirmMirroring, {24, 318, 344, 18}, C(str::kPropChkConfirmMirroring),
     C(str::kPropHintConfirmMirroring), 17, kChkConfirmMirroring},
};
// The third member of a row is left, top, width and height. The last group box ends at 356 on each
// of the three pages (here 126 + 230), so a control added below it needs the boxes moved as well.
const std::vector<LRow> kTriggerRows{
    {K::GroupBox, &F::grpBasicTrigger, {12, 32, 364, 88}, C(str::kPropGrpBasicTrigger)},
    {K::CheckBox, &F::chkActive, {24, 50, 300, 18}, C(str::kPropChkActive),
     C(str::kPropHintActive), 18, kChkActive},
    {K::CheckBox, &F::chkExecuteOnStarting, {24, 72, 300, 18},
     C(str::kPropChkExecuteOnStarting), C(str::kPropHintExecuteOnStarting), 19,
     kChkExecuteOnStarting},
    {K::CheckBox, &F::chkCatchUp, {24, 94, 344, 18}, C(str::kPropChkCatchUp),
     C(str::kPropHintCatchUp), 35, kChkCatchUp},
    {K::GroupBox, &F::grpAutoTrigger, {12, 126, 364, 230}, C(str::kPropGrpAutoTrigger)},
    {K::CheckBox, &F::chkInterval, {24, 146, 110, 18}, C(str::kPropChkInterval),
     C(str::kPropHintInterval), 20, kChkInterval},
    {K::SpinEdit, &F::speInterval, {140, 144, 70, 21}, "", C(str::kPropHintSpeInterval), 21,
     kSpeInterval},
    {K::TrailingLabel, &F::lblInterval, {216, 148, 150, 14}, C(str::kPropLblInterval)},
    {K::CheckBox, &F::chkSetTime, {24, 174, 110, 18}, C(str::kPropChkSetTime),
     C(str::kPropHintSetTime), 22, kChkSetTime},
    {K::ListView, &F::lsvTimeSetting, {24, 196, 254, 102}, "", C(str::kPropHintTimeSetting), 23,
     kLsvTimeSetting},
    {K::Button, &F::btnAdd, {288, 196, 78, 25}, C(str::kPropBtnAdd), C(str::kPropHintAdd), 24,
     kBtnAdd},
    {K::Button, &F::btnChange, {288, 224, 78, 25}, C(str::kPropBtnChange), C(str::kPropHintChange),
     25, kBtnChange},
    {K::Button, &F::btnDelete, {288, 252, 78, 25}, C(str::kPropBtnDelete), C(str::kPropHintDelete),
     26, kBtnDelete},
    {K::CheckBox, &F::chkOnIdle, {24, 306, 200, 18}, C(str::kPropChkOnIdle),
     C(str::kPropHintOnIdle), 27, kChkOnIdle},
    {K::SpinEdit, &F::speIdle, {44, 328, 60, 21}, "", "", 28, kSpeIdle},
    {K::TrailingLabel, &F::lblIdle, {110, 332, 256, 14}, C(str::kPropLblIdle)},
};
// The last box starts at 278, 6 below the end of the first one (32 + 240 = 272). Another line in
// the upper box means shifting the project information down or shrinking it.
const std::vector<LRow> kHighRows{
    {K::GroupBox, &F::grpDestinationCheck, {12, 32, 364, 240},
     C(str::kPropGrpDestinationCheck)},
    {K::CheckBox, &F::chkCheckDestinationSerial, {24, 52, 344, 18},
     C(str::kPropChkCheckDestinationSerial), C(str::kPropHintCheckDestinationSerial), 29,
     kChkCheckDestinationSerial},
    {K::Label, &F::lblDestinationSerial, {24, 78, 300, 14}, C(str::kPropLblDestinationSerial)},
    {K::Edit, &F::edtDestinationSerial, {24, 94, 340, 21}, "",
     C(str::kPropHintDestinationSerial), 30, kEdtDestinationSerial},
    {K::Label, &F::lblHistoryDestinationSerial, {24, 122, 300, 14},
     C(str::kPropLblHistoryDestinationSerial)},
    {K::Edit, &F::edtHistoryDestinationSerial, {24, 138, 340, 21}, "",
     C(str::kPropHintHistoryDestinationSerial), 31, kEdtHistoryDestinationSerial},
    {K::Label, &F::lblErrorRange, {24, 170, 170, 14}, C(str::kPropLblErrorRange)},
    {K::SpinEdit, &F::speErrorRange, {200, 166, 80, 21}, "", C(str::kPropHintErrorRange), 32,
     kSpeErrorRange},
    {K::Label, &F::lblErrorRangeUnit, {286, 170, 40, 14}, C(str::kPropLblSeconds)},
    {K::CheckBox, &F::chkVerifyCopies, {24, 194, 344, 18}, C(str::kPropChkVerifyCopies),
     C(str::kPropHintVerifyCopies), 33, kChkVerifyCopies},
    {K::Label, &F::lblRemovalGuard, {24, 222, 170, 14}, C(str::kPropLblRemovalGuard)},
    {K::SpinEdit, &F::speRemovalGuard, {200, 218, 80, 21}, "", C(str::kPropHintRemovalGuard),
     34, kSpeRemovalGuard},
    {K::Label, &F::lblRemovalGuardUnit, {286, 222, 40, 14}, C(str::kPropLblPercent)},
    {K::Label, &F::lblWarnAfterDays, {24, 250, 170, 14}, C(str::kPropLblWarnAfterDays)},
    {K::SpinEdit, &F::speWarnAfterDays, {200, 246, 80, 21}, "", C(str::kPropHintWarnAfterDays),
     36, kSpeWarnAfterDays},
    {K::Label, &F::lblWarnAfterDaysUnit, {286, 250, 40, 14}, C(str::kPropLblWarnAfterDaysUnit)},
    {K::GroupBox, &F::grpProjectInfo, {12, 278, 364, 78}, C(str::kPropGrpProjectInfo)},
    {K::Memo, &F::memInfo, {24, 296, 340, 50}, "", "", 0, kMemInfo},
};// clang-format on

using PB = ui::Binding<F, TQProjectSection>;
using EB = ui::Binding<F, TQExecuteSection>;
using ui::TextRule;

// These pairs are used three times: BuildProject registers their checks, FormShowProject loads
// through them and OkProject stores through them. WarnAfterDays is left out on purpose, because
// the number shown may be a default that must not be written back. The history destination has no
// Required rule, unlike the name and the destination.
const std::vector<PB> kProjectBindings{
    {&F::edtProjectName, &TQProjectSection::Name, TextRule::Required, str::kPropLblProjectName},
    {&F::chkActive, &TQProjectSection::Active}, // the project list's flag, not the file's
    {&F::edtDestination, &TQProjectSection::Destination, TextRule::Required,
     str::kPropLblDestination},
    {&F::edtHistoryDestination, &TQProjectSection::HistoryDestination},
    {&F::chkCompressProject, &TQProjectSection::Compression},
    {&F::chkConfirmFileCheck, &TQProjectSection::ConfirmFileCheck},
    {&F::chkConfirmMirroring, &TQProjectSection::ConfirmDeleteFile},
    {&F::chkCheckDestinationSerial, &TQProjectSection::CheckDestinationSerial},
    {&F::edtDestinationSerial, &TQProjectSection::DestinationSerial},
    {&F::edtHistoryDestinationSerial, &TQProjectSection::HistoryDestinationSerial},
    {&F::speErrorRange, &TQProjectSection::ErrorRange, 0, 65535, str::kPropLblErrorRange},
    {&F::chkVerifyCopies, &TQProjectSection::VerifyCopies},
    {&F::speRemovalGuard, &TQProjectSection::RemovalGuard, 0, 100, str::kPropLblRemovalGuard},
};

// Times and Appointment have no entry here, since one is spread over list rows and the other over
// three check boxes. FormShowProject and OkProject convert them by hand. PerfectInterval is the
// one number here that may go below zero, down to -1.
const std::vector<EB> kExecuteBindings{
    {&F::spePerfectInterval, &TQExecuteSection::PerfectInterval, -1, 32767,
     str::kPropLblPerfectInterval},
    {&F::speMaxHistory, &TQExecuteSection::MaxHistory, 0, 65535, str::kPropLblMaxHistory},
    {&F::speInterval, &TQExecuteSection::Interval, 0, 65535, str::kPropChkInterval},
    {&F::speIdle, &TQExecuteSection::IdleTime, 0, 255, str::kPropChkOnIdle},
    {&F::chkExecuteOnStarting, &TQExecuteSection::ExecuteOnStarting},
    {&F::chkCatchUp, &TQExecuteSection::CatchUp},
};

// The third value is the tag handed to the handler. For the path and serial fields 0 is the
// destination and 1 the history destination, for the trigger boxes 0 to 2 pick the box, and for
// btnAddClick 0 adds and 1 changes. An id plus kEllipsis is the button belonging to that edit
// field.
const std::vector<Cmd> kProjectCommands{
    {kEdtDestination + kEllipsis, &F::edtDestinationButtonClick, 0},
    {kEdtHistoryDestination + kEllipsis, &F::edtDestinationButtonClick, 1},
    {kEdtDestinationSerial + kEllipsis, &F::edtSerialButtonClick, 0},
    {kEdtHistoryDestinationSerial + kEllipsis, &F::edtSerialButtonClick, 1},
    {kEdtDestination, &F::edtDestinationChange, 0, EN_CHANGE},
    {kEdtHistoryDestination, &F::edtDestinationChange, 1, EN_CHANGE},
    {kEdtDestination, &F::edtDestinationExit, 0, EN_KILLFOCUS},
    {kEdtHistoryDestination, &F::edtDestinationExit, 1, EN_KILLFOCUS},
    {kChkInterval, &F::chkTriggerClick, 0},
    {kChkSetTime, &F::chkTriggerClick, 1},
    {kChkOnIdle, &F::chkTriggerClick, 2},
    {kBtnAdd, &F::btnAddClick, 0},
    {kBtnChange, &F::btnAddClick, 1},
    {kBtnDelete, &F::btnDeleteClick},
};

} // namespace

// Sets up what does not depend on a particular project; FormShowProject fills in the values later.
// The pages come first because the list setup below works on the control's window handle.
void TfrmProperty::BuildProject() {
    MakePage(kPageProjectGeneral, kGeneralRows);
    MakePage(kPageProjectTrigger, kTriggerRows);
    MakePage(kPageProjectHigh, kHighRows);
    Commands<F>(kProjectCommands);
    CheckBindings<F>(kProjectBindings);
    CheckBindings<F>(kExecuteBindings);
    // Done by hand because this field has no binding. The same limits, 0 and 3650, stand again in
    // the check below, so change both together.
    speWarnAfterDays.SetRange(0, 3650);
    const std::string warnName = ui::FieldName(str::kPropLblWarnAfterDays);
    // The check looks at the typed text, not at the converted value. The name is captured by copy,
    // so the check does not depend on a local variable of this function.
    Check({&speWarnAfterDays, [this, warnName] {
               return ui::NumberProblem(warnName, speWarnAfterDays.Text(), 0, 3650);
           }});

    memInfo.SetReadOnly(true);
    // These are only starting widths, scaled for the screen's DPI. SetRow widens a column when its
    // text needs more room.
    lsvTimeSetting.AddColumn(std::string(str::kPropColDay), ui::ScaleForDpi(25, Dpi()));
    lsvTimeSetting.AddColumn(std::string(str::kPropColTime), ui::ScaleForDpi(60, Dpi()));
    lsvTimeSetting.AddColumn(std::string(str::kPropColWeekDay), ui::ScaleForDpi(150, Dpi()));
    // OkProject reads the rows from top to bottom, so the order that dragging leaves on screen is
    // the order saved in Times.
    lsvTimeSetting.AcceptDnD = true;
    lsvTimeSetting.DnDThreshold = 0;
    lsvTimeSetting.SetTimerInterval(150);
    lsvTimeSetting.SetPrompter(services_.prompter);
    lsvTimeSetting.SetErrorSink(services_.errors);
    // The styles are added to those the list already has. Single selection matters because Change
    // and Delete work on one index, and LVS_SHOWSELALWAYS keeps that row marked while the focus is
    // on a button.
    LONG style = GetWindowLongW(lsvTimeSetting.Handle(), GWL_STYLE);
    SetWindowLongW(lsvTimeSetting.Handle(), GWL_STYLE,
                   style | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS);
    // Dependent controls start disabled; checking a trigger box enables them.
    EnableAll({&speInterval, &lblInterval, &lsvTimeSetting, &btnAdd, &btnChange, &btnDelete,
               &speIdle, &lblIdle},
              false);
}

// The row must already exist, so new rows are inserted empty first. The text written here is also
// the data: Row reads it back when the entry is changed or saved.
void TfrmProperty::SetRow(int index, const props::ScheduleRow& row) {
    lsvTimeSetting.SetItemText(index, 0, row.day);
    lsvTimeSetting.SetItemText(index, 1, row.time);
    lsvTimeSetting.SetItemText(index, 2, row.weekDays);
    for (int column = 0; column < 3; ++column)
        lsvTimeSetting.WidenToText(column);
}

// While the dialog is open the schedule lives in these cells alone. Whatever props::RowOfTime
// writes must therefore be readable by props::TimeOfRow, or an entry changes just by being shown
// and saved.
props::ScheduleRow TfrmProperty::Row(int index) const {
    return {lsvTimeSetting.ItemText(index, 0), lsvTimeSetting.ItemText(index, 1),
            lsvTimeSetting.ItemText(index, 2)};
}

// Copies both records into the controls, then brings everything derived from them up to date:
// drive types, enabled states, information text, tabs and caption. The derived parts read the
// controls, so they have to follow the loading.
void TfrmProperty::FormShowProject() {
    ui::LoadAll(*this, ProjectRecord, kProjectBindings);
    edtDestinationChange(0);
    edtDestinationChange(1);

    // Clearing first keeps a repeated show from doubling the rows, and the update bracket spares a
    // repaint for every row.
    lsvTimeSetting.BeginUpdate();
    lsvTimeSetting.Clear();
    for (const TQTime& t : ExecuteRecord.Times) {
        int n = lsvTimeSetting.InsertItem(-1, "");
        SetRow(n, props::RowOfTime(t));
    }
    lsvTimeSetting.EndUpdate();

    ui::LoadAll(*this, ExecuteRecord, kExecuteBindings);
    // A project that never chose its limit shows its schedule's default and keeps following it
    // unless the user changes the number.
    speWarnAfterDays.SetValue(WarnAfterDays(ProjectRecord, ExecuteRecord));
    // Read back from the control, so that OkProject later compares two values that came from the
    // same place.
    warnAfterDaysShown_ = speWarnAfterDays.Value();
    // Appointment is a set of bits, so several triggers can be on at once. props::AppointmentOf
    // puts the bits together again on OK.
    chkSetTime.SetChecked((ExecuteRecord.Appointment & kAppointTime) != 0);
    chkInterval.SetChecked((ExecuteRecord.Appointment & kAppointInterval) != 0);
    chkOnIdle.SetChecked((ExecuteRecord.Appointment & kAppointIdle) != 0);
    // Runs the three click handlers directly, so that the dependent controls match the boxes just
    // set.
    for (int tag = 0; tag < 3; ++tag)
        chkTriggerClick(tag);

    // A multi-line edit control needs CR LF between lines. The break goes in front of each line
    // after the first, so the text does not end with an empty line.
    std::string info;
    for (const std::string& line : props::ProjectInfoLines(ProjectRecord))
        info += (info.empty() ? "" : "\r\n") + line;
    memInfo.SetText(info);

    // Tabs are added in the order of shownPages_, so a tab's position and its entry in that list
    // stay in step.
    shownPages_ = {kPageProjectGeneral, kPageProjectTrigger, kPageProjectHigh};
    for (int p : shownPages_)
        pgcProperty.AddTab(std::string(p == kPageProjectGeneral   ? str::kPropTabProjectGeneral
                                       : p == kPageProjectTrigger ? str::kPropTabProjectTrigger
                                                                  : str::kPropTabProjectHigh));
    ShowPage(kPageProjectGeneral);
    SetWindowTextW(Handle(),
                   Wide(props::Format(str::kPropProjectCaption, {ProjectRecord.Name})).c_str());
}

// Switches only the enabled state and clears nothing. Rows of a switched-off time list stay in
// place and OkProject still reads them, so a schedule survives being turned off for a while.
void TfrmProperty::chkTriggerClick(int tag) {
    switch (tag) {
    case 0:
        EnableAll({&speInterval, &lblInterval}, chkInterval.Checked());
        break;
    case 1:
        EnableAll({&lsvTimeSetting, &btnAdd, &btnChange, &btnDelete}, chkSetTime.Checked());
        break;
    default:
        EnableAll({&speIdle, &lblIdle}, chkOnIdle.Checked());
        break;
    }
}

// Runs on each change of the text as well as from FormShowProject. The path is cut to its root
// before Windows is asked: "D:\Backup" becomes "D:\", and a fixed disk gives 3, which picks the
// text from the table. A network root can answer slowly, hence the wait cursor.
void TfrmProperty::edtDestinationChange(int tag) {
    WaitCursor wait;
    const std::string root =
        props::DriveTypeRoot(tag == 1 ? edtHistoryDestination.Text() : edtDestination.Text());
    const std::string text = props::DriveTypeText(GetDriveTypeW(Wide(root).c_str()));
    (tag == 1 ? lblHistoryDestinationType : lblDestinationType).SetText(text);
}

// The ending is adjusted when the focus leaves and not in edtDestinationChange, where it would
// rewrite the text under the user's cursor.
void TfrmProperty::edtDestinationExit(int tag) {
    EllipsisEdit& field = tag == 1 ? edtHistoryDestination : edtDestination;
    field.SetText(AdjustTrailingDelimiter(field.Text(), true));
}

void TfrmProperty::edtDestinationButtonClick(int tag) {
    std::string folder = PickFolder(
        std::string(tag == 1 ? str::kPropPickHistoryDestination : str::kPropPickDestination));
    // An empty result means no folder was chosen, and the field keeps its text.
    if (folder.empty()) return;
    (tag == 1 ? edtHistoryDestination : edtDestination)
        .SetText(AdjustTrailingDelimiter(folder, true));
}

// Despite its name this fetches the volume label, not the serial number: the serial pointer is
// passed as null. If the volume can't be read the text stays empty and replaces what was in the
// field.
void TfrmProperty::edtSerialButtonClick(int tag) {
    WaitCursor wait;
    const std::string root =
        props::VolumeLabelRoot(tag == 1 ? edtHistoryDestination.Text() : edtDestination.Text());
    // Room for 256 characters and the closing null; the call is told the same size.
    wchar_t label[257] = {};
    std::string text;
    if (GetVolumeInformationW(Wide(root).c_str(), label, 257, nullptr, nullptr, nullptr, nullptr,
                              0))
        text = Narrow(label);
    (tag == 1 ? edtHistoryDestinationSerial : edtDestinationSerial).SetText(text);
}

// Serves both Add and Change. An index of -1 means a new row, and it is inserted only after the
// user accepts, so cancelling leaves the list as it was.
void TfrmProperty::btnAddClick(int tag) {
    TQTime time;
    int index = -1;
    if (tag == 1) {
        index = lsvTimeSetting.Selected();
        if (index < 0) return;
        // Change starts from the text of the selected row, since the list has no other copy of the
        // entry.
        time = props::TimeOfRow(Row(index));
    } else {
        // A new entry starts at the current time on all seven weekdays. The whole part of a
        // DateTime is the day and the fraction the time, so 45000.75 leaves 0.75, which is 18:00.
        const DateTime now = Now();
        time.Time = now - std::floor(now);
        for (int w = 1; w <= 7; ++w)
            time.WeekDay[static_cast<size_t>(w)] = true;
    }
    if (!EditTime(time)) return;
    lsvTimeSetting.InitDrag(); // the press that closed the panel starts no drag
    if (index < 0) index = lsvTimeSetting.InsertItem(-1, "");
    SetRow(index, props::RowOfTime(time));
}

// Returns true only if the user accepted. An editTime service, when set, takes the place of the
// panel; with neither that nor a runner the answer is false. On the panel path time is written
// only after IDOK, so the caller's value survives a cancel.
bool TfrmProperty::EditTime(TQTime& time) {
    if (services_.editTime) return services_.editTime(Handle(), time);
    if (!services_.runner) return false;
    editor::TfrmSelectProject panel({}, services_.help, services_.helpFile, services_.prompter);
    if (!panel.CreateForm(Handle())) return false;
    panel.TimeSetting = true; // after its creation, which starts on the project choice
    const CivilTime c = ToCivil(time.Time);
    editor::TfrmSelectProject::TimeValues v;
    v.Day = time.Day;
    v.Hour = c.hour;
    v.Minute = c.minute;
    // Weekdays count from 1 in TQTime but from 0 in the panel, so day 1 goes to WeekDays[0] and
    // day 7 to WeekDays[6]. The loop after the dialog shifts them back.
    for (int w = 1; w <= 7; ++w)
        v.WeekDays[static_cast<size_t>(w - 1)] = time.WeekDay[static_cast<size_t>(w)];
    panel.PresetTime(v);
    panel.dtpTime.SetHourMinute(c.hour, c.minute, c.second); // the seconds are kept too
    if (services_.runner->Run(panel, Handle()) != IDOK) return false;
    v = panel.ReadTime();
    // Hour and minute come from ReadTime, but the seconds are taken from the picker itself.
    const SYSTEMTIME picked = panel.dtpTime.Time();
    // The date fields keep their defaults, just as in props::ParseLongTime, so a time from the
    // panel and one read from a row are built alike.
    CivilTime t;
    t.hour = v.Hour;
    t.minute = v.Minute;
    t.second = picked.wSecond;
    time.Time = FromCivil(t);
    time.Day = static_cast<int8_t>(v.Day);
    for (int w = 1; w <= 7; ++w)
        time.WeekDay[static_cast<size_t>(w)] = v.WeekDays[static_cast<size_t>(w - 1)];
    return true;
}

// Keeps a row selected so that Delete can be pressed repeatedly. The row that moves up takes over
// the index; after deleting the last of three, min(2, 1) selects row 1. An emptied list gets no
// selection.
void TfrmProperty::btnDeleteClick() {
    const int index = lsvTimeSetting.Selected();
    if (index < 0) return;
    lsvTimeSetting.DeleteItem(index);
    const int count = lsvTimeSetting.Count();
    if (count > 0) lsvTimeSetting.SelectOnly(std::min(index, count - 1));
}

// Works on copies and replaces the records only at the end, so a path problem leaves them
// untouched and the dialog open. Starting from the old records also keeps the values that have no
// control here.
void TfrmProperty::OkProject() {
    TQProjectSection project = ProjectRecord;
    TQExecuteSection execute = ExecuteRecord;
    ui::StoreAll(*this, project, kProjectBindings);
    // Stamped on every accepted OK, whether or not a value changed.
    project.UpdateDate = Now();
    ui::StoreAll(*this, execute, kExecuteBindings);
    const int32_t warn = speWarnAfterDays.Value();
    // If the project still follows the default and the number is the one first shown, the stored
    // default marker stays. With 7 shown and 7 left, nothing is written and the limit keeps
    // following the schedule; changing it to 10 stores 10.
    if (ProjectRecord.WarnAfterDays != kWarnAfterDaysDefault || warn != warnAfterDaysShown_)
        project.WarnAfterDays = warn;
    // The copy still holds the old times, so they are dropped before the rows are read.
    execute.Times.clear();
    const int rows = lsvTimeSetting.Count();
    for (int n = 0; n < rows; ++n)
        execute.Times.push_back(props::TimeOfRow(Row(n)));
    // Has to follow the loop above, because the number of rows decides whether the time trigger
    // may stay on.
    execute.Appointment = props::AppointmentOf(chkInterval.Checked(), chkSetTime.Checked(),
                                               chkOnIdle.Checked(), execute.Times.size());
    // Checks the new values against the project's source items. An empty result counts as no
    // problem and skips the block.
    if (props::PathProblem problem = props::ProjectPathProblem(project, ProjectItems)) {
        ShowPathProblem(problem);
        return;
    }
    // Both records are replaced before the dialog ends, so they already hold the new values when
    // it reports IDOK.
    ProjectRecord = std::move(project);
    ExecuteRecord = std::move(execute);
    EndModal(IDOK);
}

} // namespace orv
