#pragma once
// The receiving side of the engine's reports: which texts each message carries, taken from
// the mailbox in the order the receiver takes them, and a message window that turns the
// messages into calls.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "report/mailbox.h"

#include <windows.h>

#include <chrono>

#include <functional>
#include <string>

namespace orv {

struct ReportMessage {
    unsigned message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string text;  // the text of the key the message carries (the path, for a project start)
    std::string text2; // the project's Name, for a project start
    bool hasText = false;
};

// Takes the texts of one report from the mailbox: UM_PROJECTSTART both (path
// first, then name), UM_ITEMSTEP 0 and 6 the lParam text, UM_FILEBEGIN the lParam text,
// UM_FILEEND the wParam text, UM_PROJECTEND the reason of a failure (lParam, when not 0).
ReportMessage TakeReportTexts(MailboxReader& mailbox, unsigned message, WPARAM wParam,
                              LPARAM lParam);

// A message-only window that receives the six reports and the copy amounts. Each report is handed
// to the callback with its texts already taken, in the order the engine sent them. The engine waits
// for the callback of every report but the file reports, which it queues up to a bound (see
// ReportSender): a callback that shows a box may see the next file reports arrive inside it.
class ReportWindow {
  public:
    using Callback = std::function<void(const ReportMessage&)>;
    ReportWindow(std::string iniPath, Callback callback);
    ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    HWND handle() const { return hwnd_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    // After a file report that took `handled` to handle: rests when the last one is
    // kRestEvery old, unless handling reports took nearly all of that time (then the engine
    // waits for this window, and a rest would only make it wait longer).
    void Rest(std::chrono::steady_clock::duration handled);
    static constexpr std::chrono::milliseconds kRestEvery{10}, kRest{5};
    std::chrono::steady_clock::time_point lastRest_{};
    std::chrono::steady_clock::duration busy_{};
    MailboxReader mailbox_;
    Callback callback_;
    HWND hwnd_ = nullptr;
};

} // namespace orv
