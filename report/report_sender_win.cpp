#include "report/report_sender.h"

#include "report/mailbox.h"

#include <windows.h>

namespace orv {

ReportSender::ReportSender(uintptr_t window, std::string iniPath)
    : window_(window), iniPath_(std::move(iniPath)) {}

bool ReportSender::Alive() const {
    return window_ != 0 && IsWindow(reinterpret_cast<HWND>(window_));
}

int ReportSender::Store(const std::string& text) {
    if (!Alive()) return 0;
    return StoreMessageString(iniPath_, text);
}

std::vector<int> ReportSender::StoreMany(const std::vector<std::string>& texts) {
    if (!Alive()) return std::vector<int>(texts.size(), 0);
    return StoreMessageStrings(iniPath_, texts);
}

void ReportSender::Send(unsigned message, int64_t wParam, int64_t lParam) {
    if (!window_) return;
    SendMessageW(reinterpret_cast<HWND>(window_), message,
                 static_cast<WPARAM>(static_cast<uint32_t>(wParam)),
                 static_cast<LPARAM>(static_cast<int32_t>(lParam)));
}

} // namespace orv
