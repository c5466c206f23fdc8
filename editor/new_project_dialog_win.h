#pragma once
// TfrmNewProject: the name, the project file and the active flag of a new project, with the
// project's other settings at their defaults until the details button opens the project
// properties on them. It writes nothing: the caller writes its records on OK.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "editor/new_project.h"
#include "editor/new_project_controls_win.h"
#include "platform/help_win.h"
#include "ui/button_win.h"
#include "ui/check_box_win.h"
#include "ui/dialog_win.h"
#include "ui/edit_win.h"
#include "ui/label_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"

#include <functional>
#include <optional>
#include <string>

namespace orv {

struct NewProjectServices {
    ui::Prompter* prompter = nullptr;
    platform::Help* help = nullptr;
    ui::ErrorSink* errors = nullptr;
    std::string programDir; // ends with "\": where the proposed project file goes
    // Ends with "\": where the proposed destinations go (beside the project file when empty).
    std::string destinationRoot;
    std::string helpFile;
    std::function<DateTime()> now = NowLocal;
    // The project properties on the dialog's records (project mode), owned by `owner`; true
    // when they closed with OK (then the records hold what was set there). The programs pass
    // ProjectPropertiesDetails of properties/new_project_details_win.h.
    std::function<bool(HWND owner, NewProjectRecords& records)> projectProperties;
};

class TfrmNewProject : public ui::Dialog {
  public:
    // Control ids (OK and cancel are IDOK and IDCANCEL).
    enum : int { kIdName = 101, kIdSavePath, kIdSelectPath, kIdActive, kIdDetail, kIdHelp };
    static constexpr int kHelpContext = 8;

    // Makes the hidden window with its controls and the new project's records; throws
    // std::system_error when the window cannot be made.
    explicit TfrmNewProject(NewProjectServices services);

    // The records the caller writes after OK.
    const NewProjectRecords& Records() const { return records_; }

    void btnOkClick();
    void btnCancelClick();
    void btnDetailSettingClick();
    void btnSelectPathClick();
    void btnHelpClick();

    ui::Label lblMessage, lblHeading, lblName, lblSavePath;
    ui::Edit edtName, edtSavePath;
    ui::Button btnSelectPath, btnDetailSetting, btnOk, btnCancel, btnHelp;
    ui::CheckBox chkActiveOVP;

  private:
    void OnInit() override;
    void OnOK() override;
    void StoreFields();
    void ShowFields();

    NewProjectServices services_;
    NewProjectRecords records_;
    platform::UniqueFont bold_;
};

// Creates the dialog, runs it through `runner` and returns its records when it closed with OK.
// The proposed root of a new project's destinations: a folder of the user's documents, so that
// backups do not land in the program folder.
std::string DefaultDestinationRoot();

std::optional<NewProjectRecords> ShowNewProjectDialog(ui::ModalRunner& runner, HWND owner,
                                                      const NewProjectServices& services);

// The dialog as the editor's and the program properties' new-project hook: both records
// filled and true when it closed with OK (the caller then writes them).
std::function<bool(HWND owner, TQProjectSection& project, TQExecuteSection& execute)>
NewProjectHook(ui::ModalRunner& runner, NewProjectServices services);

} // namespace orv
