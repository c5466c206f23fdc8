#pragma once
// TfrmProject, the project editor: one tab per project of the list, the current project's
// items as rows of lsvFileList, the commands that change them, the project list panel and a
// folder tree. Rows are the editor's working copy; a project file changes only when the
// project is saved (by command, or by answering Yes when leaving a changed project).
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "editor/dnd_lists_win.h"
#include "editor/editor_commands.h"
#include "editor/folder_tree_win.h"
#include "editor/item_rows.h"
#include "editor/item_rows_win.h"
#include "editor/new_project.h"
#include "platform/help_win.h"
#include "platform/shell_win.h"
#include "project/list_updates.h"
#include "project/project_manager.h"
#include "settings/settings.h"
#include "ui/controls_win.h"
#include "ui/image_list_win.h"
#include "ui/menu_bar_win.h"
#include "ui/message_loop_win.h"
#include "ui/modal_runner_win.h"
#include "ui/popup_menu_win.h"
#include "ui/prompter.h"
#include "ui/rebar_win.h"
#include "ui/splitter_win.h"
#include "ui/tool_bar_win.h"
#include "ui/tooltips_win.h"
#include "ui/window_win.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::editor {

// What the editor needs of the resident program. Every hook may be empty: the command then
// does nothing (the windows that other parts of the program own are opened through them).
struct EditorHost {
    TQOrvaneProjectManager* manager = nullptr;
    ui::Prompter* prompter = nullptr;
    platform::Shell* shell = nullptr;
    platform::Help* help = nullptr;
    std::string helpFile;
    TQOrvaneProperty* settings = nullptr;            // NoConfirmSaving, Automatic, LogPath
    ListUpdateSubscribers* listUpdates = nullptr;    // TfrmMain::OnListUpdate
    HWND applicationWindow = nullptr;                // its WS_EX_TOOLWINDOW is flipped
    std::string layoutKey = kSettingsKey;            // where the layout values are kept
    ui::ErrorSink* errors = nullptr;
    std::function<DateTime()> now;  // the clock of UpdateDate (NowLocal)
    bool defaultFolderRoots = true; // the tree shows the drives
    int dpi = 0;                    // the DPI the window is laid out for (0: the system's)

    std::function<void()> stopRealtime;
    std::function<void()> updateTrayIcon;
    std::function<void()> terminate; // the resident program's exit command
    std::function<void(HWND owner)> selectAndRun;
    std::function<void(HWND owner)> showAbout;
    std::function<void()> registerAssociation;
    std::function<bool(HWND owner, TQProjectSection&, TQExecuteSection&)> newProject;
    std::function<bool(HWND owner, TQProjectSection&, TQExecuteSection&)> projectProperties;
    std::function<bool(HWND owner, TQItem&, const std::vector<std::string>& subFolders)>
        itemProperties;
    std::function<void(HWND owner)> programProperties;
    // The add-item wizard on a page, with names dropped on the list already in its path box.
    std::function<std::optional<NewItemInput>(HWND owner, NewItemPage page,
                                              const std::vector<std::string>& dropped)>
        addItemWizard;
    // The preview of the project's next run (of the chosen items only, when addresses are
    // given) and the restore window of its backups.
    std::function<void(const TQProjectSection&, std::vector<std::string> addresses)> preview;
    std::function<void(const TQProjectSection&)> restore;
};

class TfrmProject : public ui::Window, public ui::ModalForm {
  public:
    explicit TfrmProject(EditorHost host);
    ~TfrmProject() override;

    // Creates the window (hidden) and runs FormCreate.
    bool CreateForm(HWND owner = nullptr);
    bool OpenModal(HWND owner) override;
    HWND FormHandle() const override { return Handle(); }

    void UpdateProjectList();
    void LoadProjectItems(const TQProjectSection& project);
    void StoreProjectItems(const TQProjectSection& project);
    bool QuerySave(bool ask);
    void tbcProjectEditorChange();
    // The user chooses tab `index` (as a click does: the question first).
    bool SwitchTab(int index);
    // A press on the tab strip at (x, y): the double-click rule.
    void TabMouseDown(int x, int y);
    void ProjectListChanged();
    void FileDrop1FileDrop(const std::vector<std::string>& names);

    // Runs a command as its menu entry, button or key does (nothing when it is disabled).
    void Execute(int id);
    bool CommandEnabled(int id) const;
    bool CommandChecked(int id) const;
    bool Changed() const { return CommandEnabled(actSaveProject); }
    std::string StatusText() const { return status_; }
    // The current project's record as the list holds it now (none without tabs, and none for
    // the tab of a project that left the list with unsaved rows).
    std::optional<TQProjectSection> CurrentProject() const;
    // The file of the current tab's project (empty without tabs).
    std::string CurrentPath() const;
    // The current tab shows a project that has left the list; its unsaved rows wait for the
    // user's decision.
    bool CurrentTabKept() const { return keptTab_ && CurrentTab() == tbcProjectEditor.Count() - 1; }
    int CurrentTab() const { return tbcProjectEditor.Index(); }
    const TQItems& ClipItems() const { return ClipItems_; }
    ListViewRowList& Rows() { return rows_; }
    // The menu bar's menus and the pop-up menu (tests read captions and states from them).
    HMENU MainMenuHandle(int index) const { return mnbMenu.Menu(index); }
    HMENU ItemPopupHandle() const { return ppmItemRight ? ppmItemRight->Get() : nullptr; }
    // Sets the menus' enabled states and check marks as opening them does.
    void PrepareMenu(HMENU menu);

    ui::CoolBar clbToolBar;
    ui::MenuBar mnbMenu;
    ui::ToolBar tlbMain;
    ui::ToolBar tlbItemEdit;
    ui::TabControl tbcProjectEditor;
    TQDnDListView lsvFileList;
    ui::Splitter Splitter1;
    ui::TabControl PageControl1;
    FolderTree ftvTree;
    TQDnDCheckListBox clbProjectList;
    ui::StatusBar stbStatus;

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void FormCreate();
    void FormDestroy();
    void CreateControls();
    void BuildMenus();
    void BuildToolBars();
    void LayoutControls();
    void ShowPage(int page);
    void ReadLayout();
    void WriteLayout();
    void SetChanged(bool changed);
    void SetEnabled(int id, bool enabled);
    void SetChecked(int id, bool checked);
    void SetStatus(const std::string& text);
    void RefreshStatus();
    // The selected row and the number of rows (the project and the number without a selection).
    void ShowRowStatus();
    void lsvFileListSelectItem();
    void ChangeExecTiming(int tag);
    void ItemPropertyChange(int id, int tag);
    void ShowItemPopup(POINT screen);
    bool OnNotify(const NMHDR* hdr, LRESULT& result);
    void OnCommand(int id);
    void MinimizeApplication();
    void FlipToolWindow();
    unsigned long Owner() const { return reinterpret_cast<uintptr_t>(Handle()); }

    // The commands.
    void actCopyExecute();
    void actCutExecute();
    void actPasteExecute();
    void actDeleteExecute();
    void actSelectAllExecute();
    void actItemPropertyExecute();
    void actAddSourceItemExecute();
    void actAddRegItemExecute();
    void actUndoExecute();
    void actCheckSourceExecute();
    void actActiveExecute();
    void actProjectPropertyExecute();
    void actAutomaticExecute();
    void actOrvanePropertyExecute();
    void actNewProjectExecute();
    void actSaveAsExecute();
    void actSaveProjectExecute();
    void ShowHelpContents();
    void ShowHelpSearch();
    void PreviewProject();
    void PreviewItems();
    void RestoreProject();
    void OpenProjectWindow(int id); // the preview or the restore window of the project
    void SelectAndRun();
    void RegisterAssociation();
    void ShowAbout();
    void OpenSource();
    void OpenDestination();
    void ClearLog();
    void CloseEditor();
    void QuitOrvane();
    void AddItems(const TQItems& items);
    int TabOfPath(const std::string& path) const;
    // Whether the project a dialog was opened on is still the one on screen; if not, the
    // user is told and the caller writes nothing.
    bool StillEditing(const std::string& path, const std::string& name);
    // Saves the rows into the project of `path`, as the file holds it now.
    bool SaveRowsTo(const std::string& path, const std::string& name);

    static LRESULT CALLBACK ListSubclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK TabSubclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    // The shortcuts, Alt with a menu title's letter and F10, for the loops' pre-translate step.
    bool TranslateKeys(MSG& msg);

    EditorHost host_;
    ListUpdateSubscribers::Subscription listSubscription_;
    // The project file of each tab, in tab order; a project that left the list while its rows
    // had unsaved changes keeps a last tab of its own (keptTab_) until the user decides.
    std::vector<std::string> tabPaths_;
    bool keptTab_ = false;
    std::string keptName_;
    // Rows are being placed (their questions may be open).
    int placing_ = 0;
    struct Placing {
        explicit Placing(int& n) : n_(n) { ++n_; }
        ~Placing() { --n_; }
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;
        int& n_;
    };
    ListViewRowList rows_{lsvFileList};
    TQItems ClipItems_;
    ColumnSortState sort_;
    std::map<int, bool> enabled_;
    std::map<int, bool> checked_;
    DWORD lastTabClick_ = 0;
    int tabX0_ = 0, tabY0_ = 0;
    std::string status_;
    int dpi_ = 96;
    int panelWidth_ = 188; // pixels, scaled
    bool updatingPanel_ = false;
    bool destroyed_ = false;
    bool flipped_ = false; // the application window's style is flipped while the editor is open
    HWND focus_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::optional<ui::PreTranslateHandler> keys_;
    platform::UniqueFont font_;
    ui::ImageList mainImages_, itemImages_, listImages_;
    std::optional<ui::PopupMenu> ppmItemRight;
    ui::Tooltips tips_;
};

} // namespace orv::editor
