#pragma once
// TQOrvaneKernel, the launcher: a queue of runs, one engine process at a time, the report
// window whose handle each engine gets, and the events the main form hears from the reports.
// It lives for one batch; when the batch is over it raises OnEndMirroring, after which its
// owner releases it (not from inside its own window's messages). An engine whose process ends
// without its end report (killed, crashed) ends its project with end code 999.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "platform/child_process_win.h"
#include "project/project_records.h"
#include "report/report_receiver_win.h"
#include "resident/run_queue.h"
#include "ui/prompter.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace orv {

struct KernelHost {
    HWND owner = nullptr; // the main form: owner of the boxes
    ui::Prompter* prompter = nullptr;
    ui::ErrorSink* errors = nullptr; // ShowInternalError
    std::string programDir;          // ends with "\"; holds orvengine.exe and Orvane.ini
    // An engine that sends no report for this long, and shows no window of its own (a box
    // waiting for the user), is ended as hung; 0 never.
    uint32_t silenceLimitMs = 30 * 60 * 1000;
    // The milliseconds the silence is measured in; GetTickCount when empty.
    std::function<DWORD()> ticks;
};

class TQOrvaneKernel : private ReportEvents {
  public:
    TQOrvaneKernel(KernelHost host, DWORD priorityClass);
    ~TQOrvaneKernel();
    TQOrvaneKernel(const TQOrvaneKernel&) = delete;
    TQOrvaneKernel& operator=(const TQOrvaneKernel&) = delete;

    std::function<void(const RunProgress&)> OnProgressUpdate;
    std::function<void(int32_t code, const std::string& first, const std::string& second)>
        OnEndFileOperation;
    // The end code and the engine's reason text of a failure (empty when it gave none).
    std::function<void(int32_t endCode, const std::string& reason)> OnEndProject;
    std::function<void()> OnEndMirroring;
    std::function<void(const TQProjectSection&)> OnBeforeStart;

    // Holds the runs while the user is asked whether to cancel: the engine copies nothing
    // more, and neither does one started meanwhile. Returns once the running engine waits (its
    // reports sent before are handled by then), has ended, or after `waitMs`. The runs go on
    // when the last hold is released; a hold may outlive the launcher.
    class Hold {
      public:
        Hold() = default;
        Hold(Hold&&) noexcept = default;
        Hold& operator=(Hold&&) noexcept = default;
        ~Hold();
        void Release();

      private:
        friend class TQOrvaneKernel;
        std::shared_ptr<struct KernelHoldState> state_;
    };
    Hold HoldRuns(DWORD waitMs = 1000);
    bool Held() const;
    // The machine goes to sleep (true) or has woken (false): the time asleep is no silence of
    // the engine's, which sleeps as well; its silence is counted afresh from the wake-up.
    void Asleep(bool asleep);

    void Enqueue(const TQProjectSection& project);
    bool StartNext();
    void Cancel(bool all);
    // Ends the batch: OnEndMirroring, the engine terminated, the queue dropped. Once only.
    void EndBatch();

    HWND ReportHandle() const { return window_ ? window_->handle() : nullptr; }
    DWORD PriorityClass() const { return priorityClass_; }
    bool Ended() const { return ended_; }
    const RunQueue& Queue() const { return queue_; }
    HANDLE Process() const { return engine_.process(); }

    // The engine's command line for a run: program name, report window, project, real-time
    // folder, each quoted by the rules of the Windows command line.
    static std::string CommandLine(unsigned long long reportWindow, const TQProjectSection& p);

  private:
    void OnReport(const ReportMessage& m);
    // An engine that has gone without its end report ends its project as a critical failure.
    void WatchEngine();
    static void CALLBACK WatchTimer(HWND, UINT, UINT_PTR self, DWORD);
    void Progress(const RunProgress& state) override;
    void FileEnd(int32_t code, const std::string& first, const std::string& second) override;
    void ProjectEnd(int32_t endCode, const std::string& reason) override;

    std::shared_ptr<struct KernelHoldState> hold_;
    KernelHost host_;
    DWORD priorityClass_;
    std::unique_ptr<ReportWindow> window_;
    platform::ChildProcess engine_;
    RunQueue queue_;
    RunProgress state_;
    bool ended_ = false;
    int reportDepth_ = 0; // inside a report's handling (a box there keeps messages flowing)
    DWORD lastSign_ = 0;  // tick of the engine's start, its last report or its last window
    bool asleep_ = false;
    DWORD Ticks() const { return host_.ticks ? host_.ticks() : GetTickCount(); }
    bool EngineShowsWindow() const;
    // Handles the reports the engine has sent and this thread has not yet handled (file
    // reports wait in its queue without the engine waiting for them).
    void HandleSentReports();
};

} // namespace orv
