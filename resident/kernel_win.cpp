#include "resident/kernel_win.h"

#include "common/file_io.h"
#include "common/handles_win.h"
#include "common/last_error_win.h"
#include "common/win_text_win.h"
#include "engine/command_line.h"
#include "report/report_messages.h"
#include "resident/internal_error.h"
#include "strings/orvane_string.h"
#include "ui/window_win.h"

#include <system_error>

namespace orv {

namespace {
constexpr const char* kEngineName = "orvengine.exe";
// How often the launcher looks whether its engine is still there.
constexpr UINT kWatchIntervalMs = 500;

struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(d) { ++depth; }
    ~Nested() { --depth; }
};

} // namespace

// The events by which the engines of a batch are held (see ReportSender::WaitWhileHeld).
struct KernelHoldState {
    platform::UniqueHandle go;   // set while the runs may go on
    platform::UniqueHandle held; // set by the engine once it waits
    int holds = 0;
    ~KernelHoldState() {
        if (go) SetEvent(go.Get());
    }
};

TQOrvaneKernel::Hold::~Hold() {
    Release();
}

void TQOrvaneKernel::Hold::Release() {
    if (!state_) return;
    if (--state_->holds == 0) SetEvent(state_->go.Get());
    state_.reset();
}

void TQOrvaneKernel::Asleep(bool asleep) {
    asleep_ = asleep;
    lastSign_ = Ticks();
}

bool TQOrvaneKernel::Held() const {
    return hold_ && hold_->holds > 0;
}

TQOrvaneKernel::Hold TQOrvaneKernel::HoldRuns(DWORD waitMs) {
    Hold h;
    if (!hold_ || !hold_->go) return h;
    h.state_ = hold_;
    if (hold_->holds++ > 0) return h;
    ResetEvent(hold_->held.Get());
    ResetEvent(hold_->go.Get());
    // The engine stops before its next file; what it queued before that is handled now, so
    // that nothing of the run moves while the user is asked.
    HANDLE process = engine_.process();
    if (!ended_ && queue_.busy() && process && engine_.Running()) {
        const DWORD start = GetTickCount();
        HANDLE waits[2] = {hold_->held.Get(), process};
        for (;;) {
            // Reports that wait already are handled first: the wait below wakes only for new
            // ones. A report's handling may end the run (its end report).
            HandleSentReports();
            if (ended_ || engine_.process() != process) break; // ended, or the next one began
            const DWORD spent = GetTickCount() - start;
            if (spent >= waitMs) break;
            const DWORD r =
                MsgWaitForMultipleObjects(2, waits, FALSE, waitMs - spent, QS_SENDMESSAGE);
            if (r != WAIT_OBJECT_0 + 2) break;
        }
    }
    HandleSentReports();
    return h;
}

TQOrvaneKernel::TQOrvaneKernel(KernelHost host, DWORD priorityClass)
    : host_(std::move(host)), priorityClass_(priorityClass) {
    window_ = std::make_unique<ReportWindow>(host_.programDir + "Orvane.ini",
                                             [this](const ReportMessage& m) { OnReport(m); });
    if (!window_->handle())
        ThrowLastError("report window");
    // Made before any engine starts: each engine of the batch finds them.
    hold_ = std::make_shared<KernelHoldState>();
    const auto handle = reinterpret_cast<uintptr_t>(window_->handle());
    hold_->go.Reset(CreateEventW(nullptr, TRUE, TRUE, EngineGoEventName(handle).c_str()));
    hold_->held.Reset(CreateEventW(nullptr, TRUE, FALSE, EngineHeldEventName(handle).c_str()));
    // The timer's id is the launcher itself: the timer procedure needs no table to find it.
    SetTimer(window_->handle(), reinterpret_cast<UINT_PTR>(this), kWatchIntervalMs, &WatchTimer);
}

TQOrvaneKernel::~TQOrvaneKernel() {
    try {
        EndBatch();
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrKernelDestroy);
    }
}

std::string TQOrvaneKernel::CommandLine(unsigned long long reportWindow,
                                        const TQProjectSection& p) {
    std::string line = QuoteArgument(kEngineName) + " " +
                       QuoteArgument(std::to_string(reportWindow)) + " " +
                       QuoteArgument(p.ProjectPath) + " " + QuoteArgument(p.RealtimeFolder);
    if (p.RemovalConsent == kConsentAsk) line += " " + QuoteArgument("/ask-removals");
    if (p.RemovalConsent == kConsentAllow) line += " " + QuoteArgument("/allow-removals");
    return line;
}

void TQOrvaneKernel::Enqueue(const TQProjectSection& project) {
    try {
        if (ended_) return;
        if (queue_.Enqueue(project) == RunQueue::Enqueued::StartNow) StartNext();
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrEnqueue);
    }
}

bool TQOrvaneKernel::StartNext() {
    try {
        if (ended_) return false;
        std::optional<TQProjectSection> next = queue_.TakeNext();
        if (!next) {
            EndBatch();
            return false;
        }
        const std::string engine = host_.programDir + kEngineName;
        if (io::FileExists(engine)) {
            if (OnBeforeStart) OnBeforeStart(*next);
            engine_.Close();
            platform::ChildProcessOptions o;
            o.application = Wide(engine);
            o.commandLine =
                Wide(CommandLine(reinterpret_cast<uintptr_t>(window_->handle()), *next));
            o.priorityClass = priorityClass_;
            if (DWORD err = engine_.Start(o)) {
                host_.prompter->Message(0, std::string(str::kProcessErrorCaption),
                                        std::string(str::kProcessErrorText) + std::to_string(err),
                                        MB_ICONERROR | MB_OK);
                EndBatch();
                return false;
            }
            lastSign_ = Ticks();
            return true;
        }
        host_.prompter->Message(
            reinterpret_cast<uintptr_t>(host_.owner), std::string(str::kEngineMissingCaption),
            str::FormatAll(str::kEngineMissingText, {next->Name, next->ProjectPath}), MB_ICONERROR | MB_OK);
        PostMessageW(window_->handle(), UM_PROJECTEND, kEndDone, 0);
        return false;
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrStartNext);
        return false;
    }
}

void TQOrvaneKernel::HandleSentReports() {
    // PeekMessage handles every sent message waiting for this thread; a bound guards against
    // an engine that somehow keeps sending.
    MSG msg;
    for (int i = 0; i < 64 && (GetQueueStatus(QS_SENDMESSAGE) >> 16) & QS_SENDMESSAGE; ++i)
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void TQOrvaneKernel::Cancel(bool all) {
    try {
        if (ended_) return;
        // Ended before anything goes on: a held engine must not copy one file more once it is
        // let go.
        auto terminate = [this] {
            if (engine_.Terminate(0)) WaitForSingleObject(engine_.process(), 5000);
        };
        if (all) {
            queue_.DropWaiting();
            terminate();
            // What it reported before it ended is logged before its end.
            HandleSentReports();
            if (ended_) return;
            if (queue_.busy()) ProjectEnd(kEndCancelled, {});
            EndBatch();
        } else {
            terminate();
            // Its end is the cancel report below, not the watcher's.
            engine_.Close();
            PostMessageW(window_->handle(), UM_PROJECTEND, kEndCancelled, 0);
        }
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrCancel);
    }
}

void TQOrvaneKernel::EndBatch() {
    if (ended_) return;
    // Ended with a project under way (the program ends, the session ends): the engine goes,
    // what it reported is handled, and the project ends as cancelled, so that its block in
    // the log says why it stopped.
    try {
        if (queue_.busy() && queue_.current() && engine_.Started()) {
            queue_.DropWaiting();
            engine_.Terminate(0);
            HandleSentReports();
            if (ended_) return;
            if (queue_.busy()) ProjectEnd(kEndCancelled, {});
        }
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrKernelDestroy);
    }
    if (ended_) return;
    ended_ = true;
    try {
        if (window_) KillTimer(window_->handle(), reinterpret_cast<UINT_PTR>(this));
        if (OnEndMirroring) OnEndMirroring();
        // The report window goes with the object; a process still held is ended now.
        if (engine_.Started()) {
            engine_.Terminate(0);
            engine_.Close();
        }
        queue_.Clear();
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrKernelDestroy);
    }
}

void TQOrvaneKernel::OnReport(const ReportMessage& m) {
    try {
        if (ended_) return;
        lastSign_ = Ticks();
        Nested nested(reportDepth_);
        EngineReport r{m.message, m.wParam, m.lParam, m.text, m.text2};
        ApplyReport(state_, r, *this);
        if (m.message == UM_PROJECTEND) StartNext();
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrReportWindow);
    }
}

void CALLBACK TQOrvaneKernel::WatchTimer(HWND, UINT, UINT_PTR self, DWORD) {
    reinterpret_cast<TQOrvaneKernel*>(self)->WatchEngine();
}

bool TQOrvaneKernel::EngineShowsWindow() const {
    struct Search {
        DWORD pid;
        bool found = false;
    } search{engine_.id()};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == s->pid && IsWindowVisible(w)) {
                s->found = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void TQOrvaneKernel::WatchEngine() {
    try {
        // An engine that lives but has not reported for the set time, and is not waiting for
        // the user in a window of its own, is taken for hung: its run ends, logged with the
        // reason, and the queue goes on.
        if (!ended_ && reportDepth_ == 0 && queue_.busy() && engine_.Started() &&
            engine_.Running() && host_.silenceLimitMs != 0) {
            // A held engine is silent because it was told to wait; an engine of a machine on
            // its way to sleep or just back (the timer may come before the wake-up is told)
            // has not been silent either.
            if (asleep_ || Held() || EngineShowsWindow()) lastSign_ = Ticks();
            if (Ticks() - lastSign_ < host_.silenceLimitMs) return;
            MSG msg; // reports it sent just now come first
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            if (ended_ || Ticks() - lastSign_ < host_.silenceLimitMs || !engine_.Started()) return;
            engine_.Terminate(static_cast<UINT>(kEndFailure));
            engine_.Close();
            EngineReport r{UM_PROJECTEND,
                           kEndFailure,
                           0,
                           str::Format1(str::kEngineSilentReason,
                                        std::to_string(host_.silenceLimitMs / 60000)),
                           {}};
            Nested nested(reportDepth_);
            ApplyReport(state_, r, *this);
            StartNext();
            return;
        }
        // The engine's reports are sent messages handled on this thread: once its process has
        // ended and the reports it sent are handled, a project still waiting for its end report
        // will never get one. A report being handled right now (a box inside it) is
        // left to finish first.
        auto waiting = [this] {
            return !ended_ && reportDepth_ == 0 && queue_.busy() && engine_.Started() &&
                   !engine_.Running();
        };
        if (!waiting()) return;
        // File reports are queued without the engine waiting: those it queued just before it
        // ended are handled first (PeekMessage handles the sent messages that wait), and one of
        // them may have been the end report.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (!waiting()) return;
        const DWORD exitCode = engine_.ExitCode().value_or(0);
        EngineReport r{
            UM_PROJECTEND,
            kEndFailure,
            0,
            str::Format1(str::kEngineGoneReason, std::to_string(static_cast<int32_t>(exitCode))),
            {}};
        Nested nested(reportDepth_);
        ApplyReport(state_, r, *this);
        StartNext();
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrReportWindow);
    }
}

void TQOrvaneKernel::Progress(const RunProgress& state) {
    try {
        if (OnProgressUpdate) OnProgressUpdate(state);
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrProgressEvent);
    }
}

void TQOrvaneKernel::FileEnd(int32_t code, const std::string& first, const std::string& second) {
    if (OnEndFileOperation) OnEndFileOperation(code, first, second);
}

void TQOrvaneKernel::ProjectEnd(int32_t endCode, const std::string& reason) {
    queue_.ProjectEnded();
    // The engine is still inside its last SendMessage: its handle goes, the process ends itself.
    engine_.Close();
    if (OnEndProject) OnEndProject(endCode, reason);
}

} // namespace orv
