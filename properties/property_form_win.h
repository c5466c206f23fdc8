#pragma once
// TfrmProperty, the properties dialog: one modal window in three modes. Item mode edits one
// source item, project mode one project's [Project] and [ExecuteOption] values and its active
// flag (both on working copies that the caller stores after OK), program mode the resident
// program's settings record itself, with a project-list page and Startup buttons that act at
// once.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "editor/dnd_lists_win.h"
#include "platform/help_win.h"
#include "platform/shell_win.h"
#include "project/list_updates.h"
#include "project/project_manager.h"
#include "properties/property_rules.h"
#include "settings/settings.h"
#include "ui/controls_win.h"
#include "ui/dialog_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"
#include "ui/timer_win.h"
#include "ui/tooltips_win.h"
#include "ui/window_win.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

enum PropertyMode : uint8_t { kModeItem = 0, kModeProject = 1, kModeProgram = 2 };

// A text field with a [...] button at its right end (the button's id is the field's + 1000).
class EllipsisEdit : public ui::Edit {
  public:
    static constexpr int kButtonIdOffset = 1000;
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override;
    void Show(bool visible) override;
    void Enable(bool enabled) override;
    void Place(const ui::Rect96& pixels) override;
    bool Owns(HWND window) const override {
        return ui::Edit::Owns(window) || Ellipsis.Owns(window);
    }
    ui::Button Ellipsis;
};

// A sunken line between groups of labels.
class Bevel : public ui::Control {
  public:
    bool CreateKind(HWND parent, ui::ControlKind kind, int id, const ui::Rect96& pixels,
                    const std::wstring& caption) override;
};

// What the dialog needs of the program around it.
struct PropertyServices {
    ui::Prompter* prompter = nullptr;
    ui::ErrorSink* errors = nullptr;
    platform::Help* help = nullptr;
    std::string helpFile;
    platform::Shell* shell = nullptr; // starts the registry editor
    // Runs the nested dialogs (the time-setting panel of the select dialog).
    ui::ModalRunner* runner = nullptr;
    // Instead of that panel: edits `time` (day, time of day, weekdays); true on its OK.
    std::function<bool(HWND owner, TQTime& time)> editTime;
    std::function<DateTime()> now; // the local time (NowLocal when empty)

    // Program mode.
    TQOrvaneProperty* settings = nullptr;
    std::function<void()> saveSettings;
    std::function<void()> updateTrayIcon;
    ListUpdateSubscribers* listUpdate = nullptr; // the main form's OnListUpdate
    TQOrvaneProjectManager* manager = nullptr;
    std::function<int32_t()> cpuUsage;   // -1 when the system offers none
    std::function<int32_t()> oiiValue;   // 0 while none was measured
    std::function<uint32_t()> tickCount; // GetTickCount when empty
    // The new-project dialog: fills both records of a new project; true on its OK.
    std::function<bool(HWND owner, TQProjectSection& project, TQExecuteSection& execute)>
        newProject;
    std::function<void()> registerStartup;   // the Startup shortcut written or overwritten
    std::function<void()> unregisterStartup; // the Startup shortcut deleted when present
};

// The dialog's frame (page control, OK, cancel, help) is property_form_win.cpp; each mode's
// pages, bindings, commands and handlers are a file of their own: property_project_win.cpp,
// property_item_win.cpp, property_program_win.cpp.
class TfrmProperty : public ui::Dialog {
  public:
    explicit TfrmProperty(PropertyServices services);
    ~TfrmProperty() override;

    // Set by the caller before showing.
    uint8_t Mode = kModeProject;
    TQExecuteSection ExecuteRecord;
    TQItem ItemRecord;
    TQProjectSection ProjectRecord;
    // The items of the project (project mode) and its destination (item mode), which the
    // path checks at OK look at; empty ones check nothing.
    TQItems ProjectItems;
    std::string ProjectDestination;
    // Item mode: the destination sub-folders the project's items use, each once.
    std::vector<std::string> DestinationSubFolders;
    uint32_t IdleStart() const { return idle_.idleStart; }

    // Handlers (tests drive the form through them as the controls do).
    void btnOkClick();
    void btnCancelClick();
    void BitBtn4Click();
    void ShowPage(int page); // 0..6 in the order of the pages
    int ActivePage() const { return activePage_; }
    bool PageVisible(int page) const;
    void chkTriggerClick(int tag);           // 0 interval, 1 set time, 2 idle
    void edtDestinationChange(int tag);      // 0 destination, 1 history destination
    void edtDestinationExit(int tag);        // the trailing separator rule
    void edtDestinationButtonClick(int tag); // the folder pickers
    void edtSerialButtonClick(int tag);      // the volume label fill
    void btnAddClick(int tag);               // 0 add, 1 change
    void btnDeleteClick();
    void edtAddressButtonClick();
    void chkGoverningClick(); // program page enabling rules
    void rdbIdleClick(int tag);
    void trbKernelPriorityChange();
    void edtLogPathButtonClick();
    void btnRegisterClick();
    void btnCancelRegisterClick();
    void clbProjectListChanged();      // a check mark toggled or a row dropped at a new place
    void btnMoveProjectClick(int tag); // 1 up, 0 down
    void btnNewProjectClick();
    void btnAddProjectClick();
    void btnDeleteProjectClick();
    void btnAllProjectClick(int tag); // 0 all active, 1 all inactive
    void tmrIdleTimer();
    void RefillProjectList();

    ui::TabControl pgcProperty;
    ui::Button btnOk, btnCancel, BitBtn4;

    // Item page.
    ui::GroupBox grpItemBasic, grpFolderSetting;
    ui::Label lblTiming, lblAddress, lblDestinationSubFolder, lblFileMask, lblExcludeMask;
    ui::ComboBox cmbTiming, cmbDestinationSubFolder;
    EllipsisEdit edtAddress;
    ui::CheckBox chkCompress, chkSubFolder, chkSynchronize, chkUseTable;
    ui::Edit edtFileMask, edtExcludeMask;

    // Project pages.
    ui::GroupBox grpProjectGeneral, grpConfirm, grpBasicTrigger, grpAutoTrigger,
        grpDestinationCheck, grpProjectInfo;
    ui::Label lblProjectName, lblDestination, lblDestinationType, lblHistoryDestination,
        lblHistoryDestinationType, lblPerfectInterval, lblMaxHistory, lblInterval, lblIdle,
        lblDestinationSerial, lblHistoryDestinationSerial, lblErrorRange, lblErrorRangeUnit,
        lblRemovalGuard, lblRemovalGuardUnit, lblWarnAfterDays, lblWarnAfterDaysUnit;
    ui::Edit edtProjectName, memInfo;
    EllipsisEdit edtDestination, edtHistoryDestination, edtDestinationSerial,
        edtHistoryDestinationSerial;
    ui::SpinEdit spePerfectInterval, speMaxHistory, speInterval, speIdle, speErrorRange,
        speRemovalGuard, speWarnAfterDays;
    ui::CheckBox chkCompressProject, chkConfirmFileCheck, chkConfirmMirroring, chkActive,
        chkExecuteOnStarting, chkCatchUp, chkInterval, chkSetTime, chkOnIdle, chkCheckDestinationSerial, chkVerifyCopies;
    editor::TQDnDListView lsvTimeSetting;
    ui::Button btnAdd, btnChange, btnDelete;

    // Program pages.
    ui::GroupBox grpCommon, grpLog, grpStartup, grpProjectList, grpIdleDecision, grpMeasure,
        grpRealtime, grpEngine;
    ui::CheckBox chkAutomatic, chkNoConfirmSaving, chkProgressVisible, chkProgressShowInDetail,
        chkLogCreation, chkLogAppend;
    ui::Label lblProgressPosition, lblKernelPriority, lblPriority, lblLogPath, lblProjectList,
        lblAllowableErrorRange, lblIdleCPU, lblIdleCPUUnit, lblOIICaption, lblOIIValue,
        lblCPUCaption, lblCPUUsage, lblIsIdleCaption, lblIsIdle, lblDelay, lblDelayUnit,
        lblEngineSilence, lblEngineSilenceUnit,
        lblLogSizeLimit, lblLogSizeLimitUnit;
    ui::ComboBox cmbProgressPosition;
    ui::TrackBar trbKernelPriority, trbAllowableErrorRange;
    EllipsisEdit edtLogPath;
    ui::Button btnRegister, btnCancelRegister, btnUpProject, btnDownProject, btnNewProject,
        btnAddProject, btnDeleteProject, btnAllProjectActive, btnAllProjectDeActive;
    editor::TQDnDCheckListBox clbProjectList;
    ui::RadioButton rdbOII, rdbCPU;
    ui::SpinEdit speIdleCPU, speDelay, speLogSizeLimit, speEngineSilence;
    Bevel bvlMeasure;
    ui::Timer tmrIdle;

  private:
    void OnInit() override;
    void OnOK() override;
    void RevealControl(const ui::Control& control) override;
    void OnPageSelected(int tab) override;
    unsigned HelpTopicOf(const ui::Control& control) const override;
    unsigned WindowHelpContext() const override;
    std::string CheckCaption() const override;
    LRESULT OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int HandlerCode(UINT msg, WPARAM wParam, LPARAM lParam) const override;
    void MakePage(int page, std::span<const ui::LayoutRow<TfrmProperty>> rows);
    void BuildProject();
    void BuildItem();
    void BuildProgram();
    void FormShowProject();
    void FormShowItem();
    void FormShowProgram();
    void OkProject();
    void OkItem();
    void OkProgram();
    void ShowPathProblem(const props::PathProblem& problem);
    unsigned long Owner() const { return OwnerId(); }
    void SetRow(int index, const props::ScheduleRow& row);
    props::ScheduleRow Row(int index) const;
    std::vector<std::pair<std::string, bool>> ListRows() const;
    void FillListRows(const std::vector<std::pair<std::string, bool>>& rows);
    void RewriteProjectList();
    std::string PickFolder(const std::string& title);
    std::string PickFile(const std::string& title, const std::string& filter);
    DateTime Now() const;
    bool EditTime(TQTime& time);

    PropertyServices services_;
    ListUpdateSubscribers::Subscription listSubscription_;
    std::vector<std::vector<ui::Control*>> pages_; // the controls of each page
    std::vector<int> shownPages_;                  // the pages of the mode, in tab order
    int32_t warnAfterDaysShown_ = 0; // the limit shown at open: the schedule's default if unset
    int activePage_ = -1;
    props::IdleMeasure idle_;
    bool filling_ = false; // the project list is being refilled: its changes are not the user's
};

} // namespace orv
