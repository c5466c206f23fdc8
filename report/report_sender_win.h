#pragma once
// The engine's side of the reports: texts are stored in the mailbox before the message that
// carries their key is sent. Every message but the file reports is sent synchronously: the
// engine waits until the receiver has handled it. File reports (UM_FILEBEGIN, UM_FILEEND) go
// into the receiver's queue of sent messages without waiting, in order with the others, and
// every kFileReportsAhead-th of them is sent synchronously: the engine is never more than that
// many reports ahead of the receiver, and each synchronous message (the end of the run among
// them) returns only after everything sent before it was handled.

#include "common/handles_win.h"

#include <cstdint>
#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace orv {

class ReportSender {
  public:
    static constexpr unsigned kFileReportsAhead = 256;

    // `window` is the report window's handle from the command line, 0 for none.
    ReportSender(uintptr_t window, std::string iniPath);
    ~ReportSender();
    ReportSender(const ReportSender&) = delete;
    ReportSender& operator=(const ReportSender&) = delete;

    // Stores a text and returns its key. With no report window alive nothing is stored: no one
    // would ever take the text, and keys would pile up in Orvane.ini for the whole run.
    int Store(const std::string& text);
    // Stores several texts in one write; their keys in order (all 0 with no window).
    std::vector<int> StoreMany(const std::vector<std::string>& texts);
    // A file-begin report first waits while the receiver holds the run (WaitWhileHeld).
    void Send(unsigned message, int64_t wParam, int64_t lParam);
    // While the receiver holds the run (its event EngineGoEventName is reset: it asks the user
    // whether to cancel), waits until it lets the run go on or its window is gone. `tell` sets
    // the receiver's EngineHeldEventName event once waiting: only the thread that sends the
    // reports tells, for nothing is sent after it. Any thread may wait (the copy workers do,
    // before each copy). Returns at once when the receiver made no such event.
    void WaitWhileHeld(bool tell) const;
    uintptr_t window() const { return window_; }

  private:
    bool Alive() const;
    uintptr_t window_;
    std::string iniPath_;
    platform::UniqueHandle go_;   // the receiver's event, set while the run may go on
    platform::UniqueHandle held_; // set by this side once it waits
    unsigned unanswered_ = 0; // file reports queued since the last synchronous send
    // The numbers stored by this run: the only keys the receiver may still take, when a full
    // mailbox has to be cleaned of the others.
    std::unordered_set<int> stored_;
    // When Orvane.ini could not be written (another program holds it), stores wait a while
    // before they try again: each try waits a moment for the file.
    std::optional<std::chrono::steady_clock::time_point> failedAt_;
};

} // namespace orv
