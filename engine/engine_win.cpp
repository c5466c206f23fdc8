#include "engine/engine_win.h"

#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "engine/path_rules.h"
#include "engine/table/table_file.h"
#include "engine/table/update_list.h"
#include "project/project_manager.h"
#include "project/settings_lock.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <exception>
#include <new>
#include <string_view>
#include <system_error>

namespace orv {
namespace {

// Thrown to leave the driver after the end report of a stop has been sent.
struct Stopped {};

bool ParseWindowHandle(const std::string& text, uintptr_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t next = v * 10 + static_cast<uint64_t>(c - '0');
        if (next < v) return false;
        v = next;
    }
    out = static_cast<uintptr_t>(v);
    return true;
}

// The reason of a run that a failure ended which no handler of the run took, in the words the
// log shows: a run-ending error's own text, or what kind of failure it was.
std::string RunEndingReason(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RunError& e) {
        return e.what();
    } catch (const TableFormatError& e) {
        return str::FormatAll(str::kRunTableIndexBroken, {e.indexFile(), e.line()});
    } catch (const std::bad_alloc&) {
        return std::string(str::kRunOutOfMemory);
    } catch (const std::system_error& e) {
        if (e.code().category() == std::system_category())
            return str::Format1(str::kRunSystemError,
                                SystemErrorText(static_cast<unsigned long>(e.code().value())));
        return str::Format1(str::kRunInternalErrorWith, e.what());
    } catch (const std::exception& e) {
        return str::Format1(str::kRunInternalErrorWith, e.what());
    } catch (...) {
    }
    return std::string(str::kRunInternalError);
}

} // namespace

std::string VolumeLabelOf(const std::string& path) {
    std::wstring root;
    if (path.rfind("\\\\", 0) == 0) {
        // \\server\share\ : the share's root.
        size_t server = path.find('\\', 2);
        size_t share =
            server == std::string::npos ? std::string::npos : path.find('\\', server + 1);
        root = Wide(share == std::string::npos ? AdjustTrailingDelimiter(path, true)
                                               : path.substr(0, share + 1));
    } else {
        if (path.empty()) return {};
        root = Wide(std::string(1, path[0]) + ":\\");
        // Probe the drive first with critical-error boxes suppressed, so that an empty floppy
        // or card reader does not ask the user.
        UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
        ULARGE_INTEGER avail, total, free;
        BOOL ready = GetDiskFreeSpaceExW(root.c_str(), &avail, &total, &free);
        SetErrorMode(old);
        if (!ready) return {};
    }
    wchar_t label[MAX_PATH + 1] = {};
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    BOOL ok = GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                    nullptr, 0);
    SetErrorMode(old);
    return ok ? Narrow(label) : std::string();
}

TQOrvaneEngine::TQOrvaneEngine(std::string programFolder)
    : programFolder_(AdjustTrailingDelimiter(programFolder, true)),
      iniPath_(programFolder_ + "Orvane.ini"), updateList_(std::make_unique<UpdateList>()) {
    HWND owner = FindWindowW(nullptr, Wide(str::kApplicationTitle).c_str());
    OwnerWindow = reinterpret_cast<uintptr_t>(owner);
}

TQOrvaneEngine::~TQOrvaneEngine() = default;

void TQOrvaneEngine::Report(unsigned message, int64_t wParam, int64_t lParam) {
    if (sender_) sender_->Send(message, wParam, lParam);
}

int TQOrvaneEngine::Store(const std::string& text) {
    return sender_ ? sender_->Store(text) : 0;
}

int TQOrvaneEngine::Ask(const std::string& caption, const std::string& text, unsigned flags) {
    return MessageBoxW(reinterpret_cast<HWND>(OwnerWindow), Wide(text).c_str(),
                       Wide(caption).c_str(), flags | MB_SETFOREGROUND);
}

void TQOrvaneEngine::End(int code, const std::string& reason) {
    endSent_ = true;
    // 0 says "no reason": a reason stored under key 0 is stored again. A reason that cannot
    // be stored (the mailbox full) still ends the run, without its text.
    int key = 0;
    try {
        key = reason.empty() ? 0 : Store(reason);
        if (key == 0 && !reason.empty()) key = Store(reason);
    } catch (const std::exception&) {
        key = 0;
    }
    Report(UM_PROJECTEND, code, key);
    throw Stopped{};
}

void TQOrvaneEngine::ReportFailure(int64_t position, const std::string& path,
                                   const std::string& result, int code) {
    Report(UM_FILEBEGIN, position, Store(path));
    Report(UM_FILEEND, Store(result), code);
}

void TQOrvaneEngine::ReportCrash() noexcept {
    // A fault that no handler caught: the receiver still learns that the run failed, without
    // waiting on a receiver that may itself be gone.
    if (endSent_ || ReportWindow == 0) return;
    endSent_ = true;
    DWORD_PTR ignored;
    SendMessageTimeoutW(reinterpret_cast<HWND>(ReportWindow), UM_PROJECTEND, kEndFailure, 0,
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

void TQOrvaneEngine::Run(const std::vector<std::string>& args) {
    try {
        // Options after the three arguments: "/preview:<plan file>" (a preview), and for a run
        // "/ask-removals" (a user is present: held removals are asked about) or
        // "/allow-removals" (the user confirmed the held removals: none are held).
        constexpr std::string_view kPreview = "/preview:";
        bool preview = false, badOption = false;
        for (size_t i = 3; i < args.size(); ++i) {
            if (args[i].rfind(kPreview, 0) == 0 && args[i].size() > kPreview.size() && !preview) {
                preview = true;
                PlanPath = args[i].substr(kPreview.size());
            } else if (args[i] == "/ask-removals") {
                askRemovals_ = true;
            } else if (args[i] == "/allow-removals") {
                allowRemovals_ = true;
            } else {
                badOption = true;
            }
        }
        if (args.size() < 2 || args.size() > 6 || badOption ||
            !ParseWindowHandle(args[0], ReportWindow)) {
            // A first argument that is not a window handle names no one to report to.
            if (!args.empty() && ParseWindowHandle(args[0], ReportWindow))
                sender_ = std::make_unique<ReportSender>(ReportWindow, iniPath_);
            Ask(std::string(str::kParameterErrorCaption), std::string(str::kParameterErrorText),
                MB_OK | MB_ICONERROR);
            End(kEndFailure, std::string(str::kRunBadCommandLine));
        }
        sender_ = std::make_unique<ReportSender>(ReportWindow, iniPath_);
        // A path never holds a double quote: one at the end is what a folder's trailing "\"
        // inside the quotes of a command line turns into ("C:\dir\" reads as C:\dir").
        auto path = [](std::string p) {
            if (!p.empty() && p.back() == '"') p.back() = '\\';
            return p;
        };
        ProjectPath = path(args[1]);
        if (args.size() >= 3 && !args[2].empty())
            RealtimeFolder = AdjustTrailingDelimiter(path(args[2]), false);
        if (preview) plan_ = std::make_unique<PreviewPlan>();
        CheckProjectFile();
        try {
            RunProject();
        } catch (const Stopped&) {
            throw;
        } catch (const ProjectFileError& e) {
            End(kEndFailure,
                str::FormatAll(str::kRunProjectFileAccess,
                               {e.path(), SystemErrorText(static_cast<unsigned long>(e.code()))}));
        } catch (...) {
            End(kEndFailure, RunEndingReason(std::current_exception()));
        }
    } catch (const Stopped&) {
    }
}

void TQOrvaneEngine::CheckProjectFile() {
    // A path that an INI key cannot hold would be listed under another name (or twice), and a
    // file without a [Project] section naming a Destination is not a project: either is not
    // run, and the file is left as it is.
    bool found = io::FileExists(ProjectPath);
    if (found) {
        const bool keySafe = ProjectPath.find('=') == std::string::npos && ProjectPath[0] != ';' &&
                             ProjectPath[0] != '[';
        IniDocument doc;
        found = keySafe && LoadIniFile(ProjectPath, doc) == 0 && IsProjectDocument(doc);
    }
    if (!found) {
        Ask(std::string(str::kProjectNotFoundCaption), std::string(str::kProjectNotFoundText),
            MB_OK | MB_ICONERROR);
        End(kEndProjectNotFound);
    }
}

void TQOrvaneEngine::CheckDestinations() {
    // A destination that is not absolute would be resolved against the engine's working
    // folder: the run would mirror into (and remove from) whatever that is.
    auto check = [&](const std::string& path, std::string_view what) {
        if (path.empty()) return;
        if (HasControlCharacter(path))
            End(kEndFailure, str::FormatAll(str::kRunPathBadCharacters, {what, path}));
        if (!IsAbsoluteFolderPath(path))
            End(kEndFailure, str::FormatAll(str::kRunPathNotFull, {what, path}));
    };
    check(project_.Destination, str::kRunWhatDestination);
    check(project_.HistoryDestination, str::kRunWhatHistoryDestination);
    if (project_.Destination.empty() && !items_.empty())
        End(kEndFailure, std::string(str::kRunNoDestination));
}

void TQOrvaneEngine::RunProject() {
    // Leftovers of a killed run beside Orvane.ini; those of the update list below. A preview
    // removes nothing, not even those.
    if (!Preview()) {
        io::RemoveLeftoverTemporaries(programFolder_);
        io::RemoveOldTemporariesOf(iniPath_);
    }
    TQOrvaneProjectManager manager(iniPath_);
    {
        SettingsLockGuard lock;
        // A preview writes no run dates into the project files.
        if (Preview())
            manager.AddToList(ProjectPath);
        else
            manager.OpenList(ProjectPath);
    }
    // The project of exactly this path; the same path in other letter case names the same
    // file and is taken when no exact match exists.
    const TQProjectSections& loaded = manager.ProjectSections;
    ptrdiff_t found = -1;
    for (size_t i = 0; i < loaded.size() && found < 0; ++i)
        if (loaded[i].ProjectPath == ProjectPath) found = static_cast<ptrdiff_t>(i);
    for (size_t i = 0; i < loaded.size() && found < 0; ++i)
        if (EqualsNoCase(loaded[i].ProjectPath, ProjectPath)) found = static_cast<ptrdiff_t>(i);
    if (found < 0) End(kEndProjectNotFound);
    project_ = loaded[static_cast<size_t>(found)];
    execute_ = manager.ExecuteSections[static_cast<size_t>(found)];

    updateListPath_ = ChangeFileExt(project_.ProjectPath, ".upd");
    if (!Preview()) {
        io::RemoveLeftoverTemporaries(ExtractFilePath(project_.ProjectPath));
        for (const char* ext : {"", ".upd", ".tat"})
            io::RemoveOldTemporariesOf(*ext ? ChangeFileExt(project_.ProjectPath, ext)
                                            : project_.ProjectPath);
    }
    // Standard and real-time runs only add lines: the list is read when the first line is
    // added, so that a run that copies nothing leaves a long list alone.

    int nameKey = Store(project_.Name);
    int pathKey = Store(project_.ProjectPath);
    Report(UM_PROJECTSTART, pathKey, nameKey);

    if (!RealtimeFolder.empty()) {
        mode_ = kRunRealtime;
    } else {
        if (execute_.PerfectInterval == -1) {
            execute_.NormalDone = 0;
            mode_ = kRunStandard;
        } else {
            execute_.NormalDone = static_cast<int16_t>(execute_.NormalDone + 1);
            if (execute_.NormalDone > execute_.PerfectInterval) {
                mode_ = kRunComplete;
                execute_.NormalDone = 0;
            } else {
                mode_ = kRunStandard;
            }
        }
        // A list that cannot be read fails the run before the cycle is counted as closed.
        if (mode_ == kRunComplete) LoadUpdateList();
        if (!Preview()) {
            SettingsLockGuard lock;
            manager.WriteExecuteSection(execute_, project_);
        }
    }

    {
        SettingsLockGuard lock;
        std::vector<ItemPresence> presence;
        manager.LoadItems(project_, &presence);
        // Items whose section does not exist at all take no part: a count far beyond the
        // sections present costs nothing.
        for (size_t i = 0; i < manager.Items.size(); ++i) {
            if (!presence[i].section) continue;
            allItems_.push_back(std::move(manager.Items[i]));
            presence_.push_back(presence[i]);
        }
        manager.ClearItems();
    }
    for (size_t i = 0; i < allItems_.size(); ++i) {
        const TQItem& item = allItems_[i];
        switch (mode_) {
        case kRunStandard:
            if (item.Timing == kTimingAlways) items_.push_back(i);
            break;
        case kRunComplete:
            if (item.Timing != kTimingNever) items_.push_back(i);
            break;
        default: {
            // Real-time: the last item whose folder is the watched one.
            bool match;
            if (io::FileExists(item.Address))
                match =
                    ExtractFilePath(item.Address) == AdjustTrailingDelimiter(RealtimeFolder, true);
            else
                match = AdjustTrailingDelimiter(item.Address, false) == RealtimeFolder;
            if (match) items_ = {i};
        }
        }
    }
    Report(UM_RUNMODE, mode_, static_cast<int64_t>(items_.size()));

    CheckDestinations();
    // An empty destination is never turned into the root of the current drive.
    if (!project_.Destination.empty())
        project_.Destination = AdjustTrailingDelimiter(project_.Destination, true);
    if (!project_.HistoryDestination.empty())
        project_.HistoryDestination = AdjustTrailingDelimiter(project_.HistoryDestination, true);

    if (plan_) {
        plan_->mode = mode_;
        plan_->projectName = project_.Name;
    }
    bool asked = false;
    // A preview asks nothing: it shows what the run would do once it goes ahead.
    if (project_.CheckDestinationSerial && !Preview()) CheckLabels(asked);
    if (project_.ConfirmFileCheck && !asked && !Preview()) {
        if (Ask(std::string(str::kRunConfirmCaption),
                str::Format1(str::kRunConfirmText, project_.Name),
                MB_YESNO | MB_ICONQUESTION) != IDYES)
            End(kEndCancelled);
    }
    // Only a run that goes ahead touches the generations.
    if (mode_ == kRunComplete && !Preview()) RotateHistory();

    for (size_t index : items_)
        ProcessItem(index);

    // Only the run's dates are written back, into the file as it is now: what the editor saved
    // during the run stays.
    if (Preview()) {
        WritePlanFile();
        End(kEndDone);
    }
    const DateTime end = NowLocal();
    TQOrvaneProjectManager::WriteRunDates(project_.ProjectPath, end, end);
    // The preview tells how many copies the last run tried again; written only when it
    // changes (and not at all into a file that never had it and needs none). A file that cannot
    // be written loses only this count.
    if (retriesThisRun_ > 0 || project_.LastRetries > 0)
        (void)UpdateIniFile(project_.ProjectPath, [&](IniDocument& d) {
            if (d.SectionExists("Project"))
                d.Set("Project", "LastRetries", std::to_string(retriesThisRun_));
        });
    if (mode_ == kRunComplete) ClearUpdateList();
    End(kEndDone);
}

bool TQOrvaneEngine::CheckLabels(bool& asked) {
    auto check = [&](const std::string& path, const std::string& expected, std::string_view caption,
                     std::string_view text, int code) {
        while (VolumeLabelOf(path) != expected) {
            if (!project_.ConfirmFileCheck) End(code);
            asked = true;
            if (Ask(std::string(caption), std::string(text), MB_RETRYCANCEL | MB_ICONERROR) !=
                IDRETRY)
                End(code);
        }
    };
    check(project_.Destination, project_.DestinationSerial, str::kDestinationLabelCaption,
          str::kDestinationLabelText, kEndDestinationLabel);
    if (mode_ == kRunComplete)
        check(project_.HistoryDestination, project_.HistoryDestinationSerial,
              str::kHistoryLabelCaption, str::kHistoryLabelText, kEndHistoryLabel);
    return true;
}

} // namespace orv
