#include "report/report_sender_win.h"

#include "report/mailbox.h"
#include "report/report_messages.h"

#include <windows.h>

namespace orv {

ReportSender::ReportSender(uintptr_t window, std::string iniPath)
    : window_(window), iniPath_(std::move(iniPath)) {
    if (window_ != 0) {
        go_.Reset(OpenEventW(SYNCHRONIZE, FALSE, EngineGoEventName(window_).c_str()));
        held_.Reset(OpenEventW(EVENT_MODIFY_STATE, FALSE, EngineHeldEventName(window_).c_str()));
    }
}

ReportSender::~ReportSender() = default;

void ReportSender::WaitWhileHeld(bool tell) const {
    if (!go_ || WaitForSingleObject(go_.Get(), 0) != WAIT_TIMEOUT) return;
    if (tell && held_) SetEvent(held_.Get());
    // A receiver that is gone lets nothing go on: the run does without it.
    while (WaitForSingleObject(go_.Get(), 1000) == WAIT_TIMEOUT)
        if (!IsWindow(reinterpret_cast<HWND>(window_))) return;
}

bool ReportSender::Alive() const {
    return window_ != 0 && IsWindow(reinterpret_cast<HWND>(window_));
}

int ReportSender::Store(const std::string& text) {
    return StoreMany({text}).front();
}

std::vector<int> ReportSender::StoreMany(const std::vector<std::string>& texts) {
    if (!Alive()) return std::vector<int>(texts.size(), 0);
    const auto now = std::chrono::steady_clock::now();
    if (failedAt_ && now - *failedAt_ < std::chrono::seconds(2))
        return std::vector<int>(texts.size(), 0);
    int error = 0;
    std::vector<int> keys = StoreMessageStrings(
        iniPath_, texts, [this](int k) { return stored_.count(k) != 0; }, &error);
    if (error) {
        failedAt_ = now;
        return std::vector<int>(texts.size(), 0); // the receiver reads empty texts
    }
    failedAt_.reset();
    stored_.insert(keys.begin(), keys.end());
    return keys;
}

void ReportSender::Send(unsigned message, int64_t wParam, int64_t lParam) {
    if (!window_) return;
    if (message == UM_FILEBEGIN) WaitWhileHeld(true);
    HWND window = reinterpret_cast<HWND>(window_);
    const WPARAM w = static_cast<WPARAM>(static_cast<uint32_t>(wParam));
    const LPARAM l = static_cast<LPARAM>(static_cast<int32_t>(lParam));
    // A two-way wait per file would make a run of small files as slow as the receiver's
    // message loop. A queued report that cannot be queued (the receiver's queue is full, or
    // the window is gone) is sent synchronously instead, which waits or returns at once.
    if ((message == UM_FILEBEGIN || message == UM_FILEEND || message == UM_COPYDONE) &&
        ++unanswered_ < kFileReportsAhead && SendNotifyMessageW(window, message, w, l))
        return;
    unanswered_ = 0;
    SendMessageW(window, message, w, l);
}

} // namespace orv
