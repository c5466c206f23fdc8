#include "resident/kernel_win.h"

#include "common/file_io.h"
#include "common/win_text.h"
#include "engine/command_line.h"
#include "report/report_messages.h"
#include "resident/internal_error.h"
#include "resident/resident_strings.h"
#include "strings/orvane_string.h"
#include "ui/window.h"

#include <system_error>

namespace orv {

namespace {
constexpr const char* kEngineName = "orvengine.exe";

std::string Format2(std::string_view text, std::string_view a, std::string_view b) {
    std::string once = str::Format1(text, a);
    return str::Format1(once, b);
}
} // namespace

TQOrvaneKernel::TQOrvaneKernel(KernelHost host, DWORD priorityClass)
    : host_(std::move(host)), priorityClass_(priorityClass) {
    window_ = std::make_unique<ReportWindow>(host_.programDir + "Orvane.ini",
                                             [this](const ReportMessage& m) { OnReport(m); });
    if (!window_->handle()) throw std::system_error(static_cast<int>(GetLastError()),
                                                    std::system_category(), "report window");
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
    return QuoteArgument(kEngineName) + " " + QuoteArgument(std::to_string(reportWindow)) + " " +
           QuoteArgument(p.ProjectPath) + " " + QuoteArgument(p.RealtimeFolder);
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
            o.commandLine = Wide(
                CommandLine(reinterpret_cast<uintptr_t>(window_->handle()), *next));
            o.priorityClass = priorityClass_;
            if (DWORD err = engine_.Start(o)) {
                host_.prompter->Message(0, std::string(str::kProcessErrorCaption),
                                        std::string(str::kProcessErrorText) + std::to_string(err),
                                        MB_ICONERROR | MB_OK);
                EndBatch();
                return false;
            }
            return true;
        }
        host_.prompter->Message(reinterpret_cast<uintptr_t>(host_.owner),
                                std::string(str::kEngineMissingCaption),
                                Format2(str::kEngineMissingText, next->Name, next->ProjectPath),
                                MB_ICONERROR | MB_OK);
        PostMessageW(window_->handle(), UM_PROJECTEND, kEndDone, 0);
        return false;
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrStartNext);
        return false;
    }
}

void TQOrvaneKernel::Cancel(bool all) {
    try {
        if (ended_) return;
        if (all) {
            queue_.Clear();
            engine_.Terminate(0);
            ProjectEnd(kEndCancelled, {});
            EndBatch();
        } else {
            engine_.Terminate(0);
            PostMessageW(window_->handle(), UM_PROJECTEND, kEndCancelled, 0);
        }
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrCancel);
    }
}

void TQOrvaneKernel::EndBatch() {
    if (ended_) return;
    ended_ = true;
    try {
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
        EngineReport r{m.message, m.wParam, m.lParam, m.text, m.text2};
        ApplyReport(state_, r, *this);
        if (m.message == UM_PROJECTEND) StartNext();
    } catch (...) {
        ui::ReportCurrentFailure(host_.errors, kErrReportWindow);
    }
}

void TQOrvaneKernel::Progress(const ProgressState& state) {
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
