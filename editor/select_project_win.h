#pragma once
// TfrmSelectProject: one small dialog with two uses, one panel each. The project choice lists
// the projects of the list, ticked when active, for the select-and-run command; the time
// panel enters one appointment of a schedule (day of the month, time, weekdays) for the
// project properties. The opener chooses the panel with TimeSetting before showing it.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "editor/dnd_lists_win.h"
#include "platform/help_win.h"
#include "project/project_records.h"
#include "ui/controls_win.h"
#include "ui/dialog_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"
#include "ui/window_win.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace orv::editor {

// The panels are child windows that hand their controls' notifications to the form.
class SelectPanel : public ui::Window {
  public:
    bool Make(HWND form, const ui::Rect96& pixels);

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class TfrmSelectProject : public ui::Dialog {
  public:
    // The result of "すべて(&A)": neither OK nor Cancel.
    static constexpr int kResultAll = 8;
    // Help contexts of the two help buttons.
    static constexpr unsigned kHelpExecute = 11, kHelpTimeSet = 12;

    // `projects`: the manager's list, in order. `help` and `helpFile` open the help; the
    // prompter asks about a time entry that cannot fire as it stands (none: it is refused).
    TfrmSelectProject(const TQProjectSections& projects, platform::Help* help,
                      std::string helpFile, ui::Prompter* prompter = nullptr);
    ~TfrmSelectProject() override;

    // FormCreate: makes the (hidden) window and fills the project list. OpenModal does it
    // when it has not been done; the properties dialog does it first to preset the time.
    bool CreateForm(HWND owner);
    bool OpenModal(HWND owner) override;

    bool TimeSetting = false;

    // The time panel's values: the day (0: any), hour and minute, and the weekdays
    // (entry 0 is Sunday).
    struct TimeValues {
        int Day = 0;
        int Hour = 0;
        int Minute = 0;
        std::array<bool, 7> WeekDays{};
        bool operator==(const TimeValues&) const = default;
    };
    void PresetTime(const TimeValues& values);
    TimeValues ReadTime() const;

    // The ticked entries of the project list, in list order.
    std::vector<int> CheckedProjects() const { return clbProjectList.CheckedIndexes(); }

    // Handlers (the buttons' clicks end here; tests call them as the clicks do).
    void btnOkClick() { PressOK(); }
    void btnCancelClick() { PressCancel(); }
    void btnAllClick();
    void btnHelpExecuteClick();
    void btnHelpClick();
    // tag 0: every weekday checked; tag 1: none.
    void WeekDaySelect(int tag);

    SelectPanel pnlSelect;
    ui::Label lblSelect;
    TQDnDCheckListBox clbProjectList;
    ui::Button btnOk, btnAll, btnCancel, btnHelpExecute;

    SelectPanel pnlTimeSet;
    ui::Label lblTimeSet, lblDay, lblDayNote, lblTime, lblTimeNote, lblWeekDay;
    ui::SpinEdit speDay;
    ui::DateTimePicker dtpTime;
    ui::CheckListBox clbWeekDay;
    ui::Button btnSelectAll, btnSelectRelease, btnTimeOk, btnTimeCancel, btnHelp;

  private:
    void OnInit() override;
    void OnShow() override;
    HWND InitialFocus() const override;
    unsigned WindowHelpContext() const override;
    void FormCreate();
    void ShowLastGoodRuns();
    void AddTimeChecks();

    TQProjectSections projects_;
};

// The select-and-run command: shows the dialog through `runner` and, unless it was
// cancelled, hands every ticked project (a copy of the record at its position) to `start`,
// in list order. Returns the dialog's result.
int SelectAndRunProjects(const TQProjectSections& projects, ui::ModalRunner& runner, HWND owner,
                         platform::Help* help, const std::string& helpFile,
                         const std::function<void(const TQProjectSection&)>& start);

} // namespace orv::editor
