#include "resident/main_form_win.h"

#include "common/last_error_win.h"
#include "help/chm_file.h"
#include "help/help_version.h"

#include "common/compare.h"
#include "common/datetime.h"
#include "common/user_datetime_win.h"
#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "report/report_messages.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "editor/new_project.h"
#include "editor/new_item_dialog_win.h"
#include "editor/new_project_dialog_win.h"
#include "editor/project_editor_win.h"
#include "editor/shortcut_operation_win.h"
#include "editor/select_project_win.h"
#include "project/settings_lock.h"
#include "properties/new_project_details_win.h"
#include "resident/internal_error.h"
#include "resident/log_file.h"
#include "resident/log_lock_win.h"
#include "project/due_rules.h"
#include "settings/settings_win.h"
#include "resident/tray_menu.h"
#include "resident/version_box_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/help_route_win.h"

#include <algorithm>
#include <system_error>

namespace orv {

namespace {

constexpr int kAdminHotkeyId = 1;
constexpr UINT_PTR kTimerCheckTime = 1;
constexpr UINT_PTR kTimerCatchUp = 2;
// The registry values of the catch-up: the delay after a start or a wake-up (seconds), and
// when the program last checked the schedule (written at its end and at the machine's sleep).
constexpr const char* kCatchUpDelayValue = "CatchUpDelay";
constexpr const char* kLastCheckValue = "LastDueCheck";
constexpr int32_t kDefaultCatchUpDelaySeconds = 120;

std::wstring DateTimeText(bool date, const SYSTEMTIME* at = nullptr) {
    SYSTEMTIME st;
    if (at)
        st = *at;
    else
        GetLocalTime(&st);
    wchar_t buf[128] = {};
    int n = date ? GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, 128,
                                   nullptr)
                 : GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buf, 128);
    return n > 0 ? std::wstring(buf, static_cast<size_t>(n - 1)) : std::wstring();
}

} // namespace

std::string LogNow() {
    return LogDateTime(Narrow(DateTimeText(true)), Narrow(DateTimeText(false)));
}

namespace {
// A local date-time as the log writes the current one.
std::string LogTimeOf(DateTime t) {
    const CivilTime c = ToCivil(t);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(c.year);
    st.wMonth = static_cast<WORD>(c.month);
    st.wDay = static_cast<WORD>(c.day);
    st.wHour = static_cast<WORD>(c.hour);
    st.wMinute = static_cast<WORD>(c.minute);
    st.wSecond = static_cast<WORD>(c.second);
    return LogDateTime(Narrow(DateTimeText(true, &st)), Narrow(DateTimeText(false, &st)));
}
} // namespace

TfrmMain::TfrmMain(MainFormServices services)
    : triTray(services.notifyShell), services_(std::move(services)),
      log_(
          LogNow, [](int code) { return SystemErrorText(static_cast<unsigned long>(code)); },
          [] { return static_cast<uint64_t>(GetTickCount64()); }) {
    Settings = DefaultSettings(services_.programDir);
    // Every window of the program asks for help through this: without the help file the
    // program still runs, and the first request for help says why none comes.
    if (services_.help) {
        helpWithoutFile_ = std::make_unique<platform::HelpWithoutFile>(
            services_.help, [this](unsigned long owner, const std::string& chm) {
                services_.prompter->Message(owner, std::string(str::kHelpUnavailableCaption),
                                            str::Format1(str::kHelpUnavailableText, chm),
                                            MB_ICONWARNING | MB_OK);
            });
        services_.help = helpWithoutFile_.get();
    }
    TrayHooks.selectProject = [this] { ExecuteProject(this); };
    TrayHooks.projectEditor = [this] { ShowProjectEditor(); };
}

TfrmMain::~TfrmMain() {
    if (Handle()) Destroy();
    FormDestroy();
    loopHooks_.reset();
}

bool TfrmMain::CreateForm() {
    SetErrorSink(this);
    loopHooks_ = std::make_unique<ui::LoopHooksScope>(
        ui::LoopHooks{[](MSG& m) { return ui::HelpKey(m) || ui::HandleDialogKeys(m); },
                      [this] { ApplicationIdle(); }});
    ui::WindowClass cls;
    cls.name = L"TfrmMain";
    // Shown, it is the administrator dialog: a fixed dialog frame with the help button.
    if (!Create(cls, Wide(str::kMainFormCaption), WS_CAPTION | WS_SYSMENU,
                WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP))
        return false;
    FormCreate();
    return true;
}

void TfrmMain::ShowInternalError(int code, const std::string& message) {
    services_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                                std::string(str::kInternalErrorCaption),
                                InternalErrorText(code, message), MB_ICONERROR | MB_OK);
}

void TfrmMain::FormCreate() {
    try {
        if (!CheckProgramFiles()) {
            Terminate();
            return;
        }
        UnlockSettings();
        SessionEnding = false;
        helpFile_ = ChangeFileExt(services_.programFile, ".chm");
        font_ = ui::CreateFormFont(ui::DpiOf(Handle()));
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        trayImages_.Load(Instance());
        triTray.SetErrorSink(this);
        if (!triTray.Create())
            ThrowLastError("triTray");
        triTray.SetTip(std::string(str::kTrayStartingTip));
        triTray.OnMouseMove = [this] { triTrayMouseMove(); };
        triTray.OnDblClick = [this] { mnuProjectEditorClick(); };
        triTray.OnRightButtonDown = [this](POINT at) {
            ui::PopupMenu menu = ppmMenuPopup();
            menu.Track(triTray.Handle(), at.x, at.y);
        };
        triTray.OnLeftButtonDown = [this](POINT at) {
            if (auto* window = dynamic_cast<ProgressWindow*>(progress_.get()))
                window->PopupMenuAt(at.x, at.y);
        };
        triTray.OnCommand = [this](UINT command) { TrayCommand(command); };
        AdminDialogHost admin;
        admin.settings = &Settings;
        admin.prompter = services_.prompter;
        admin.modalRunner = services_.modalRunner;
        admin.help = services_.help;
        admin.helpFile = helpFile_;
        admin.saveSettings = [this] { SaveSettings(); };
        admin.registerHotkey = [this] { RegisterAdminHotkey(); };
        admin.updateTrayVisibility = [this] { UpdateTrayVisibility(); };
        admin.storePassword = [this](const std::string& stored) { StoreAdminPassword(stored); };
        admin_.SetHost(std::move(admin));
        admin_.CreateControls(Handle(), ui::DpiOf(Handle()), font_.Get());
        if (!TrayHooks.adminMode) TrayHooks.adminMode = [this] { ShowAdminDialog(); };
        LoadSettings();
        try {
            LoadManualModeChanges();
        } catch (...) {
            // Unreadable: the changes of an earlier manual mode wait for their next change.
        }
        // The update checker's entry is no reason to stop the start.
        try {
            WriteUpdateEntry(MakeUpdateEntry(BuiltVersion(), services_.programFile),
                             services_.updateEntryKey);
        } catch (...) {
            ReportCurrentFailure(kErrFormCreate);
        }
        settingsLoaded_ = true;

        rtmRealtime = std::make_unique<TQRealTimeManager>(static_cast<ui::ErrorSink*>(this));
        rtmRealtime->OnChange = [this](void* sender, TQProjectSection p,
                                       const std::string& folder) {
            StartMirroring(sender, std::move(p), folder);
        };
        manager_ = std::make_unique<TQOrvaneProjectManager>(ListPath());
        manager_->OnListMissing = [this](TQOrvaneProjectManager*) { ProjectListMissing(); };
        manager_->OnListChanged = [this](TQOrvaneProjectManager*) { ListLoaded(); };
        manager_->OnDue = [this](void* sender, TQProjectSection p, const std::string& folder) {
            // A project waiting for its catch-up runs once, when the delay ends.
            if (catchUp_.Waiting(p.ProjectPath)) return;
            StartMirroring(sender, std::move(p), folder);
        };
        if (!tmrCheckTime.Start(Handle(), kTimerCheckTime, 1000))
            ThrowLastError("tmrCheckTime");
        // A list that exists without entries is not replaced by an empty one: it may hold
        // what a user wants to keep.
        // A list that cannot be read now is read again at the next reload; the start goes on.
        try {
            if (!io::FileExists(ListPath()))
                manager_->OpenList("");
            else if (!manager_->LoadProjects())
                ProjectListMissing();
            else {
                // The run dates as the files held them, before the start stamps them: what
                // fell due since then was missed while the program was not running.
                const TQProjectSections before = manager_->ProjectSections;
                const TQExecuteSections executes = manager_->ExecuteSections;
                manager_->StampLoadedProjects();
                PlanCatchUp(before, executes, StoredLastCheck());
            }
        } catch (...) {
            ReportCurrentFailure(kErrFormCreate);
        }
        if (terminating_) return;
        try {
            LoadBackupWatch();
            CheckBackupAges();
        } catch (...) {
            ReportCurrentFailure(kErrFormCreate);
        }
        ShowWindow(Handle(), SW_HIDE);
        idle_.Start(GetTickCount());

        if (Settings.Automatic) {
            const TQProjectSections projects = manager_->ProjectSections;
            const TQExecuteSections executes = manager_->ExecuteSections;
            for (size_t i = 0; i < projects.size() && i < executes.size(); ++i) {
                if (!projects[i].Active || !executes[i].ExecuteOnStarting) continue;
                StartMirroring(this, projects[i], "");
                // Many requests at start: what others send meanwhile (the engine's reports, a
                // question whether the program answers, the session's end) is handled between
                // them, as the message loop would.
                MSG msg;
                PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                if (destroyed_ || terminating_ || !manager_) break;
            }
        }
    } catch (...) {
        ReportCurrentFailure(kErrFormCreate);
    }
}

bool TfrmMain::CheckProgramFiles() {
    // A help file beside the program must be the one built with it: help opened from another
    // version (or another program's file) would show the wrong pages. A missing one stops
    // nothing: the backups run without it, and help says so when it is asked for.
    const std::string help = ChangeFileExt(services_.programFile, ".chm");
    std::optional<std::string> bytes;
    if (io::FileExists(help)) {
        std::string data;
        if (io::ReadWholeFile(help, data) == 0)
            bytes = std::move(data);
        else
            bytes = std::string();
    }
    std::string found;
    const help::HelpFileState state =
        help::CheckHelpFile(bytes, help::kHelpTitle, help::kHelpTitlePrefix, &found);
    if (state == help::HelpFileState::Ours || state == help::HelpFileState::Missing) return true;
    std::string text;
    switch (state) {
    case help::HelpFileState::OtherVersion:
        text = str::Format1(str::Format1(str::Format1(str::kHelpFileVersionText, help), found),
                            help::kHelpTitle);
        break;
    default:
        text = str::Format1(str::kForeignHelpFileText, help);
    }
    services_.prompter->Message(reinterpret_cast<uintptr_t>(Handle()),
                                std::string(str::kStartupErrorCaption), text, MB_ICONERROR | MB_OK);
    return false;
}

void TfrmMain::ApplicationIdle() {
    try {
        idle_.ApplicationIdle();
    } catch (...) {
        ReportCurrentFailure(kErrApplicationIdle);
    }
}

void TfrmMain::ReleaseRetired() {
    retiredKernels_.clear();
    retiredProgress_.clear();
}

int32_t TfrmMain::GetCpuUsage() {
    return cpu_.Get();
}

void TfrmMain::tmrCheckTimeTimer() {
    // A box shown from here runs a message loop that delivers this timer again every second:
    // the ticks that come while one of its own boxes is open are skipped.
    if (inCheckTime_) return;
    inCheckTime_ = true;
    lastTick_ = Now();
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inCheckTime_};
    // Each part of the tick tells its failure once, not at every tick, until it works again.
    enum Part {
        kTray = kErrTrayRefresh,
        kIdle = kErrIdleBefore,
        kDue = kErrDueCheck,
        kLogSave = kErrLogSaveTick,
        kAges = kErrBackupAgeCheck
    };
    auto failed = [this](Part part, int code) {
        if (checkTimeFailures_.Failed(part)) ReportCurrentFailure(code);
    };
    // Brings the icon back after the shell has restarted without telling.
    try {
        triTray.Refresh();
        checkTimeFailures_.Succeeded(kTray);
    } catch (...) {
        failed(kTray, kErrTrayRefresh);
    }
    int code = kErrIdleBefore;
    try {
        if (Settings.IdleDecision == 0) {
            code = kErrIdleSample;
            idle_.OiiTick(GetTickCount(), Settings.IdleValue);
            code = kErrIdleAfterSample;
        } else {
            code = kErrIdleCpu;
            const int32_t usage = GetCpuUsage();
            idle_.CpuTick(GetTickCount(), usage, Settings.IdleValue);
        }
        checkTimeFailures_.Succeeded(kIdle);
    } catch (...) {
        failed(kIdle, code);
    }
    // Manual mode too: a program left in it is how backups stop without anyone noticing.
    try {
        CheckBackupAges();
        checkTimeFailures_.Succeeded(kAges);
    } catch (...) {
        failed(kAges, kErrBackupAgeCheck);
    }
    code = kErrModeTest;
    Part part = kDue;
    try {
        if (!Settings.Automatic || !manager_) return;
        code = kErrDueCheck;
        // Automatic again, however it was switched (the menu, the properties, the
        // administrator): the real-time changes of the manual mode run now.
        RunChangesSeenInManualMode();
        manager_->CheckDueProjects(IdleMinutes(GetTickCount(), idle_.IdleSince));
        checkTimeFailures_.Succeeded(kDue);
        part = kLogSave;
        code = kErrLogLockTick;
        UnderLogLock([&] {
            // Between batches the entries a failed save kept wait for the next batch.
            if (!log_.Active() || !kernel_) return;
            code = kErrLogSaveTick;
            SaveLog();
            code = kErrAfterLogSave;
        });
        checkTimeFailures_.Succeeded(kLogSave);
    } catch (...) {
        failed(part, code);
    }
}

void TfrmMain::ListLoaded() {
    try {
        if (!rtmRealtime || !manager_) return;
        // A change still in its quiet time survives the rebuild when its folder is still
        // watched: every run's start and end reloads the list.
        rtmRealtime->BeginRebuild();
        struct End {
            TQRealTimeManager& m;
            ~End() { m.EndRebuild(); }
        } end{*rtmRealtime};
        rtmRealtime->Delay = Settings.RealtimeDelay;
        const TQProjectSections projects = manager_->ProjectSections;
        for (const TQProjectSection& p : projects) {
            if (!p.Active) continue;
            // A project that cannot be read now is watched again after the next reload.
            try {
                manager_->LoadItems(p);
            } catch (const ProjectFileError&) {
                manager_->ClearItems();
                continue;
            }
            const TQItems items = std::move(manager_->Items);
            manager_->ClearItems();
            for (const TQItem& item : items)
                if (item.Timing == kTimingRealtime && item.Category != kCategoryRegistry)
                    rtmRealtime->AddFolder(item.Address, item.SubFolder, p);
        }
        OnListUpdate.Notify();
    } catch (...) {
        ReportCurrentFailure(kErrListLoaded);
    }
}

void TfrmMain::LoadSettings() {
    if (!platform::TQRegEx().KeyExists(services_.settingsKey)) FirstStart();
    Settings = LoadRegistrySettings(services_.settingsKey, services_.programDir);
    // An Orvane.ini that cannot be read now (held open, a folder of that name) keeps its
    // [Admin] section for the next start; the settings of the registry hold meanwhile.
    try {
        SettingsLockGuard lock;
        TQOrvaneProperty& s = Settings;
        int err = UpdateIniFile(IniPath(), [&](IniDocument& doc) { TakeAdminSection(doc, s); });
        if (err) throw std::system_error(err, std::system_category(), "Orvane.ini");
    } catch (...) {
        ReportCurrentFailure(kErrFormCreate);
    }
    RegisterAdminHotkey();
    UpdateTrayVisibility();
    UpdateTrayIcon();
}

void TfrmMain::FirstStart() {
    try {
        RegisterProjectFileType(services_.programFile);
    } catch (...) {
        // Without the file type the program still works: said, and the start goes on.
        ReportCurrentFailure(kErrFormCreate);
    }
    // The startup shortcut is created only on Yes. This question comes up again at the next start
    // if the settings key still does not exist then.
    if (services_.prompter->Message(
            reinterpret_cast<uintptr_t>(Handle()), std::string(str::kStartupQuestionCaption),
            std::string(str::kStartupQuestionText), MB_ICONQUESTION | MB_YESNO) == IDYES)
        CreateStartupShortCut(services_.programFile);
}

void TfrmMain::RegisterAdminHotkey() {
    unsigned modifiers = 0, key = 0;
    ShortcutToHotkey(Settings.AdminHotkey, modifiers, key);
    adminHotkey_.Unregister();
    // Another program holding the combination leaves the program without its hotkey.
    (void)adminHotkey_.Register(Handle(), kAdminHotkeyId, modifiers, key);
}

// Writes this one value at once, without the other settings. A key that cannot be opened throws,
// so the caller does not take the password for stored.
void TfrmMain::StoreAdminPassword(const std::string& stored) {
    platform::TQRegEx reg;
    if (!reg.OpenKey(services_.settingsKey, true))
        throw platform::RegistryError("cannot open " + services_.settingsKey, ERROR_ACCESS_DENIED);
    reg.WriteString("AdminPassword", stored);
}

void TfrmMain::hhkAdminHotKey(void* sender, int index) {
    admin_.hhkAdminHotKey(sender, index);
}

void TfrmMain::SaveSettings() {
    SaveRegistrySettings(services_.settingsKey, Settings);
}

void TfrmMain::ProjectListMissing() {
    try {
        const unsigned long owner = reinterpret_cast<uintptr_t>(Handle());
        FirstStartServices first;
        first.prompter = services_.prompter;
        first.owner = owner;
        first.showHelp = [&] {
            if (services_.help) services_.help->ShowContext(owner, helpFile_, 1);
        };
        first.newProject = [&]() -> std::optional<NewProjectRecords> {
            return ShowNewProjectDialog(Runner(), Handle(), NewProjectDialogServices());
        };
        first.addItems = [&]() -> std::optional<editor::NewItemInput> {
            return NewItemWizardHook(Runner(), NewItemServices{services_.prompter, services_.help,
                                                               services_.shell, this, helpFile_})(
                Handle(), editor::NewItemPage::Path, {});
        };
        first.probe = [](const std::string& p) {
            if (io::DirectoryExists(p)) return editor::PathKind::Folder;
            return io::FileExists(p) ? editor::PathKind::File : editor::PathKind::Missing;
        };
        if (RunFirstStart(first, *manager_) == FirstStartResult::Cancelled) Terminate();
    } catch (...) {
        ReportCurrentFailure(kErrListMissing);
    }
}

NewProjectServices TfrmMain::NewProjectDialogServices() {
    NewProjectServices dialog;
    dialog.prompter = services_.prompter;
    dialog.help = services_.help;
    dialog.errors = this;
    dialog.programDir = services_.programDir;
    dialog.destinationRoot = DefaultDestinationRoot();
    dialog.helpFile = helpFile_;
    PropertyServices details;
    details.prompter = services_.prompter;
    details.errors = this;
    details.help = services_.help;
    details.helpFile = helpFile_;
    details.shell = services_.shell;
    dialog.projectProperties = ProjectPropertiesDetails(Runner(), details);
    return dialog;
}

// Hands out pointers to Settings, OnListUpdate and the manager, not copies, so a dialog works on
// the live state. The dialogs built from it must not outlive this object or its manager.
PropertyServices TfrmMain::PropertyDialogServices() {
    PropertyServices s;
    s.prompter = services_.prompter;
    s.errors = this;
    s.help = services_.help;
    s.helpFile = helpFile_;
    s.shell = services_.shell;
    s.runner = &Runner();
    s.settings = &Settings;
    s.saveSettings = [this] { SaveSettings(); };
    // Visibility and picture are separate settings effects, so both are refreshed after a change.
    s.updateTrayIcon = [this] {
        UpdateTrayVisibility();
        UpdateTrayIcon();
    };
    s.listUpdate = &OnListUpdate;
    s.manager = manager_.get();
    s.cpuUsage = [this] { return GetCpuUsage(); };
    s.oiiValue = [this] { return GetOiiValue(); };
    s.newProject = NewProjectHook(Runner(), NewProjectDialogServices());
    s.registerStartup = [this] { CreateStartupShortCut(services_.programFile); };
    s.unregisterStartup = [] { DeleteStartupShortCut(); };
    return s;
}

namespace {
// A runner that holds the form it runs in `open` while it runs.
class HoldingRunner : public ui::ModalRunner {
  public:
    HoldingRunner(ui::ModalRunner& inner, ui::ModalForm*& open) : inner_(inner), open_(open) {}
    int Run(ui::ModalForm& form, HWND owner) override {
        open_ = &form;
        struct Clear {
            ui::ModalForm*& p;
            ~Clear() { p = nullptr; }
        } clear{open_};
        return inner_.Run(form, owner);
    }

  private:
    ui::ModalRunner& inner_;
    ui::ModalForm*& open_;
};
} // namespace

void TfrmMain::ShowOnce(ui::ModalForm*& open, const std::function<void(ui::ModalRunner&)>& show) {
    // The tray stays usable while a window it opened is up: a second request for the same
    // window would edit the same settings twice over.
    if (open) {
        HWND w = open->FormHandle();
        if (w && IsIconic(w)) ShowWindow(w, SW_RESTORE);
        if (w) SetForegroundWindow(w);
        return;
    }
    HoldingRunner runner(Runner(), open);
    show(runner);
}

void TfrmMain::ShowProgramProperties(HWND owner) {
    if (SettingsRestricted(Settings)) return;
    ShowOnce(propertiesOpen_, [&](ui::ModalRunner& runner) {
        TfrmProperty form(PropertyDialogServices());
        form.Mode = kModeProgram;
        runner.Run(form, owner);
    });
}

// The quit message is only posted, so the code after the call still runs; the flag lets FormCreate
// stop early.
void TfrmMain::Terminate() {
    terminating_ = true;
    PostQuitMessage(0);
}

void TfrmMain::StartMirroring(void* sender, TQProjectSection project,
                              const std::string& realtimeFolder) {
    try {
        if (!realtimeFolder.empty() && !Settings.Automatic) {
            // Not lost: the change runs when the program is automatic again.
            if (manualChanges_.insert({project.ProjectPath, realtimeFolder}).second)
                StoreManualModeChanges();
            return;
        }
        if (!progress_ && services_.createProgressWindow) {
            ProgressHost host;
            host.cancelRuns = [this] { CancelRuns(false); };
            host.freePlace = [this] {
                return std::pair<int32_t, int32_t>(Settings.ProgressPositionX,
                                                   Settings.ProgressPositionY);
            };
            host.rememberFreePlace = [this](int32_t top, int32_t left) {
                Settings.ProgressPositionX = top;
                Settings.ProgressPositionY = left;
            };
            host.errors = this;
            progress_ = services_.createProgressWindow(host);
            if (progress_) {
                progress_->SetShowInDetail(Settings.ProgressShowInDetail);
                progress_->SetDisplayPosition(Settings.ProgressPosition);
                if (Settings.ProgressVisible) progress_->SetShown(true);
            }
        }
        if (!kernel_) {
            KernelHost host{Handle(), services_.prompter, this, services_.programDir};
            host.silenceLimitMs = Settings.EngineSilenceMinutes * 60000u;
            host.ticks = services_.ticks;
            try {
                kernel_ = std::make_unique<TQOrvaneKernel>(
                    host, KernelPriorityClass(Settings.KernelPriority));
            } catch (...) {
                ReportCurrentFailure(kErrKernelCreate);
                return;
            }
            kernel_->OnProgressUpdate = [this](const RunProgress& s) { ProgressUpdate(s); };
            kernel_->OnEndFileOperation = [this](int32_t c, const std::string& a,
                                                 const std::string& b) {
                EndFileOperation(c, a, b);
            };
            kernel_->OnEndMirroring = [this] { EndMirroring(); };
            kernel_->OnEndProject = [this](int32_t c, const std::string& reason) {
                EndProject(c, reason);
            };
            KeepAwake(true);
        }
        // A log that cannot be continued (held open by another program) is a problem of the
        // log, said once on its own: the runs happen all the same, and their failures stay
        // viewable from the program's own list.
        if (!log_.Active() && Settings.LogCreation && !logStartFailed_) {
            try {
                UnderLogLock([&] {
                    // Failures the user has not seen yet stay in the file: the batch appends.
                    const LogFileStart start = PrepareLogFile(
                        Settings.LogPath, Settings.LogAppend || failures_.AnyInLogFile(),
                        uint64_t(Settings.LogSizeLimit) * 1024);
                    if (start.error)
                        throw std::system_error(start.error, std::system_category(), "log");
                    if (start.rotated) failures_.LogReplaced();
                    logReplace_ = !Settings.LogAppend && !failures_.AnyInLogFile();
                    log_.Start(start.newFile);
                });
            } catch (...) {
                logStartFailed_ = true;
                ReportCurrentFailure(kErrLogStart);
            }
        }
        // Animated from before the run is queued: the launcher's first box (no engine) is part
        // of the batch. A batch that ends inside Enqueue stops it again.
        if (kernel_) triTray.StartAnimation(trayImages_.Frames());
        // The project as the list holds it now (a window may have saved it since the caller
        // read it); only its start is written back, the rest of the file stays as it is.
        TQProjectSection copy = project;
        for (const TQProjectSection& p : manager_->ProjectSections)
            if (EqualsNoCase(p.ProjectPath, project.ProjectPath)) copy = p;
        copy.RemovalConsent = project.RemovalConsent; // the request's, not the list's
        copy.PreviousExecuted = NowLocal();
        // Only the stamp changes: one file is written and nothing is reloaded, so that a
        // request costs the same whatever the number of projects.
        manager_->StampPreviousExecuted(copy.ProjectPath, copy.PreviousExecuted);
        copy.RealtimeFolder = realtimeFolder;
        if (kernel_) kernel_->Enqueue(copy);
    } catch (...) {
        ReportCurrentFailure(kErrStartMirroring);
    }
}

// Runs body between taking and releasing the lock. If taking fails, the failure is reported and
// body still runs, so log lines are not lost over it. Do not nest calls: the inner one would wait
// for the outer one's atom until the time limit breaks it.
template <class F> void TfrmMain::UnderLogLock(F&& body) {
    try {
        TakeLogLock();
    } catch (...) {
        ReportCurrentFailure(kErrLogLockTake);
    }
    struct Release {
        TfrmMain* self;
        // Releases also when body throws. A failure is caught inside because an exception leaving
        // a destructor would end the program.
        ~Release() {
            try {
                ReleaseLogLock();
            } catch (...) {
                self->ReportCurrentFailure(kErrLogLockRelease);
            }
        }
    } release{this};
    body();
}

void TfrmMain::ProgressUpdate(const RunProgress& s) {
    try {
        if (progress_) {
            progress_->SetCurrentPath(s.fileName);
            progress_->SetProjectName(s.projectName);
            progress_->SetRunMode(s.runMode);
            progress_->SetItemCount(s.itemCount);
            progress_->SetItemNumber(s.itemNumber);
            progress_->SetItemName(s.itemText);
            progress_->SetStep(static_cast<uint32_t>(s.step));
            progress_->SetStepPosition(s.index);
            progress_->SetStepTotal(s.total);
            progress_->SetCopyAmounts({s.planFiles, s.planKiB, s.filesDone, s.doneKiB});
        }
        const uint32_t step = progress_ ? progress_->Step() : static_cast<uint32_t>(s.step);
        const LogProgress p{s.runMode,    s.projectName, s.itemText, step,
                            s.itemNumber, s.doneKiB,     s.failedKiB};
        if (s.itemText == " " && log_.Active())
            UnderLogLock([&] { log_.Progress(p); });
        else
            log_.Progress(p);
        if (s.itemText == " ") NoteCatchUpRun();
    } catch (...) {
        ReportCurrentFailure(kErrProgressUpdate);
    }
}

void TfrmMain::EndFileOperation(int32_t code, const std::string& first, const std::string& second) {
    try {
        if (code == kResultRemovalsHeld && kernel_ && kernel_->Queue().current()) {
            const TQProjectSection& p = *kernel_->Queue().current();
            held_[p.ProjectPath] = {p.Name.empty() ? ExtractFileName(p.ProjectPath) : p.Name,
                                    second};
            heldThisRun_ = true;
        }
        if (IsFailedFileOperation(code)) failedThisRun_ = true;
        UnderLogLock([&] {
            for (std::string& f : log_.FileOperation(code, first, second))
                failures_.Add(RunningName(), std::move(f), log_.Active());
        });
    } catch (...) {
        ReportCurrentFailure(kErrEndFileOperation);
    }
}

void TfrmMain::EndProject(int32_t endCode, const std::string& reason) {
    try {
        // A run that went through without holding settles what an earlier run held.
        if (!heldThisRun_ && endCode == kEndDone && kernel_ && kernel_->Queue().current())
            held_.erase(kernel_->Queue().current()->ProjectPath);
        const bool good = IsGoodRun({endCode, failedThisRun_, heldThisRun_,
                                     kernel_ && kernel_->Queue().current() &&
                                         !kernel_->Queue().current()->RealtimeFolder.empty()});
        heldThisRun_ = false;
        failedThisRun_ = false;
        UnderLogLock([&] {
            for (std::string& f : log_.ProjectEnd(endCode, reason))
                failures_.Add(RunningName(), std::move(f), log_.Active());
        });
        // The engine waits in its last report: the project file is the program's to write.
        // A file that cannot be written now is said; the run's end goes on.
        try {
            if (good && kernel_ && kernel_->Queue().current())
                TQOrvaneProjectManager::WriteLastGoodRun(kernel_->Queue().current()->ProjectPath,
                                                         Now());
        } catch (...) {
            ReportCurrentFailure(kErrEndProject);
        }
        if (manager_) manager_->Reload();
        CheckBackupAges();
    } catch (...) {
        ReportCurrentFailure(kErrEndProject);
    }
}

void TfrmMain::EndMirroring() {
    try {
        // An Orvane.ini that cannot be written now is cleaned at the end of a later batch;
        // the batch ends all the same.
        try {
            SettingsLockGuard lock;
            int err = UpdateIniFile(IniPath(), [](IniDocument& doc) {
                doc.EraseSection("Lists");
                doc.EraseSection("MessageString");
            });
            if (err) throw std::system_error(err, std::system_category(), "Orvane.ini");
        } catch (...) {
            ReportCurrentFailure(kErrEndMirroring);
        }
        logStartFailed_ = false;
        // The launcher raised this from its own code, and the progress window's cancel may be
        // what ended the batch: both are still running, and a box below (a log that cannot be
        // saved) runs messages meanwhile. They go from the main loop.
        if (progress_) {
            progress_->SetShown(false);
            retiredProgress_.push_back(std::move(progress_));
        }
        if (kernel_) retiredKernels_.push_back(std::move(kernel_));
        KeepAwake(false);
        triTray.StopAnimation();
        UpdateTrayIcon();
        if (std::optional<TrayBalloon> b = failures_.BatchEnded())
            triTray.ShowBalloon(b->title, b->text, NIIF_WARNING);
        UnderLogLock([&] {
            if (!log_.Active()) return;
            // Entries that could not be written stay for the next save.
            SaveLog();
            log_.Free();
        });
    } catch (...) {
        ReportCurrentFailure(kErrEndMirroring);
    }
}

void TfrmMain::WriteLogFile(const std::string& text, bool replace) {
    const std::string folder = ExtractFilePath(Settings.LogPath);
    if (!folder.empty() && !io::DirectoryExists(folder))
        if (int err = io::CreateDirectories(folder))
            throw std::system_error(err, std::system_category(), "log folder");
    if (int err = WriteLogText(Settings.LogPath, text, replace))
        throw std::system_error(err, std::system_category(), "log");
}

void TfrmMain::SaveLog() {
    if (log_.Entries().empty() && !logReplace_) return;
    const bool replace = std::exchange(logReplace_, false);
    std::vector<std::string> entries = log_.TakeEntries();
    try {
        WriteLogFile(JoinLogEntries(entries), replace);
    } catch (...) {
        logReplace_ = replace;
        log_.PutBack(std::move(entries));
        throw;
    }
    if (replace) failures_.LogReplaced();
    failures_.LogWritten();
}

void TfrmMain::CancelRuns(bool allWithoutAsking) {
    if (!kernel_) return;
    bool all = allWithoutAsking;
    // Nothing more is copied while the user decides; the runs that are left go on once the
    // answer has been carried out.
    TQOrvaneKernel::Hold hold;
    if (!all) {
        hold = kernel_->HoldRuns();
        // The window's speed stands still with the copy, instead of falling towards nothing.
        if (progress_) progress_->SetHeld(true);
        struct GoOn {
            std::unique_ptr<ProgressView>& progress;
            ~GoOn() {
                if (progress) progress->SetHeld(false);
            }
        } goOn{progress_};
        all = services_.prompter->Message(
                  reinterpret_cast<uintptr_t>(Handle()), std::string(str::kCancelRunsCaption),
                  std::string(str::kCancelRunsText), MB_ICONINFORMATION | MB_YESNO) == IDYES;
    }
    if (kernel_) kernel_->Cancel(all);
}

void TfrmMain::ExecuteProject(void*) {
    if (Settings.AdminMode && Settings.AdminDisabledExecute) return;
    if (!manager_) return;
    // A copy: each run request rewrites its project file, which reloads the list.
    ShowOnce(selectOpen_, [&](ui::ModalRunner& runner) {
        const TQProjectSections projects = manager_->ProjectSections;
        editor::SelectAndRunProjects(projects, runner, Handle(), services_.help, helpFile_,
                                     [this](TQProjectSection project) {
                                         project.RemovalConsent = kConsentAsk;
                                         StartMirroring(this, project, "");
                                     });
    });
}

void TfrmMain::mnuHeldRemovalsClick() {
    // A copy: the answers run projects, whose ends change the map.
    const auto held = held_;
    for (const auto& [path, h] : held) {
        const int answer = services_.prompter->Message(
            reinterpret_cast<uintptr_t>(Handle()), std::string(str::kHeldConfirmCaption),
            str::FormatAll(str::kHeldConfirmText, {h.name, h.reason}),
            MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2);
        if (answer != IDYES || !manager_) continue;
        // The project as the list holds it now; one that left the list is not run.
        for (const TQProjectSection& p : manager_->ProjectSections) {
            if (!EqualsNoCase(p.ProjectPath, path)) continue;
            TQProjectSection run = p;
            run.RemovalConsent = kConsentAllow;
            StartMirroring(this, run, "");
            break;
        }
    }
}

void TfrmMain::mnuTerminateClick() {
    if (Settings.AdminMode && Settings.AdminDisabledExecute) return;
    CancelRuns(true);
    // Posted and not sent, so the menu or editor callback that led here returns before the window
    // is destroyed. WM_CLOSE then still passes through FormCloseQuery.
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

// Opens the restore window for the project whose path matches without regard to case. Returns
// false if there is no manager, no such project, no loadable items or no window.
bool TfrmMain::ShowRestore(const std::string& projectPath) {
    if (!manager_) return false;
    const auto& list = manager_->ProjectSections;
    auto p = std::find_if(list.begin(), list.end(), [&](const TQProjectSection& s) {
        return EqualsNoCase(s.ProjectPath, projectPath);
    });
    if (p == list.end()) return false;
    // The record and the items are copied, because the window stays open after this call while the
    // manager may reload its list.
    TQProjectSection project = *p;
    if (!manager_->LoadItems(project)) return false;
    TQItems items = manager_->Items;
    manager_->ClearItems();
    RestoreServices s;
    s.prompter = services_.prompter;
    s.help = services_.help;
    s.helpFile = helpFile_;
    s.writeLog = [this](const std::vector<std::string>& lines) { AppendToLog(lines); };
    s.errors = this;
    restore_.reset(); // one restore window at a time
    restore_ = std::make_unique<TfrmRestore>(std::move(s), std::move(project), std::move(items));
    if (!restore_->FormCreate()) {
        restore_.reset();
        return false;
    }
    restore_->Show();
    return true;
}

bool TfrmMain::ShowPreview(const std::string& projectPath, std::vector<std::string> addresses) {
    if (!manager_) return false;
    const auto& list = manager_->ProjectSections;
    auto p = std::find_if(list.begin(), list.end(), [&](const TQProjectSection& s) {
        return EqualsNoCase(s.ProjectPath, projectPath);
    });
    if (p == list.end()) return false;
    PreviewServices s;
    s.prompter = services_.prompter;
    s.help = services_.help;
    s.helpFile = helpFile_;
    s.programDir = services_.programDir;
    s.runNow = [this](TQProjectSection project) {
        project.RemovalConsent = kConsentAsk; // the user asked for it: held removals are asked about
        StartMirroring(this, project, "");
    };
    s.errors = this;
    preview_.reset(); // one preview at a time; a running one stops and changed nothing
    preview_ = std::make_unique<TfrmPreview>(std::move(s), *p, std::move(addresses));
    if (!preview_->FormCreate()) {
        preview_.reset();
        return false;
    }
    preview_->Show();
    return true;
}

void TfrmMain::AppendToLog(const std::vector<std::string>& lines) {
    if (!Settings.LogCreation) return;
    UnderLogLock([&] {
        if (log_.Active()) {
            log_.AddEntries(lines);
            return;
        }
        const LogFileStart start =
            PrepareLogFile(Settings.LogPath, true, uint64_t(Settings.LogSizeLimit) * 1024);
        if (start.error) throw std::system_error(start.error, std::system_category(), "log");
        if (start.rotated) failures_.LogReplaced();
        std::vector<std::string> entries;
        if (start.newFile) entries.push_back(LogHeaderEntry());
        entries.insert(entries.end(), lines.begin(), lines.end());
        WriteLogFile(JoinLogEntries(entries), false);
    });
}

void TfrmMain::mnuDisplayLogClick() {
    const unsigned long owner = reinterpret_cast<uintptr_t>(Handle());
    // Entries of a running batch are in the file before it is shown.
    try {
        UnderLogLock([&] {
            if (log_.Active()) SaveLog();
        });
    } catch (...) {
        // What could not be written is shown from the program's own list below.
    }
    const bool exists = io::FileExists(Settings.LogPath);
    const bool opened = exists && (!failures_.Failed() || failures_.AllInLogFile()) &&
                        services_.shell->Open(Settings.LogPath, ExtractFilePath(Settings.LogPath));
    if (failures_.Failed()) {
        // What is shown now is seen; failures that come while the box is open are not.
        const uint64_t shown = failures_.Last();
        // The failures not yet seen are shown from the program's own list when the log does
        // not hold them all (no log kept, a file replaced since) or cannot be opened.
        if (!opened) {
            std::string text = FailureListText(failures_);
            if (exists && failures_.AllInLogFile())
                text = str::Format1(str::kLogOpenFailedText, Settings.LogPath) + "\r\n\r\n" + text;
            services_.prompter->Message(owner, std::string(str::kFailureListCaption), text,
                                        MB_ICONWARNING | MB_OK);
        }
        // The user has seen what failed: the icon returns to its mode.
        failures_.Seen(shown);
        UpdateTrayIcon();
        return;
    }
    if (opened) return;
    if (exists)
        services_.prompter->Message(owner, std::string(str::kLogOpenFailedCaption),
                                    str::Format1(str::kLogOpenFailedText, Settings.LogPath),
                                    MB_ICONERROR | MB_OK);
    else
        services_.prompter->Message(owner, std::string(str::kLogMissingCaption),
                                    std::string(str::kLogMissingText), MB_ICONERROR | MB_OK);
}

void TfrmMain::ShowProjectEditor() {
    if (editor_) {
        HWND w = editor_->Handle();
        if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
        SetForegroundWindow(w);
        return;
    }
    if (!manager_) return;
    editor::EditorHost host;
    host.manager = manager_.get();
    host.prompter = services_.prompter;
    host.shell = services_.shell;
    host.help = services_.help;
    host.helpFile = helpFile_;
    host.settings = &Settings;
    host.listUpdates = &OnListUpdate;
    host.registerAssociation = [this] { RegisterProjectFileType(services_.programFile); };
    host.applicationWindow = FindWindowW(L"TApplication", Wide(str::kApplicationTitle).c_str());
    host.layoutKey = services_.settingsKey;
    host.errors = this;
    host.stopRealtime = [this] {
        if (rtmRealtime) rtmRealtime->ClearFolders();
    };
    host.terminate = [this] { mnuTerminateClick(); };
    host.updateTrayIcon = [this] { UpdateTrayIcon(); };
    host.selectAndRun = [this](HWND) { ExecuteProject(this); };
    host.showAbout = [this](HWND) { mnuAboutClick(); };
    host.programProperties = [this](HWND owner) {
        if (TrayHooks.programProperties)
            TrayHooks.programProperties();
        else
            ShowProgramProperties(owner);
    };
    host.projectProperties = [this](HWND owner, TQProjectSection& p, TQExecuteSection& e) {
        TfrmProperty form(PropertyDialogServices());
        form.Mode = kModeProject;
        form.ProjectRecord = p;
        form.ExecuteRecord = e;
        // The path checks at OK look at the items as the editor holds them now.
        if (editor_)
            for (size_t i = 0; i < editor_->Rows().Count(); ++i)
                form.ProjectItems.push_back(editor::ListItemToItem(editor_->Rows().Row(i)));
        if (Runner().Run(form, owner) != IDOK) return false;
        p = form.ProjectRecord;
        e = form.ExecuteRecord;
        return true;
    };
    host.itemProperties = [this](HWND owner, TQItem& item, const std::vector<std::string>& subs) {
        TfrmProperty form(PropertyDialogServices());
        form.Mode = kModeItem;
        form.ItemRecord = item;
        form.DestinationSubFolders = subs;
        if (editor_)
            if (auto p = editor_->CurrentProject()) form.ProjectDestination = p->Destination;
        if (Runner().Run(form, owner) != IDOK) return false;
        item = form.ItemRecord;
        return true;
    };
    host.preview = [this](const TQProjectSection& p, std::vector<std::string> addresses) {
        ShowPreview(p.ProjectPath, std::move(addresses));
    };
    host.restore = [this](const TQProjectSection& p) { ShowRestore(p.ProjectPath); };
    host.newProject = NewProjectHook(Runner(), NewProjectDialogServices());
    host.addItemWizard = NewItemWizardHook(
        Runner(),
        NewItemServices{services_.prompter, services_.help, services_.shell, this, helpFile_});
    if (PrepareEditor) PrepareEditor(host);
    editor::TfrmProject form(std::move(host));
    editor_ = &form;
    struct Clear {
        editor::TfrmProject*& p;
        ~Clear() { p = nullptr; }
    } clear{editor_};
    ui::SystemModalRunner system;
    ui::ModalRunner& runner = services_.modalRunner ? *services_.modalRunner : system;
    runner.Run(form, nullptr);
}

// Empty without an engine or between projects, so callers need no test of their own.
std::string TfrmMain::RunningName() const {
    if (!kernel_ || !kernel_->Queue().current()) return {};
    return kernel_->Queue().current()->Name;
}

void TfrmMain::UpdateTrayIcon() {
    triTray.SetIcon(
        trayImages_.Get(TrayStaticImage(Settings.Automatic, failures_, !stale_.empty())));
    triTrayMouseMove();
}

namespace {
// Beside the settings, in a key of their own: what the program keeps of the backups' ages.
constexpr const char* kBackupAgesKey = "\\BackupAges";
constexpr const char* kGoodRunsSinceValue = "GoodRunsKeptSince";
constexpr const char* kStaleBalloonDayValue = "StaleBalloonDay";
} // namespace

void TfrmMain::LoadBackupWatch() {
    platform::TQRegEx reg;
    if (!reg.OpenKey(services_.settingsKey + kBackupAgesKey, true)) return;
    int32_t since = 0, day = 0;
    try {
        reg.ReadIntegerDef(kGoodRunsSinceValue, since, 0);
        reg.ReadIntegerDef(kStaleBalloonDayValue, day, 0);
    } catch (...) {
        // A value of another type counts as missing.
    }
    if (since <= 0) {
        since = DayOf(Now());
        reg.WriteInteger(kGoodRunsSinceValue, since);
    }
    goodRunsSince_ = since;
    staleBalloon_ = StaleBalloonDay(day);
}

void TfrmMain::CheckBackupAges() {
    if (!manager_) return;
    const DateTime now = Now();
    std::vector<StaleProject> stale = StaleProjects(
        manager_->ProjectSections, manager_->ExecuteSections, now, goodRunsSince_);
    const bool changed = stale.size() != stale_.size() ||
                         !std::equal(stale.begin(), stale.end(), stale_.begin(),
                                     [](const StaleProject& a, const StaleProject& b) {
                                         return a.path == b.path && a.days == b.days;
                                     });
    stale_ = std::move(stale);
    if (changed) UpdateTrayIcon();
    // Not in the middle of a batch (its runs may be the ones that end the warning), nor over
    // the balloon of failures not yet seen, which it would replace: it comes once they are.
    if (kernel_ || failures_.Failed() || !staleBalloon_.Due(!stale_.empty(), now)) return;
    const TrayBalloon b = StaleBalloon(stale_, UserDateTimeText);
    if (!triTray.ShowBalloon(b.title, b.text, NIIF_WARNING)) return;
    staleBalloon_.Shown(now);
    platform::TQRegEx reg;
    if (reg.OpenKey(services_.settingsKey + kBackupAgesKey, true))
        reg.WriteInteger(kStaleBalloonDayValue, staleBalloon_.ShownDay());
}

void TfrmMain::UpdateTrayVisibility() {
    triTray.SetVisible(TrayIconShown(Settings));
}

void TfrmMain::triTrayMouseMove() {
    TrayTipState tip;
    tip.batch = kernel_ != nullptr;
    tip.runningName = RunningName();
    tip.waiting = kernel_ ? kernel_->Queue().queue().size() : 0;
    tip.automatic = Settings.Automatic;
    tip.failures = &failures_;
    tip.stale = &stale_;
    // Only automatic mode runs anything by its schedule.
    if (Settings.Automatic && manager_)
        if (std::optional<NextRun> next = NextScheduledRun(
                manager_->ProjectSections, manager_->ExecuteSections, Now())) {
            tip.nextRunName = next->name;
            tip.nextRunTime = UserDateTimeText(next->at);
        }
    triTray.SetTip(TrayTip(tip));
}

ui::PopupMenu TfrmMain::ppmMenuPopup() {
    // Menu captions show "&" as an access key: a project's own "&" is doubled.
    restoreNames_.clear();
    if (manager_)
        for (const TQProjectSection& p : manager_->ProjectSections) {
            std::string name;
            for (char c : p.Name.empty() ? ExtractFileName(p.ProjectPath) : p.Name)
                name += c == '&' ? std::string("&&") : std::string(1, c);
            restoreNames_.push_back(std::move(name));
        }
    return BuildTrayMenu(TrayMenuRows(Settings, restoreNames_, !held_.empty()), &trayImages_);
}

void TfrmMain::TrayCommand(unsigned command) {
    const unsigned long owner = reinterpret_cast<uintptr_t>(Handle());
    switch (command) {
    case kCmdProjectEditor:
        mnuProjectEditorClick();
        break;
    case kCmdAutomatic:
        mnuAutomaticClick();
        break;
    case kCmdSelectProject:
        if (!ExecuteRestricted(Settings) && TrayHooks.selectProject) TrayHooks.selectProject();
        break;
    case kCmdAdminMode:
        if (TrayHooks.adminMode) TrayHooks.adminMode();
        break;
    case kCmdOrvanePorperty:
        mnuOrvanePorpertyClick();
        break;
    case kCmdDisplayLog:
        mnuDisplayLogClick();
        break;
    case kCmdOrvaneHelp:
        if (services_.help) services_.help->ShowContext(owner, helpFile_, 1);
        break;
    case kCmdTrayIconHelp:
        if (services_.help) services_.help->ShowContext(owner, helpFile_, 3);
        break;
    case kCmdAbout:
        mnuAboutClick();
        break;
    case kCmdTerminate:
        mnuTerminateClick();
        break;
    case kCmdHeldRemovals:
        if (!ExecuteRestricted(Settings)) mnuHeldRemovalsClick();
        break;
    default:
        if (command >= kCmdRestoreFirst && command <= kCmdRestoreLast && manager_ &&
            !SettingsRestricted(Settings) && !ExecuteRestricted(Settings)) {
            const size_t i = command - kCmdRestoreFirst;
            if (i < manager_->ProjectSections.size())
                ShowRestore(manager_->ProjectSections[i].ProjectPath);
        }
        break;
    }
}

void TfrmMain::mnuProjectEditorClick() {
    if (SettingsRestricted(Settings)) return;
    if (TrayHooks.projectEditor) TrayHooks.projectEditor();
}

void TfrmMain::mnuAutomaticClick() {
    Settings.Automatic = !Settings.Automatic;
    UpdateTrayIcon();
    RunChangesSeenInManualMode();
}

void TfrmMain::mnuOrvanePorpertyClick() {
    if (TrayHooks.programProperties)
        TrayHooks.programProperties();
    else
        ShowProgramProperties();
}

void TfrmMain::mnuAboutClick() {
    ShowOnce(aboutOpen_, [&](ui::ModalRunner& runner) {
        TfrmVersion box(
            ReadVersionBoxTexts(ThisProgramFile(), services_.programDir + "orvengine.exe"),
            trayImages_.Large());
        box.SetErrorSink(this);
        runner.Run(box, Handle());
    });
}

// Closing is refused only when administrator mode forbids execution and the session is not ending;
// a Windows shutdown must not be held up by that restriction.
bool TfrmMain::FormCloseQuery() const {
    return !(Settings.AdminMode && Settings.AdminDisabledExecute) || SessionEnding;
}

void TfrmMain::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    tmrCheckTime.Stop();
    tmrCatchUp.Stop();
    KeepAwake(false);
    try {
        // The next start counts what it missed from here (or from the sleep it went into).
        if (settingsLoaded_) StoreLastCheck(asleepSince_ ? asleepSince_ : Now());
    } catch (...) {
        // Without it the next start counts from the projects' own run dates.
    }
    triTray.SetVisible(false);
    rtmRealtime.reset(); // no change is reported to a form on its way out
    manager_.reset();
    kernel_.reset(); // ends a running engine and finishes the batch
    retiredKernels_.clear();
    retiredProgress_.clear();
    try {
        if (settingsLoaded_) SaveSettings();
    } catch (...) {
        // The program is ending: nobody is left to tell.
    }
}

// Shared by this window and ApplicationWindow, so a session or close message has the same effect
// whichever of the two receives it.
LRESULT TfrmMain::SessionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_QUERYENDSESSION:
        SessionEnding = true;
        return TRUE;
    // A zero wParam means that the session is not ending after all, and the window stays.
    case WM_ENDSESSION:
        // The session ends once this returns: the settings are saved now.
        if (wParam && Handle()) Destroy();
        return 0;
    case WM_CLOSE:
        // Destroy leads to WM_DESTROY, where FormDestroy runs and the quit message is posted.
        if (FormCloseQuery() && Handle()) Destroy();
        return 0;
    default:
        return 0;
    }
}

LRESULT TfrmMain::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_CLOSE:
        return SessionMessage(msg, wParam, lParam);
    case WM_DESTROY:
        FormDestroy();
        PostQuitMessage(0);
        return 0;
    case WM_HOTKEY:
        // Brought forward first, so that the dialog it opens gets the keyboard.
        if (!admin_.Shown()) SetForegroundWindow(Handle());
        hhkAdminHotKey(this, static_cast<int>(wParam));
        return 0;
    case WM_COMMAND:
        if (admin_.OnCommand(wParam, lParam)) return 0;
        return Default(msg, wParam, lParam);
    case WM_HELP:
        if (admin_.OnHelp(*reinterpret_cast<const HELPINFO*>(lParam))) return TRUE;
        return Default(msg, wParam, lParam);
    case DM_GETDEFID: // Enter in the administrator dialog is OK
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_TIMER:
        if (wParam == kTimerCheckTime) {
            tmrCheckTimeTimer();
            return 0;
        }
        if (wParam == kTimerCatchUp) {
            tmrCatchUpTimer();
            return 0;
        }
        return Default(msg, wParam, lParam);
    case WM_POWERBROADCAST:
        PowerBroadcast(wParam);
        return TRUE;
    default:
        return Default(msg, wParam, lParam);
    }
}

void TfrmMain::PlanCatchUp(const TQProjectSections& projects, const TQExecuteSections& executes,
                           DateTime lastCheck) {
    try {
        if (catchUp_.Plan(projects, executes, lastCheck, Now()) == 0) return;
        // A second plan within the delay starts it again: the desktop has just come back.
        if (!tmrCatchUp.Start(Handle(), kTimerCatchUp, std::max<uint32_t>(CatchUpDelayMs(), 10)))
            ThrowLastError("tmrCatchUp");
    } catch (...) {
        ReportCurrentFailure(kErrDueCheck);
    }
}

void TfrmMain::tmrCatchUpTimer() {
    tmrCatchUp.Stop();
    try {
        // Manual mode means no automatic runs, catch-up runs included.
        if (!manager_ || !Settings.Automatic) {
            catchUp_.Clear();
            return;
        }
        // Each request reloads the list: the runs are found in a copy.
        const TQProjectSections projects = manager_->ProjectSections;
        for (const CatchUpRun& run : catchUp_.Take(projects, manager_->ExecuteSections)) {
            for (const TQProjectSection& p : projects) {
                if (!EqualsNoCase(p.ProjectPath, run.projectPath)) continue;
                catchUpNotes_[p.ProjectPath] = run.missed;
                StartMirroring(this, p, "");
                break;
            }
            if (destroyed_ || !manager_) return;
        }
    } catch (...) {
        ReportCurrentFailure(kErrDueCheck);
    }
}

void TfrmMain::NoteCatchUpRun() {
    if (!kernel_ || !kernel_->Queue().current()) return;
    auto note = catchUpNotes_.find(kernel_->Queue().current()->ProjectPath);
    if (note == catchUpNotes_.end()) return;
    const std::string line = CatchUpRunLine(LogTimeOf(note->second));
    catchUpNotes_.erase(note);
    if (log_.Active()) UnderLogLock([&] { log_.AddEntries({line}); });
}

void TfrmMain::PowerBroadcast(WPARAM event) {
    try {
        switch (event) {
        case PBT_APMSUSPEND:
            if (kernel_) kernel_->Asleep(true);
            if (asleepSince_) return;
            asleepSince_ = Now();
            if (rtmRealtime) rtmRealtime->Suspend();
            // The machine may never wake (a hibernation that ends in a cold start).
            StoreLastCheck(asleepSince_);
            return;
        case PBT_APMRESUMEAUTOMATIC:
        case PBT_APMRESUMESUSPEND:
        case PBT_APMRESUMECRITICAL: {
            if (kernel_) kernel_->Asleep(false);
            // Both come after one wake-up when a user is there: the first one counts.
            const DateTime now = Now();
            DateTime from = asleepSince_;
            if (!from) {
                if (lastResume_ && now - lastResume_ < 5.0 / 1440) return;
                from = lastTick_; // a sleep the system did not announce
            }
            asleepSince_ = 0;
            lastResume_ = now;
            if (rtmRealtime) rtmRealtime->Resume();
            if (manager_ && from)
                PlanCatchUp(manager_->ProjectSections, manager_->ExecuteSections, from);
            return;
        }
        default:
            return;
        }
    } catch (...) {
        ReportCurrentFailure(kErrDueCheck);
    }
}

void TfrmMain::KeepAwake(bool on) {
    if (on == keptAwake_) return;
    keptAwake_ = on;
    SetThreadExecutionState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

void TfrmMain::RunChangesSeenInManualMode() {
    if (!Settings.Automatic || manualChanges_.empty() || !manager_) return;
    const auto changes = std::exchange(manualChanges_, {});
    StoreManualModeChanges();
    const TQProjectSections projects = manager_->ProjectSections;
    for (const auto& [path, folder] : changes) {
        for (const TQProjectSection& p : projects) {
            if (!EqualsNoCase(p.ProjectPath, path) || !p.Active) continue;
            StartMirroring(this, p, folder);
            break;
        }
        if (destroyed_ || !manager_) return;
    }
}

namespace {
constexpr const char* kManualChangesKey = "\\ManualModeChanges";
} // namespace

void TfrmMain::LoadManualModeChanges() {
    platform::TQRegEx reg;
    if (!reg.OpenKey(services_.settingsKey + kManualChangesKey, false)) return;
    int32_t count = 0;
    reg.ReadIntegerDef("Count", count, 0);
    for (int32_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (!reg.ValueExists("Project" + n) || !reg.ValueExists("Folder" + n)) continue;
        manualChanges_.insert({reg.ReadString("Project" + n), reg.ReadString("Folder" + n)});
    }
}

void TfrmMain::StoreManualModeChanges() {
    // A change that cannot be kept is still run when the program is automatic again, unless
    // it ends before that.
    try {
        platform::TQRegEx reg;
        reg.DeleteKey(services_.settingsKey + kManualChangesKey);
        if (manualChanges_.empty() || !reg.OpenKey(services_.settingsKey + kManualChangesKey, true))
            return;
        int32_t i = 0;
        for (const auto& [project, folder] : manualChanges_) {
            reg.WriteString("Project" + std::to_string(i), project);
            reg.WriteString("Folder" + std::to_string(i), folder);
            ++i;
        }
        reg.WriteInteger("Count", i);
    } catch (...) {
    }
}

DateTime TfrmMain::StoredLastCheck() const {
    platform::TQRegEx reg;
    if (!reg.OpenKey(services_.settingsKey, false) || !reg.ValueExists(kLastCheckValue)) return 0;
    return ParseDateTime(reg.ReadString(kLastCheckValue)).value_or(0);
}

void TfrmMain::StoreLastCheck(DateTime when) {
    platform::TQRegEx reg;
    if (!reg.OpenKey(services_.settingsKey, true))
        throw platform::RegistryError("cannot open " + services_.settingsKey, ERROR_ACCESS_DENIED);
    reg.WriteString(kLastCheckValue, FormatDateTime(when));
}

uint32_t TfrmMain::CatchUpDelayMs() const {
    platform::TQRegEx reg;
    int32_t seconds = kDefaultCatchUpDelaySeconds;
    if (reg.OpenKey(services_.settingsKey, false))
        reg.ReadIntegerDef(kCatchUpDelayValue, seconds, kDefaultCatchUpDelaySeconds);
    if (seconds < 0 || seconds > 3600) seconds = kDefaultCatchUpDelaySeconds;
    return static_cast<uint32_t>(seconds) * 1000u;
}

// Creates the second top-level window, which ShowProjectEditor looks up by class and caption. The
// tool window style keeps it off the taskbar.
bool ApplicationWindow::CreateWindowed() {
    ui::WindowClass cls;
    cls.name = L"TApplication";
    return Create(cls, Wide(str::kApplicationTitle), WS_POPUP, WS_EX_TOOLWINDOW);
}

LRESULT ApplicationWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_CLOSE:
        // Passed to the form, which holds the state that decides about closing; form_ must be set
        // before such a message arrives.
        return form_->SessionMessage(msg, wParam, lParam);
    default:
        return Default(msg, wParam, lParam);
    }
}

} // namespace orv
