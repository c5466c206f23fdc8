// The properties dialog in program mode: the resident program's settings (全般, the project
// list, idle decision), with the project list and the Startup buttons acting at once.
#include "properties/property_form_win.h"

#include "common/compare.h"
#include "common/ini.h"
#include "common/last_error_win.h"
#include "common/win_text_win.h"
#include "editor/new_project.h"
#include "properties/property_form_ids_win.h"
#include "strings/orvane_string.h"
#include "ui/binding_win.h"

#include <commctrl.h>

#include <system_error>

namespace orv {

using namespace propwin;

namespace {

// clang-format off
const std::vector<LRow> kProgramRows{
    {K::GroupBox, &F::grpCommon, {12, 32, 364, 150}, C(str::kPropGrpCommon)},
    {K::CheckBox, &F::chkAutomatic, {24, 50, 340, 18}, C(str::kPropChkAutomatic),
     C(str::kPropHintAutomatic), 51, kChkAutomatic},
    {K::CheckBox, &F::chkNoConfirmSaving, {24, 70, 340, 18}, C(str::kPropChkNoConfirmSaving),
     C(str::kPropHintNoConfirmSaving), 52, kChkNoConfirmSaving},
    {K::CheckBox, &F::chkProgressVisible, {24, 90, 340, 18}, C(str::kPropChkProgressVisible),
     C(str::kPropHintProgressVisible), 53, kChkProgressVisible},
    {K::Label, &F::lblProgressPosition, {44, 116, 80, 14}, C(str::kPropLblProgressPosition)},
    {K::ComboList, &F::cmbProgressPosition, {126, 112, 90, 21}, "",
     C(str::kPropHintProgressPosition), 54, kCmbProgressPosition},
    {K::CheckBox, &F::chkProgressShowInDetail, {226, 114, 140, 18},
     C(str::kPropChkProgressShowInDetail), C(str::kPropHintProgressShowInDetail), 55,
     kChkProgressShowInDetail},
    {K::Label, &F::lblKernelPriority, {24, 150, 170, 14}, C(str::kPropLblKernelPriority)},
    {K::TrackBar, &F::trbKernelPriority, {196, 142, 100, 30}, "",
     C(str::kPropHintKernelPriority), 56, kTrbKernelPriority},
    {K::Label, &F::lblPriority, {302, 150, 66, 14}},
    {K::GroupBox, &F::grpLog, {12, 188, 364, 106}, C(str::kPropGrpLog)},
    {K::CheckBox, &F::chkLogCreation, {24, 208, 210, 18}, C(str::kPropChkLogCreation),
     C(str::kPropHintLogCreation), 57, kChkLogCreation},
    {K::CheckBox, &F::chkLogAppend, {244, 208, 120, 18}, C(str::kPropChkLogAppend),
     C(str::kPropHintLogAppend), 58, kChkLogAppend},
    {K::Label, &F::lblLogPath, {24, 242, 60, 14}, C(str::kPropLblLogPath)},
    {K::Edit, &F::edtLogPath, {90, 238, 274, 21}, "", C(str::kPropHintLogPath), 59, kEdtLogPath},
    {K::Label, &F::lblLogSizeLimit, {24, 270, 100, 14}, C(str::kPropLblLogSizeLimit)},
    {K::SpinEdit, &F::speLogSizeLimit, {126, 266, 90, 21}, "", C(str::kPropHintLogSizeLimit), 59,
     kSpeLogSizeLimit},
    {K::Label, &F::lblLogSizeLimitUnit, {222, 270, 142, 14}, C(str::kPropLblLogSizeLimitUnit)},
    {K::GroupBox, &F::grpStartup, {12, 300, 364, 56}, C(str::kPropGrpStartup)},
    {K::Button, &F::btnRegister, {24, 322, 160, 25}, C(str::kPropBtnRegister),
     C(str::kPropHintRegister), 60, kBtnRegister},
    {K::Button, &F::btnCancelRegister, {204, 322, 160, 25}, C(str::kPropBtnCancelRegister),
     C(str::kPropHintCancelRegister), 61, kBtnCancelRegister},
};
const std::vector<LRow> kListRows{
    {K::GroupBox, &F::grpProjectList, {12, 32, 364, 324}, C(str::kPropGrpProjectList)},
    {K::Label, &F::lblProjectList, {24, 52, 340, 14}, C(str::kPropLblProjectList)},
    {K::CheckListBox, &F::clbProjectList, {24, 70, 228, 276}, "", C(str::kPropHintProjectList),
     62, kClbProjectList},
    {K::Button, &F::btnUpProject, {260, 70, 106, 25}, C(str::kPropBtnUpProject),
     C(str::kPropHintUpProject), 63, kBtnUpProject},
    {K::Button, &F::btnDownProject, {260, 100, 106, 25}, C(str::kPropBtnDownProject),
     C(str::kPropHintDownProject), 64, kBtnDownProject},
    {K::Button, &F::btnNewProject, {260, 142, 106, 25}, C(str::kPropBtnNewProject),
     C(str::kPropHintNewProject), 65, kBtnNewProject},
    {K::Button, &F::btnAddProject, {260, 172, 106, 25}, C(str::kPropBtnAddProject),
     C(str::kPropHintAddProject), 66, kBtnAddProject},
    {K::Button, &F::btnDeleteProject, {260, 202, 106, 25}, C(str::kPropBtnDeleteProject),
     C(str::kPropHintDeleteProject), 67, kBtnDeleteProject},
    {K::Button, &F::btnAllProjectActive, {260, 290, 106, 25}, C(str::kPropBtnAllActive),
     C(str::kPropHintAllActive), 68, kBtnAllProjectActive},
    {K::Button, &F::btnAllProjectDeActive, {260, 320, 106, 25}, C(str::kPropBtnAllDeActive),
     C(str::kPropHintAllDeActive), 69, kBtnAllProjectDeActive},
};
const std::vector<LRow> kIdleRows{
    {K::GroupBox, &F::grpIdleDecision, {12, 32, 364, 136}, C(str::kPropGrpIdleDecision)},
    {K::RadioButtonFirst, &F::rdbOII, {24, 50, 344, 18}, C(str::kPropRdbOii),
     C(str::kPropHintOii), 70, kRdbOII},
    {K::Label, &F::lblAllowableErrorRange, {44, 80, 120, 14},
     C(str::kPropLblAllowableErrorRange)},
    {K::TrackBar, &F::trbAllowableErrorRange, {166, 72, 200, 30}, "",
     C(str::kPropHintAllowableErrorRange), 71, kTrbAllowableErrorRange},
    {K::RadioButton, &F::rdbCPU, {24, 108, 344, 18}, C(str::kPropRdbCpu), C(str::kPropHintCpu), 72,
     kRdbCPU},
    {K::Label, &F::lblIdleCPU, {44, 138, 160, 14}, C(str::kPropLblIdleCpu)},
    {K::SpinEdit, &F::speIdleCPU, {206, 134, 60, 21}, "", C(str::kPropHintIdleCpu), 73,
     kSpeIdleCPU},
    {K::Label, &F::lblIdleCPUUnit, {272, 138, 60, 14}, C(str::kPropLblPercentBelow)},
    {K::GroupBox, &F::grpMeasure, {12, 174, 364, 86}, C(str::kPropGrpMeasure)},
    {K::Label, &F::lblOIICaption, {24, 190, 140, 14}, C(str::kPropLblOiiNow)},
    {K::Label, &F::lblOIIValue, {170, 190, 196, 14}},
    {K::Label, &F::lblCPUCaption, {24, 208, 140, 14}, C(str::kPropLblCpuNow)},
    {K::Label, &F::lblCPUUsage, {170, 208, 196, 14}},
    {K::Custom, &F::bvlMeasure, {24, 228, 340, 2}},
    {K::Label, &F::lblIsIdleCaption, {24, 238, 140, 14}, C(str::kPropLblIsIdleNow)},
    {K::Label, &F::lblIsIdle, {170, 238, 196, 14}},
    {K::GroupBox, &F::grpRealtime, {12, 264, 364, 44}, C(str::kPropGrpRealtime)},
    {K::Label, &F::lblDelay, {24, 284, 160, 14}, C(str::kPropLblDelay)},
    {K::SpinEdit, &F::speDelay, {190, 280, 60, 21}, "", C(str::kPropHintDelay), 74, kSpeDelay},
    {K::Label, &F::lblDelayUnit, {256, 284, 40, 14}, C(str::kPropLblSeconds)},
    {K::GroupBox, &F::grpEngine, {12, 312, 364, 44}, C(str::kPropGrpEngine)},
    {K::Label, &F::lblEngineSilence, {24, 332, 170, 14}, C(str::kPropLblEngineSilence)},
    {K::SpinEdit, &F::speEngineSilence, {196, 328, 60, 21}, "", C(str::kPropHintEngineSilence),
     75, kSpeEngineSilence},
    {K::Label, &F::lblEngineSilenceUnit, {262, 332, 104, 14}, C(str::kPropLblEngineSilenceUnit)},
};// clang-format on

using S = TQOrvaneProperty;
using SB = ui::Binding<F, S>;

const std::vector<SB> kSettingsBindings{
    {&F::chkAutomatic, &S::Automatic},
    {&F::chkNoConfirmSaving, &S::NoConfirmSaving},
    {&F::chkProgressVisible, &S::ProgressVisible},
    {&F::cmbProgressPosition, &S::ProgressPosition},
    {&F::chkProgressShowInDetail, &S::ProgressShowInDetail},
    {&F::trbKernelPriority, &S::KernelPriority},
    {&F::chkLogCreation, &S::LogCreation},
    {&F::edtLogPath, &S::LogPath},
    {&F::chkLogAppend, &S::LogAppend},
    {&F::speLogSizeLimit, &S::LogSizeLimit, 0, kMaxLogSizeLimit, str::kPropLblLogSizeLimit},
    {&F::speDelay, &S::RealtimeDelay, 0, 127, str::kPropLblDelay},
    {&F::speEngineSilence, &S::EngineSilenceMinutes, 0, 1440, str::kPropLblEngineSilence},
};

const std::vector<Cmd> kProgramCommands{
    {kEdtLogPath + kEllipsis, &F::edtLogPathButtonClick},
    {kChkProgressVisible, &F::chkGoverningClick},
    {kChkLogCreation, &F::chkGoverningClick},
    {kRdbOII, &F::rdbIdleClick, 0},
    {kRdbCPU, &F::rdbIdleClick, 1},
    {kBtnRegister, &F::btnRegisterClick},
    {kBtnCancelRegister, &F::btnCancelRegisterClick},
    {kBtnUpProject, &F::btnMoveProjectClick, 1},
    {kBtnDownProject, &F::btnMoveProjectClick, 0},
    {kBtnNewProject, &F::btnNewProjectClick},
    {kBtnAddProject, &F::btnAddProjectClick},
    {kBtnDeleteProject, &F::btnDeleteProjectClick},
    {kBtnAllProjectActive, &F::btnAllProjectClick, 0},
    {kBtnAllProjectDeActive, &F::btnAllProjectClick, 1},
};

} // namespace

void TfrmProperty::BuildProgram() {
    MakePage(kPageGeneral, kProgramRows);
    MakePage(kPageActiveList, kListRows);
    MakePage(kPageIdle, kIdleRows);
    Commands<F>(kProgramCommands);
    CheckBindings<F>(kSettingsBindings);
    const std::string cpuName = ui::FieldName(str::kPropLblIdleCpu);
    Check({&speIdleCPU,
           [this, cpuName] { return ui::NumberProblem(cpuName, speIdleCPU.Text(), 0, 100); }});

    clbProjectList.AcceptDnD = true;
    clbProjectList.SetPrompter(services_.prompter);
    clbProjectList.SetErrorSink(services_.errors);
    clbProjectList.OnDnDSuccess = [this] { clbProjectListChanged(); };
    trbKernelPriority.SetRange(0, 2);
    trbKernelPriority.SetTickFrequency(1);
    SendMessageW(trbKernelPriority.Handle(), TBM_SETPAGESIZE, 0, 1);
    trbAllowableErrorRange.SetRange(0, 255);
    trbAllowableErrorRange.SetTickFrequency(20);
    // The radio group ends with the CPU button: the controls after it are no part of it.
    SetWindowLongW(lblIdleCPU.Handle(), GWL_STYLE,
                   GetWindowLongW(lblIdleCPU.Handle(), GWL_STYLE) | WS_GROUP);
    speIdleCPU.SetRange(0, 100);
    speIdleCPU.SetValue(0); // the design value, shown while OII is chosen
    EnableAll({&lblProgressPosition, &cmbProgressPosition, &chkProgressShowInDetail,
               &chkLogAppend, &lblLogPath, &edtLogPath, &lblLogSizeLimit, &speLogSizeLimit,
               &lblLogSizeLimitUnit, &trbAllowableErrorRange, &lblAllowableErrorRange,
               &speIdleCPU, &lblIdleCPU, &lblIdleCPUUnit},
              false);
}

void TfrmProperty::FormShowProgram() {
    if (!tmrIdle.Start(Handle(), kTimerIdle, 1000)) ThrowLastError();
    for (auto name : str::kPropProgressPositions)
        cmbProgressPosition.Add(std::string(name));
    if (services_.listUpdate)
        listSubscription_ = services_.listUpdate->Subscribe([this] { RefillProjectList(); });
    RefillProjectList();

    shownPages_ = {kPageGeneral, kPageActiveList, kPageIdle};
    pgcProperty.AddTab(std::string(str::kPropTabGeneral));
    pgcProperty.AddTab(std::string(str::kPropTabActiveList));
    pgcProperty.AddTab(std::string(str::kPropTabIdle));
    ShowPage(kPageGeneral);
    SetWindowTextW(Handle(), Wide(str::kPropProgramCaption).c_str());

    const TQOrvaneProperty& s = *services_.settings;
    ui::LoadAll(*this, s, kSettingsBindings);
    if (s.IdleDecision == 1) {
        rdbCPU.SetChecked(true);
        speIdleCPU.SetValue(s.IdleValue);
    } else {
        rdbOII.SetChecked(true);
        trbAllowableErrorRange.SetPosition(s.IdleValue);
    }
    chkGoverningClick();
    trbKernelPriorityChange();
}

void TfrmProperty::chkGoverningClick() {
    EnableAll({&lblProgressPosition, &cmbProgressPosition, &chkProgressShowInDetail},
              chkProgressVisible.Checked());
    EnableAll({&chkLogAppend, &lblLogPath, &edtLogPath, &lblLogSizeLimit, &speLogSizeLimit,
               &lblLogSizeLimitUnit},
              chkLogCreation.Checked());
    const bool oii = rdbOII.Checked();
    EnableAll({&trbAllowableErrorRange, &lblAllowableErrorRange}, oii);
    EnableAll({&speIdleCPU, &lblIdleCPU, &lblIdleCPUUnit}, rdbCPU.Checked());
}

void TfrmProperty::rdbIdleClick(int) {
    lblIsIdle.SetText(std::string(str::kPropPleaseWait));
    chkGoverningClick();
}

void TfrmProperty::trbKernelPriorityChange() {
    const int p = trbKernelPriority.Position();
    lblPriority.SetText(p >= 0 && p < 3 ? std::string(str::kPropPriorities[p]) : std::string());
}

void TfrmProperty::edtLogPathButtonClick() {
    std::string file =
        PickFile(std::string(str::kPropPickLogFile), std::string(str::kPropAllFilesFilter));
    if (!file.empty()) edtLogPath.SetText(file);
}

void TfrmProperty::btnRegisterClick() {
    WaitCursor wait;
    if (services_.registerStartup) services_.registerStartup();
}

void TfrmProperty::btnCancelRegisterClick() {
    WaitCursor wait;
    if (services_.unregisterStartup) services_.unregisterStartup();
}

std::vector<std::pair<std::string, bool>> TfrmProperty::ListRows() const {
    std::vector<std::pair<std::string, bool>> rows;
    const int n = clbProjectList.Count();
    for (int i = 0; i < n; ++i)
        rows.emplace_back(clbProjectList.ItemText(i), clbProjectList.Checked(i));
    return rows;
}

void TfrmProperty::FillListRows(const std::vector<std::pair<std::string, bool>>& rows) {
    filling_ = true;
    clbProjectList.BeginUpdate();
    clbProjectList.Clear();
    for (const auto& [name, active] : rows)
        clbProjectList.Add(name, active);
    clbProjectList.EndUpdate();
    filling_ = false;
}

void TfrmProperty::RefillProjectList() {
    if (!clbProjectList.Handle() || !services_.manager) return;
    std::vector<std::pair<std::string, bool>> rows;
    for (const TQProjectSection& p : services_.manager->ProjectSections)
        rows.emplace_back(p.Name, p.Active);
    FillListRows(rows);
}

void TfrmProperty::RewriteProjectList() {
    if (!services_.manager) return;
    TQProjectSections records;
    for (const auto& [name, active] : ListRows()) {
        TQProjectSection p;
        p.Name = name;
        p.Active = active;
        records.push_back(std::move(p));
    }
    services_.manager->RewriteList(std::move(records));
}

void TfrmProperty::clbProjectListChanged() {
    if (!filling_) RewriteProjectList();
}

void TfrmProperty::btnMoveProjectClick(int tag) {
    const int index = clbProjectList.ItemIndex();
    if (index < 0) return;
    auto rows = ListRows();
    const int moved = props::MoveRow(rows, index, tag == 1);
    FillListRows(rows);
    clbProjectList.SetItemIndex(moved);
    RewriteProjectList();
}

void TfrmProperty::btnAllProjectClick(int tag) {
    filling_ = true;
    clbProjectList.CheckAll(tag == 0);
    filling_ = false;
    RewriteProjectList();
}

void TfrmProperty::btnNewProjectClick() {
    TQProjectSection project;
    TQExecuteSection execute;
    if (!services_.newProject || !services_.newProject(Handle(), project, execute)) return;
    if (!services_.manager) return;
    WriteNewProject(*services_.manager, {project, execute});
}

void TfrmProperty::btnAddProjectClick() {
    std::string file =
        PickFile(std::string(str::kPropAddProjectTitle), std::string(str::kPropProjectFileFilter));
    if (file.empty() || !services_.manager) return;
    // Only a project file is listed: anything else would be written as a project at its
    // first run.
    IniDocument doc;
    if (LoadIniFile(file, doc) != 0 || !IsProjectDocument(doc)) {
        services_.prompter->Message(Owner(), std::string(str::kPropNotAProjectCaption),
                                    str::Format1(str::kPropNotAProjectText, file),
                                    MB_ICONERROR | MB_OK);
        return;
    }
    services_.manager->AddToList(file);
}

void TfrmProperty::btnDeleteProjectClick() {
    const int index = clbProjectList.ItemIndex();
    if (index < 0 || !services_.manager) return;
    const std::string text =
        props::Format(str::kPropDeleteProjectText, {clbProjectList.ItemText(index)});
    // The row's project by its file: a reload while the question is open may move it.
    const TQProjectSections& before = services_.manager->ProjectSections;
    const std::string path = static_cast<size_t>(index) < before.size()
                                 ? before[static_cast<size_t>(index)].ProjectPath
                                 : std::string();
    if (services_.prompter->Message(Owner(), std::string(str::kPropDeleteProjectCaption), text,
                                    MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    const TQProjectSections& now = services_.manager->ProjectSections;
    if (path == kNotFound) {
        if (static_cast<size_t>(index) < now.size() &&
            now[static_cast<size_t>(index)].ProjectPath == kNotFound)
            services_.manager->RemoveFromListAt(static_cast<size_t>(index));
        return;
    }
    for (size_t i = 0; i < now.size(); ++i)
        if (EqualsNoCase(now[i].ProjectPath, path)) {
            services_.manager->RemoveFromListAt(i);
            return;
        }
}

void TfrmProperty::tmrIdleTimer() {
    props::IdleTickInput in;
    in.now = services_.tickCount ? services_.tickCount() : GetTickCount();
    in.cpu = services_.cpuUsage ? services_.cpuUsage() : -1;
    in.oii = services_.oiiValue ? services_.oiiValue() : 0;
    in.oiiChosen = rdbOII.Checked();
    in.tolerance = trbAllowableErrorRange.Position();
    in.cpuLimit = speIdleCPU.Value();
    props::IdleTickView v = props::IdleTick(idle_, in);
    lblIsIdle.SetText(v.isIdle);
    lblCPUUsage.SetText(v.cpu);
    if (!v.cpuEnabled) lblCPUUsage.Enable(false);
    lblOIIValue.SetText(v.oii);
}

void TfrmProperty::OkProgram() {
    TQOrvaneProperty& s = *services_.settings;
    s.Automatic = chkAutomatic.Checked();
    if (services_.updateTrayIcon) services_.updateTrayIcon();
    ui::StoreAll(*this, s, kSettingsBindings);
    if (rdbOII.Checked()) {
        s.IdleDecision = 0;
        s.IdleValue = static_cast<uint8_t>(trbAllowableErrorRange.Position());
    } else {
        s.IdleDecision = 1;
        s.IdleValue = static_cast<uint8_t>(speIdleCPU.Value());
    }
    if (services_.saveSettings) services_.saveSettings();
    EndModal(IDOK);
}

} // namespace orv
