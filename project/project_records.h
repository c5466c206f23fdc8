#pragma once
// The project records: one project file's [Project], [ExecuteOption] and [ItemN] sections.
// Records are values; every holder keeps its own copy.

#include "common/datetime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

enum Category : uint8_t { kCategoryFile = 0, kCategoryFolder = 1, kCategoryRegistry = 2 };
enum Timing : uint8_t {
    kTimingAlways = 0,
    kTimingCompleteOnly = 1,
    kTimingRealtime = 2,
    kTimingNever = 3
};
enum RunMode : int { kRunStandard = 0, kRunComplete = 1, kRunRealtime = 2 };
enum RemovalConsent : uint8_t { kConsentHold = 0, kConsentAsk = 1, kConsentAllow = 2 };
// Trigger kinds of Appointment.
enum Appointment : uint8_t { kAppointInterval = 1, kAppointTime = 2, kAppointIdle = 4 };

// A project that never set RemovalGuard holds removals beyond half of an item's files.
inline constexpr int32_t kDefaultRemovalGuardPercent = 50;
// A project that never set WarnAfterDays: warned about after kScheduledWarnAfterDays days
// when it runs on appointments or an interval, never otherwise.
inline constexpr int32_t kWarnAfterDaysDefault = -1;
inline constexpr int32_t kScheduledWarnAfterDays = 7;

struct TQProjectSection {
    std::string ProjectPath; // full path of the project file (not stored in it)
    bool Active = false;     // from the project list
    int32_t Version = 0;
    std::string Name;
    DateTime FirstCreatedDate = 0;
    DateTime UpdateDate = 0;
    DateTime PreviousExecuted = 0;
    DateTime LastExecutedDate = 0;
    std::string Destination;
    std::string HistoryDestination;
    int32_t SourceItems = 0;
    bool Compression = false;
    bool ConfirmFileCheck = false;
    bool ConfirmDeleteFile = false;
    bool CheckDestinationSerial = false;
    std::string DestinationSerial;
    std::string HistoryDestinationSerial;
    std::string RealtimeFolder; // folder of a real-time trigger while queued; never stored
    // What a queued run may do with removals the engine holds (never stored): hold them and
    // report (automatic runs), ask (a user asked for the run), or make them (the user
    // confirmed the held removals).
    uint8_t RemovalConsent = 0;
    int32_t ErrorRange = 0;
    // The share of an item's destination files (percent) beyond which a run holds the item's
    // removals instead of making them; 0 = never hold.
    int32_t RemovalGuard = kDefaultRemovalGuardPercent;
    // Each copy is read back and compared with its source; a copy that differs is made again.
    bool VerifyCopies = false;
    // How many copies the last run had to try a second time (a source held for a moment by
    // another program); written by the engine.
    int32_t LastRetries = 0;
    // When the last run that backed the project up without any failure ended (0: none known);
    // written by the resident program at the run's end.
    DateTime LastGoodRunDate = 0;
    // Days without such a run after which the tray warns; 0 never warns, and
    // kWarnAfterDaysDefault takes the default of the project's schedule.
    int32_t WarnAfterDays = kWarnAfterDaysDefault;

    bool operator==(const TQProjectSection&) const = default;
};

struct TQTime {
    DateTime Time = 0;             // only hour and minute are used
    int8_t Day = 0;                // day of the month; 0 or less = every day
    std::array<bool, 8> WeekDay{}; // index 1 = Sunday ... 7 = Saturday; index 0 unused

    bool operator==(const TQTime&) const = default;
};
using TQTimes = std::vector<TQTime>;

struct TQExecuteSection {
    uint8_t Appointment = 0; // set of kAppointInterval, kAppointTime, kAppointIdle
    uint16_t Interval = 0;
    uint8_t IdleTime = 0;
    TQTimes Times;
    int16_t PerfectInterval = 0;
    int16_t NormalDone = 0;
    int32_t MaxHistory = 0;
    bool ExecuteOnStarting = false;
    // An appointment or interval that fell due while the program was not running or the
    // machine slept is run once, soon after the start or the wake-up.
    bool CatchUp = true;

    bool operator==(const TQExecuteSection&) const = default;
};

struct TQItem {
    uint8_t Category = 0;
    uint8_t Timing = 0;
    std::string Address;
    bool SubFolder = false;
    std::string FileMask;
    std::string ExcludeMask;
    bool Synchronize = false;
    bool UseTable = false;
    bool Compression = false;
    std::string DestinationSubFolder;

    bool operator==(const TQItem&) const = default;
};

using TQProjectSections = std::vector<TQProjectSection>;
using TQExecuteSections = std::vector<TQExecuteSection>;
using TQItems = std::vector<TQItem>;

// Raised when a project is due: sender, the project (a copy) and the real-time folder.
using TQTriggerEvent =
    std::function<void(void* sender, TQProjectSection project, const std::string& realtimeFolder)>;

// Greedy decoding of a stored Appointment value: 4, then 2, then 1.
uint8_t DecodeAppointment(int32_t stored);

// An item as a new section without keys reads.
TQItem DefaultItem();

// The project runs on appointments (with set times) or on an interval.
bool IsScheduled(const TQExecuteSection& execute);
// The days without a good run after which the project is warned about (0 never): its own
// WarnAfterDays, or the default of its schedule.
int32_t WarnAfterDays(const TQProjectSection& project, const TQExecuteSection& execute);

} // namespace orv
