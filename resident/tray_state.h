#pragma once
// What the tray icon shows, as plain logic: its tooltip (cut as the notification area keeps
// it), its static image, and the failures of runs that it keeps showing until the user opens
// the log, with one balloon per batch that had any.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr size_t kBalloonTitleLength = 63; // the notify data's szInfoTitle, less its end
inline constexpr size_t kBalloonTextLength = 255; // szInfo

// Replaces the first "%d" of a text.
std::string FormatCount(std::string_view text, long long n);

// A failed file operation: a system error code; 0 is done, -1 the user's own refusal.
constexpr bool IsFailedFileOperation(int32_t code) {
    return code > 0;
}
// A run that stopped for a reason other than the user's cancel (99).
constexpr bool IsFailedEndCode(int32_t endCode) {
    return endCode != 0 && endCode != 99;
}

struct TrayBalloon {
    std::string title;
    std::string text;
    bool operator==(const TrayBalloon&) const = default;
};

class TrayFailures {
  public:
    void FileEnded(std::string_view project, int32_t code);
    void ProjectEnded(std::string_view project, int32_t endCode);
    // The batch is over: the balloon naming its failed projects when it had failures.
    std::optional<TrayBalloon> BatchEnded();
    // The user opened the log from the tray menu: the icon returns to its mode image.
    void LogOpened();

    bool Failed() const { return count_ > 0; }
    int Count() const { return count_; }
    // The project that failed last (named by the tooltip).
    const std::string& LastProject() const { return last_; }

  private:
    void Add(std::string_view project);
    int count_ = 0;
    std::string last_;
    int batchCount_ = 0;
    std::vector<std::string> batchProjects_;
};

// The inputs of the tooltip at a mouse move.
struct TrayTipState {
    bool batch = false;      // a launcher exists
    std::string runningName; // the Name of the project being run
    size_t waiting = 0;      // runs still in the launcher's queue
    bool automatic = false;
    const TrayFailures* failures = nullptr;
};
// A batch in progress first, then failures not yet seen, then the mode; cut to 62 characters.
std::string TrayTip(const TrayTipState& s);

enum class TrayImage { Automatic, Manual, Failure };
// The image shown while no batch animates the icon.
TrayImage TrayStaticImage(bool automatic, const TrayFailures& failures);

} // namespace orv
