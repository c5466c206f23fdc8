#pragma once
// What the tray icon shows, as plain logic: its tooltip (cut as the notification area keeps
// it), its static image, and the failures of runs that it keeps, with their log entries,
// until the user has seen them, with one balloon per batch that had any; and the projects
// gone too long without a good run, with one balloon a day.

#include "resident/backup_age.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

inline constexpr size_t kBalloonTitleLength = 63; // the notify data's szInfoTitle, less its end
inline constexpr size_t kBalloonTextLength = 255; // szInfo

// Replaces the first "%d" of a text.
std::string FormatCount(std::string_view text, long long n);

struct TrayBalloon {
    std::string title;
    std::string text;
    bool operator==(const TrayBalloon&) const = default;
};

// Where a failure can be read besides the program's own list.
enum class FailureInLog {
    No,      // no log was kept, or its file has since been replaced
    Waiting, // in the log's entries, not yet written to its file
    Written, // in the log file as it is now
};

// One failure of a run as the log writes it: the entry with its reason.
struct KeptFailure {
    std::string project;
    std::string entry;
    FailureInLog inLog = FailureInLog::No;
    uint64_t number = 0; // counted from 1 over the program's life
};

// The failures of runs that the user has not seen yet, kept with their reasons (the newest
// kKeptFailures of them; all are counted), with one balloon per batch that had any.
class TrayFailures {
  public:
    static constexpr size_t kKeptFailures = 200;

    void Add(std::string_view project, std::string entry, bool logged);
    // The batch is over: the balloon naming its failed projects when it had failures.
    std::optional<TrayBalloon> BatchEnded();
    // The log's entries reached its file; the file was replaced (what it held is gone).
    void LogWritten();
    void LogReplaced();
    // The user has seen the failures up to `last` (Last() when they were shown): the icon
    // returns to its mode image unless newer ones came meanwhile.
    void Seen(uint64_t last);
    void Seen() { Seen(Last()); }
    uint64_t Last() const { return added_; }

    bool Failed() const { return count_ > 0; }
    int Count() const { return count_; }
    // The projects with failures not yet seen, in the order they first failed.
    const std::vector<std::string>& Projects() const { return projects_; }
    const std::vector<KeptFailure>& Kept() const { return kept_; }
    // Every failure not yet seen can be read in the log file.
    bool AllInLogFile() const;
    // Some failure not yet seen is in the log file (which a new batch must not replace).
    bool AnyInLogFile() const;

  private:
    int count_ = 0;
    uint64_t added_ = 0;
    std::vector<KeptFailure> kept_;
    bool dropped_ = false; // some were counted but not kept
    std::vector<std::string> projects_;
    int batchCount_ = 0;
    std::vector<std::string> batchProjects_;
};

// The text of the box that shows the failures not yet seen (the newest at most `limit`).
std::string FailureListText(const TrayFailures& failures, size_t limit = 20);

// The inputs of the tooltip at a mouse move.
struct TrayTipState {
    bool batch = false;      // a launcher exists
    std::string runningName; // the Name of the project being run
    size_t waiting = 0;      // runs still in the launcher's queue
    bool automatic = false;
    const TrayFailures* failures = nullptr;
    const std::vector<StaleProject>* stale = nullptr; // projects too long without a good run
    // The next run the schedule starts, its time as the user's locale writes it; none when
    // the name is empty.
    std::string nextRunName;
    std::string nextRunTime;
};
// A batch in progress first, then failures not yet seen, then the projects too long without a
// good run or else the mode, with the next scheduled run on a second line; cut to 62
// characters, project names shortened first.
std::string TrayTip(const TrayTipState& s);

// The balloon about projects too long without a good run: one line each (as many as fit),
// with the date and time of its last good run in the user's form (`format`).
TrayBalloon StaleBalloon(const std::vector<StaleProject>& stale,
                         const std::function<std::string(DateTime)>& format);

// Shows the stale balloon once a day: the day it was last shown is kept (and stored by the
// program, so that a start later that day does not show it again).
class StaleBalloonDay {
  public:
    explicit StaleBalloonDay(int32_t shownDay = 0) : shownDay_(shownDay) {}
    // True when some project is stale and no balloon was shown on the day of `now`.
    bool Due(bool anyStale, DateTime now) const;
    // The balloon was shown (the shell took it) at `now`.
    void Shown(DateTime now) { shownDay_ = DayOf(now); }
    int32_t ShownDay() const { return shownDay_; }

  private:
    int32_t shownDay_;
};

enum class TrayImage { Automatic, Manual, Failure };
// The image shown while no batch animates the icon: the warning image while runs failed or
// a project has gone too long without a good run.
TrayImage TrayStaticImage(bool automatic, const TrayFailures& failures, bool stale = false);

} // namespace orv
