#pragma once
// The engine's side of the reports: texts are stored in the mailbox before the message that
// carries their key is sent, and every message is sent synchronously.

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class ReportSender {
  public:
    // `window` is the report window's handle from the command line, 0 for none.
    ReportSender(uintptr_t window, std::string iniPath);

    // Stores a text and returns its key. With no report window alive nothing is stored: no one
    // would ever take the text, and keys would pile up in Orvane.ini for the whole run.
    int Store(const std::string& text);
    // Stores several texts in one write; their keys in order (all 0 with no window).
    std::vector<int> StoreMany(const std::vector<std::string>& texts);
    void Send(unsigned message, int64_t wParam, int64_t lParam);
    uintptr_t window() const { return window_; }

  private:
    bool Alive() const;
    uintptr_t window_;
    std::string iniPath_;
};

} // namespace orv
