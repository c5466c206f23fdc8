#pragma once
// TfrmMain: the resident program's hidden main form. It owns the settings, the project
// manager, the launcher of a batch and the log of it; the application window, which carries
// the application title that a second start looks for, hands it the session and close
// messages.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/compare.h"
#include "common/handles_win.h"
#include "platform/help_win.h"
#include "platform/shell_win.h"
#include "preview/preview_window_win.h"
#include "properties/property_form_win.h"
#include "progress/progress_window_win.h"
#include "project/project_manager.h"
#include "resident/admin/admin_dialog_win.h"
#include "resident/failure_latch.h"
#include "resident/kernel_win.h"
#include "resident/realtime/realtime_manager_win.h"
#include "resident/run_log.h"
#include "resident/schedule/catch_up.h"
#include "resident/schedule/cpu_usage_win.h"
#include "resident/schedule/idle_meter.h"
#include "settings/settings.h"
#include "resident/tray_win.h"
#include "resident/version_box.h"
#include "restore/restore_window_win.h"
#include "ui/message_loop_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"
#include "ui/timer_win.h"
#include "ui/tray_icon_win.h"
#include "ui/window_win.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace orv {

struct NewProjectServices;
namespace editor {
class TfrmProject;
struct EditorHost;
} // namespace editor

struct MainFormServices {
    ui::Prompter* prompter = nullptr;
    platform::Shell* shell = nullptr;
    platform::Help* help = nullptr;
    // Makes the progress window; empty while the program has none.
    std::function<std::unique_ptr<ProgressView>(const ProgressHost&)> createProgressWindow;
    std::string programDir;  // ends with "\"
    std::string programFile; // the program's own path
    std::string settingsKey = kSettingsKey;
    ui::NotifyShell* notifyShell = nullptr; // null: the system's notification area
    ui::ModalRunner* modalRunner = nullptr; // null: the system's
    std::string updateEntryKey = kUpdateEntryKey;
    // The local time of the backup ages and of the catch-up's reckoning (the sleep, the
    // wake-up, the plan); empty: the system's clock.
    std::function<DateTime()> clock;
    // The milliseconds an engine's silence is measured in; empty: GetTickCount.
    std::function<DWORD()> ticks;
};

class TfrmMain : public ui::Window, private ui::ErrorSink {
  public:
    explicit TfrmMain(MainFormServices services);
    ~TfrmMain() override;

    // Creates the hidden window and runs FormCreate; false when the window cannot be made.
    bool CreateForm();

    void ShowInternalError(int code, const std::string& message);
    void LoadSettings();
    void SaveSettings();
    void StartMirroring(void* sender, TQProjectSection project, const std::string& realtimeFolder);
    void CancelRuns(bool allWithoutAsking);
    // Select and run: the projects the user ticks in the dialog are queued in list order.
    void ExecuteProject(void* sender);
    void mnuTerminateClick();
    // The administrator dialog, as the tray menu's item and the hotkey open it; nothing
    // happens while it is open.
    void ShowAdminDialog() { mnuAdminModeClick(); }
    void mnuAdminModeClick() { hhkAdminHotKey(this, 1); }
    void hhkAdminHotKey(void* sender, int index);
    AdminDialog& Admin() { return admin_; }
    void mnuDisplayLogClick();
    // "保留中の削除を確認": asks about each project whose run held removals; Yes runs it once
    // with them allowed.
    void mnuHeldRemovalsClick();
    // The project editor, shown modally; while it is open a second call only brings the
    // program forward. PrepareEditor, when set, fills in the editor's hooks (the windows
    // that other parts of the program build).
    void ShowProjectEditor();
    // The properties dialog in program mode (the tray's "Orvane のプロパティ").
    void ShowProgramProperties(HWND owner = nullptr);
    std::function<void(editor::EditorHost&)> PrepareEditor;
    bool EditorOpen() const { return editor_ != nullptr; }
    // Opens the restore window of the listed project at `projectPath` (false: not listed).
    bool ShowRestore(const std::string& projectPath);
    // Adds lines to the log when the program keeps one: to the running batch's log, or else
    // to the end of the log file.
    void AppendToLog(const std::vector<std::string>& lines);
    TfrmRestore* RestoreWindow() const { return restore_.get(); }
    // Opens the preview of the listed project at `projectPath`, of the items at `addresses`
    // only when some are given (false: not listed).
    bool ShowPreview(const std::string& projectPath, std::vector<std::string> addresses = {});
    TfrmPreview* PreviewWindow() const { return preview_.get(); }
    // The message queue has run empty (the message loop calls it each time).
    void ApplicationIdle();
    // The main loop's turn between messages, where no handler is running: the launchers and
    // progress windows that handlers were done with are released here, never from inside a
    // box's or dialog's message loop, where the handler that retired them is still running.
    void ReleaseRetired();
    int32_t GetCpuUsage();
    int32_t GetOiiValue() const { return OiiValueFor(idle_, Settings.IdleDecision); }

    // The messages the application window passes on.
    LRESULT SessionMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    TQOrvaneProperty Settings;
    bool SessionEnding = false;
    // The one listener of every rebuild of the real-time watchers (an open editor or
    // properties dialog).
    ListUpdateSubscribers OnListUpdate;
    ui::Timer tmrCheckTime;
    // The delay between a start or a wake-up and the catch-up runs it planned.
    ui::Timer tmrCatchUp;
    const CatchUpPlan& CatchUps() const { return catchUp_; }
    // Real-time changes seen while the program was in manual mode, by project path and folder:
    // run once when it is automatic again. Kept in memory only: the program's end forgets them.
    const std::set<std::pair<std::string, std::string>>& ManualModeChanges() const {
        return manualChanges_;
    }

    // The tray icon and its menu.
    ui::TrayIcon triTray;
    void UpdateTrayIcon();
    // Shown unless the administrator withdrew it (at start and after the administrator's OK).
    void UpdateTrayVisibility();
    void triTrayMouseMove();
    ui::PopupMenu ppmMenuPopup();
    void TrayCommand(unsigned command);
    void mnuProjectEditorClick();
    void mnuAutomaticClick();
    void mnuOrvanePorpertyClick();
    void mnuAboutClick();
    // What the tray's commands open that other windows of the program provide; an empty one
    // leaves its command without effect. The restrictions are checked before they are called.
    struct {
        std::function<void()> projectEditor;
        std::function<void()> programProperties;
        std::function<void()> selectProject; // ExecuteProject
        std::function<void()> adminMode;     // the administrator dialog, as its hotkey opens it
    } TrayHooks;
    const TrayFailures& Failures() const { return failures_; }
    // Projects whose last run held removals (by path): their names and the runs' reasons.
    struct HeldRemovals {
        std::string name, reason;
    };
    const std::map<std::string, HeldRemovals, NoCaseLess>& Held() const { return held_; }
    const TrayImages& TrayPictures() const { return trayImages_; }
    // The active projects gone longer than their limit without a good run, as last checked.
    const std::vector<StaleProject>& StaleBackups() const { return stale_; }
    // Checks the projects' last good runs: the warning image and tooltip follow, and once a
    // day the balloon (the check timer calls it every second).
    void CheckBackupAges();
    bool Batching() const { return kernel_ != nullptr; }

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Report(int code, const std::string& message) override { ShowInternalError(code, message); }

    void FormCreate();
    // False (after saying so) when a help file beside the program is not this program's; a
    // missing one is no reason to stop.
    bool CheckProgramFiles();
    void tmrCheckTimeTimer();
    void ListLoaded();
    // Writes `text` at the end of the log file (with `replace`, as the whole file).
    void WriteLogFile(const std::string& text, bool replace);
    // The log's entries not yet in its file, written (kept for the next save on a failure).
    void SaveLog();
    bool FormCloseQuery() const;
    void FormDestroy();
    void ProjectListMissing();
    // What the new-project dialog needs of the program, wherever it is opened from.
    NewProjectServices NewProjectDialogServices();
    // What the properties dialog needs of the program, in any mode.
    PropertyServices PropertyDialogServices();
    void Terminate();
    // At a user's first start: the project file type, and the question of the Startup link.
    void FirstStart();
    void RegisterAdminHotkey();
    void StoreAdminPassword(const std::string& stored);

    void ProgressUpdate(const RunProgress& state);
    void EndFileOperation(int32_t code, const std::string& first, const std::string& second);
    void EndProject(int32_t endCode, const std::string& reason);
    void EndMirroring();
    template <class F> void UnderLogLock(F&& body);

    // Catch-up runs, the machine's sleep and the return to automatic mode.
    // The runs missed while the program did not check from `lastCheck` on, planned to start
    // after the settings' delay.
    void PlanCatchUp(const TQProjectSections& projects, const TQExecuteSections& executes,
                     DateTime lastCheck);
    void tmrCatchUpTimer();
    // The log's line for a catch-up run, once its project's block has begun.
    void NoteCatchUpRun();
    void PowerBroadcast(WPARAM event);
    // While a batch runs the system does not sleep for idleness.
    void KeepAwake(bool on);
    void RunChangesSeenInManualMode();
    // The changes of the manual mode are kept beside the settings as they come, so that a
    // program ended (the machine shut down) before it is automatic again still runs them.
    void LoadManualModeChanges();
    void StoreManualModeChanges();
    // When the program last checked the schedule, as the registry keeps it across its end.
    DateTime StoredLastCheck() const;
    void StoreLastCheck(DateTime when);
    // The registry's CatchUpDelay (seconds, 0 to an hour; 2 minutes when not set).
    uint32_t CatchUpDelayMs() const;
    DateTime Now() const { return services_.clock ? services_.clock() : NowLocal(); }

    std::string IniPath() const { return services_.programDir + "Orvane.ini"; }
    std::string ListPath() const { return services_.programDir + "_orvane.prj"; }

    MainFormServices services_;
    std::unique_ptr<platform::HelpWithoutFile> helpWithoutFile_; // services_.help points here
    std::string helpFile_;
    std::unique_ptr<TQRealTimeManager> rtmRealtime;
    std::unique_ptr<TQOrvaneProjectManager> manager_;
    std::unique_ptr<TQOrvaneKernel> kernel_;
    std::unique_ptr<ProgressView> progress_;
    std::vector<std::unique_ptr<TQOrvaneKernel>> retiredKernels_; // see ReleaseRetired
    std::vector<std::unique_ptr<ProgressView>> retiredProgress_;
    editor::TfrmProject* editor_ = nullptr; // while it is open
    std::unique_ptr<TfrmRestore> restore_;
    std::unique_ptr<TfrmPreview> preview_;
    std::vector<std::string> restoreNames_; // captions of the tray's restore submenu
    std::map<std::string, HeldRemovals, NoCaseLess> held_;
    bool heldThisRun_ = false; // the running project's run held removals
    bool failedThisRun_ = false; // a file operation of the running project's run failed
    // The good runs: kept since `goodRunsSince_` (stored at the first start that kept them),
    // the balloon about runs too old shown once a day (its day stored too).
    void LoadBackupWatch();
    DateTime goodRunsSince_ = 0;
    StaleBalloonDay staleBalloon_;
    std::vector<StaleProject> stale_;
    RunLog log_;
    bool logReplace_ = false; // the batch's first save replaces the log file
    platform::HotKeyRegistration adminHotkey_;
    AdminDialog admin_;
    IdleMeter idle_;
    CpuUsage cpu_;
    platform::UniqueFont font_;
    TrayImages trayImages_;
    TrayFailures failures_;
    std::string RunningName() const;
    CatchUpPlan catchUp_;
    std::map<std::string, DateTime, NoCaseLess> catchUpNotes_; // queued catch-up runs: their times
    DateTime lastTick_ = 0;    // the last one-second check (manual mode or not)
    DateTime asleepSince_ = 0; // the machine announced its sleep then; 0 while awake
    DateTime lastResume_ = 0;
    bool keptAwake_ = false;
    std::set<std::pair<std::string, std::string>> manualChanges_;
    bool inCheckTime_ = false;       // tmrCheckTimeTimer is running (a box of it is open)
    FailureLatch checkTimeFailures_; // the parts of the tick whose failure has been told
    bool settingsLoaded_ = false; // settings that were never loaded are not saved over
    bool destroyed_ = false;
    bool terminating_ = false; // the program is ending: the start goes no further
    // The one open window of each kind the tray opens modally; see ShowOnce.
    ui::ModalForm* propertiesOpen_ = nullptr;
    ui::ModalForm* aboutOpen_ = nullptr;
    ui::ModalForm* selectOpen_ = nullptr;
    // Runs `show` (which shows its window through the runner it is given) unless a window of
    // that kind is open: that one is brought to the front instead.
    void ShowOnce(ui::ModalForm*& open, const std::function<void(ui::ModalRunner&)>& show);
    bool logStartFailed_ = false; // this batch's log could not start: said once, runs go on
    ui::SystemModalRunner systemRunner_; // the runner of modal forms when none is given
    // Every loop of the thread (the main loop, dialogs', boxes') feeds the idle measure and
    // runs the dialog keys of modeless windows.
    std::unique_ptr<ui::LoopHooksScope> loopHooks_;
    ui::ModalRunner& Runner() {
        return services_.modalRunner ? *services_.modalRunner : systemRunner_;
    }
};

// The application window: hidden, no taskbar button, titled with the application title.
class ApplicationWindow : public ui::Window {
  public:
    explicit ApplicationWindow(TfrmMain* form) : form_(form) {}
    bool CreateWindowed();

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    TfrmMain* form_;
};

// The date and time as the log writes them: the user's short date and long time formats.
std::string LogNow();

} // namespace orv
