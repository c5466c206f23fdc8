#pragma once
// The properties dialog's rules that need no window: drive roots for the type display and the
// label fill, the rows of the schedule list, the project information lines, the trigger set,
// the path guards applied at OK, the live idle measurement and the moves of the project list.

#include "project/project_records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::props {

// The root asked for the drive type of a destination field's text: "\\srv\share\" for a
// network path, "X:\" for a path with a drive, "\" for anything else.
std::string DriveTypeRoot(std::string_view text);
// The root asked for the volume label: a network path whole (with its trailing "\"), else
// the drive part with a trailing "\" ("\" without a drive).
std::string VolumeLabelRoot(std::string_view text);
// The text for a GetDriveType answer; empty outside the known types.
std::string DriveTypeText(unsigned driveType);

// One row of the schedule list: the day, the time of day and the weekday names.
struct ScheduleRow {
    std::string day, time, weekDays;
    bool operator==(const ScheduleRow&) const = default;
};
// The long-time text ("H:mm:ss") of a time of day and back; text that is no time reads as 0.
std::string LongTimeText(DateTime time);
DateTime ParseLongTime(std::string_view text);
ScheduleRow RowOfTime(const TQTime& time);
// What a row stands for: day read as a number, each weekday set when its name occurs.
TQTime TimeOfRow(const ScheduleRow& row);

// The project information memo, one line each.
std::vector<std::string> ProjectInfoLines(const TQProjectSection& project);
// "yyyy/mm/dd hh:nn:ss".
std::string InfoStamp(DateTime value);

// The trigger set of the three boxes; a schedule without rows cannot trigger by time.
uint8_t AppointmentOf(bool interval, bool setTime, bool onIdle, size_t timeRows);

// A path setting the dialog refuses at OK: the message box's caption and text, or empty.
// The field it concerns, which the dialog selects after the message.
enum class PathField : uint8_t { None, Destination, HistoryDestination, SubFolder };
struct PathProblem {
    std::string caption, text;
    PathField field = PathField::None;
    explicit operator bool() const { return !text.empty(); }
};
// The destination inside (or at) a folder item of the project, the history destination
// inside (or at) the destination.
PathProblem ProjectPathProblem(const TQProjectSection& project, const TQItems& items);
// A file or folder item's sub-folder leading out of the destination; a folder item whose
// address holds the project's destination.
PathProblem ItemPathProblem(const TQItem& item, const std::string& destination);

// The live idle measurement of the program page, one timer tick at a time.
struct IdleMeasure {
    uint32_t idleStart = 0; // 0 when the window is created
    int32_t lastOii = 0;    // the values shown last
    int32_t lastCpu = 0;
    bool cpuUnavailable = false; // once unavailable, the label stays disabled
};
struct IdleTickInput {
    uint32_t now = 0;
    int32_t cpu = 0; // -1: none
    int32_t oii = 0; // 0: not measured yet
    bool oiiChosen = true;
    int tolerance = 0; // the OII track bar
    int cpuLimit = 0;  // the CPU spin
};
struct IdleTickView {
    std::string oii, cpu, isIdle;
    bool cpuEnabled = true;
};
IdleTickView IdleTick(IdleMeasure& state, const IdleTickInput& in);

// Up (true) or Down: the row swapped with its neighbour; returns the moved row's new index
// (unchanged at the edge).
template <class T> int MoveRow(std::vector<T>& rows, int index, bool up) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return index;
    int other = up ? index - 1 : index + 1;
    if (other < 0 || other >= static_cast<int>(rows.size())) return index;
    std::swap(rows[static_cast<size_t>(index)], rows[static_cast<size_t>(other)]);
    return other;
}

// "%s" and "%d" of the texts, filled in order.
std::string Format(std::string_view pattern, const std::vector<std::string>& values);

} // namespace orv::props
