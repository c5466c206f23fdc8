#pragma once
// TfrmNewItem: the add-item wizard. A path page (paths typed, chosen in a file dialog or
// dropped from the shell), a property page whose values every item made from those paths
// starts with, and a registry page for one registry item. It only collects: the editor makes
// the items from Input() when the wizard closed with OK (editor::ItemsFromPaths,
// editor::RegistryItemFrom).
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "editor/new_item.h"
#include "editor/new_project_controls_win.h"
#include "platform/help_win.h"
#include "platform/shell_win.h"
#include "ui/button_win.h"
#include "ui/check_box_win.h"
#include "ui/combo_box_win.h"
#include "ui/dialog_win.h"
#include "ui/edit_win.h"
#include "ui/label_win.h"
#include "ui/file_drop_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct NewItemServices {
    ui::Prompter* prompter = nullptr;
    platform::Help* help = nullptr;
    platform::Shell* shell = nullptr; // starts the registry editor
    ui::ErrorSink* errors = nullptr;
    std::string helpFile;
};

// One page of the wizard: the controls it shows. The user never sees tabs; the buttons turn
// the pages.
struct TTabSheet {
    std::string Caption;
    std::vector<ui::Control*> Controls;
};

class TfrmNewItem : public ui::Dialog {
  public:
    enum : int {
        kIdPaths = 101,
        kIdSelectFiles,
        kIdTiming,
        kIdCompress,
        kIdSubFolder,
        kIdSynchronize,
        kIdUseTable,
        kIdFileMask,
        kIdExcludeMask,
        kIdRegKey,
        kIdRegFile,
        kIdRegEdit,
        kIdPrevious,
        kIdHelp,
    };
    // Next is the default button: IDOK; cancel is IDCANCEL.
    static constexpr int kHelpContext = 9;

    // Makes the hidden window on the path page with every control at its default; throws
    // std::system_error when the window cannot be made.
    explicit TfrmNewItem(NewItemServices services);

    // The page shown (before the wizard opens: the page it opens on).
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet& page);
    // Appends names to the path box, one line each.
    void AppendPaths(const std::vector<std::string>& names);
    // The controls as the editor reads them on OK.
    editor::NewItemInput Input() const;

    void btnNextClick();
    void btnPreviousClick();
    void btnCancelClick();
    void btnSelectFilesClick();
    void btnRegEditClick();
    void btnHelpClick();

    TTabSheet tbsItemPath, tbsItemProperty, tbsRegItem;

    ui::Label lblPathHeading, lblPathText;
    ScrollMemo memAddItems;
    ui::Button btnSelectFiles;

    ui::Label lblPropertyHeading, lblPropertyText, lblTiming, lblFileMask, lblExcludeMask;
    ui::ComboBox cmbTiming;
    ui::CheckBox chkCompress, chkSubFolder, chkSynchronize, chkUseTable;
    ui::Edit edtFileMask, edtExcludeMask;

    ui::Label lblRegHeading, lblRegText, lblRegKey, lblRegFile;
    ui::ComboBox cmbRegKey;
    ui::Edit edtRegFile;
    ui::Button btnRegEdit;

    ui::Button btnHelp, btnPrevious, btnNext, btnCancel;
    ui::TFileDrop FileDrop1;

  private:
    void OnInit() override;
    HWND InitialFocus() const override;

    NewItemServices services_;
    TTabSheet* active_ = nullptr;
    platform::UniqueFont bold_;
};

// The wizard as the editor uses it: opened on `page`, with names dropped on the editor's list
// already in its path box; its input when it closed with OK.
std::optional<editor::NewItemInput> ShowNewItemWizard(ui::ModalRunner& runner, HWND owner,
                                                      editor::NewItemPage page,
                                                      const std::vector<std::string>& dropped,
                                                      const NewItemServices& services);

// The same as the editor's add-item hook.
std::function<std::optional<editor::NewItemInput>(HWND owner, editor::NewItemPage page,
                                                  const std::vector<std::string>& dropped)>
NewItemWizardHook(ui::ModalRunner& runner, NewItemServices services);

} // namespace orv
