/*
 * Converts schedule entries to list text and back, builds the texts the properties dialog shows,
 * and checks backup paths for overlaps. Nothing here touches a window: input comes in as
 * arguments, and the results are handed back for the form to display or store. RowOfTime and
 * TimeOfRow form a pair, with LongTimeText and ParseLongTime beneath them, and must agree on the
 * format. The path checks return the first problem found, or an empty PathProblem. IdleTick alone
 * carries state from call to call, in the IdleMeasure its caller keeps.
 */
#include "properties/property_rules.h"

#include "common/paths.h"
#include "engine/path_rules.h"
#include "strings/orvane_string.h"

#include <cstdio>
#include <cstdlib>

namespace orv::props {

namespace {
bool IsNetworkPath(std::string_view text) {
    return text.size() >= 2 && text[0] == '\\' && text[1] == '\\';
}
// "X:" of a path that starts with a drive, else empty.
std::string DrivePart(std::string_view text) {
    if (text.size() >= 2 && text[1] == ':') return std::string(text.substr(0, 2));
    return {};
}
// A string_view can't be joined to a std::string with +, so the text constants pass through here.
std::string Str(std::string_view s) {
    return std::string(s);
}
} // namespace

// %s, %d and %f are treated alike, since the values arrive as finished text. A placeholder without
// a value disappears, surplus values are ignored, and any other % is copied. Inserted text is not
// scanned again, so a % in a project name does no harm.
std::string Format(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'd' || pattern[i + 1] == 'f')) {
            if (next < values.size()) out += values[next++];
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

std::string DriveTypeRoot(std::string_view text) {
    if (IsNetworkPath(text)) {
        std::string t = AdjustTrailingDelimiter(text, true);
        // The search starts at 2 to skip the leading pair. In "\\srv\share\dir" it finds 5, then
        // 11, and the first 12 characters give "\\srv\share\". With no share the whole text is
        // returned.
        size_t server = t.find('\\', 2);
        size_t share = server == std::string::npos ? server : t.find('\\', server + 1);
        return share == std::string::npos ? t : t.substr(0, share + 1);
    }
    return AdjustTrailingDelimiter(DrivePart(text), true);
}

std::string VolumeLabelRoot(std::string_view text) {
    if (IsNetworkPath(text)) return AdjustTrailingDelimiter(text, true);
    return AdjustTrailingDelimiter(DrivePart(text), true);
}

std::string DriveTypeText(unsigned driveType) {
    // A value beyond the table gives an empty text instead of reading past its end.
    if (driveType >= std::size(str::kPropDriveTypes)) return {};
    return Str(str::kPropDriveTypes[driveType]);
}

std::string LongTimeText(DateTime time) {
    CivilTime c = ToCivil(time);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", c.hour, c.minute, c.second);
    return buffer;
}

// Takes hours and minutes with optional seconds: "7:30" gives 7, 30 and 0. Anything else returns
// 0, with no other sign of failure.
DateTime ParseLongTime(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int n = 0;
    bool digits = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            parts[n] = parts[n] * 10 + (ch - '0');
            digits = true;
            // Stopping above 99 also keeps a long run of digits from overflowing the int.
            if (parts[n] > 99) return 0;
        } else if (ch == ':' && digits && n < 2) {
            ++n;
            digits = false;
        } else {
            return 0;
        }
    }
    if (!digits || n < 1 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return 0;
    CivilTime c;
    c.hour = parts[0];
    c.minute = parts[1];
    c.second = parts[2];
    return FromCivil(c);
}

// Each weekday name gets a comma after it, the last one too. TimeOfRow looks for the names and
// ignores the commas.
ScheduleRow RowOfTime(const TQTime& t) {
    ScheduleRow row;
    row.day = std::to_string(t.Day);
    row.time = LongTimeText(t.Time);
    for (int w = 1; w <= 7; ++w)
        if (t.WeekDay[static_cast<size_t>(w)]) row.weekDays += Str(str::kPropWeekDays[w - 1]) + ",";
    return row;
}

// Weekdays are found by substring, so no name in the table may contain another. A day that isn't a
// number becomes 0.
TQTime TimeOfRow(const ScheduleRow& row) {
    TQTime t;
    t.Day = static_cast<int8_t>(std::atoi(row.day.c_str()));
    t.Time = ParseLongTime(row.time);
    for (int w = 1; w <= 7; ++w)
        t.WeekDay[static_cast<size_t>(w)] =
            row.weekDays.find(str::kPropWeekDays[w - 1]) != std::string::npos;
    return t;
}

std::string InfoStamp(DateTime value) {
    CivilTime c = ToCivil(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second);
    return buffer;
}

std::vector<std::string> ProjectInfoLines(const TQProjectSection& p) {
    std::vector<std::string> lines;
    lines.push_back(Str(str::kPropInfoFormat) +
                    Str(p.Version == 1 ? str::kPropInfoFormat100 : str::kPropInfoFormatUnknown));
    lines.push_back(Format(str::kPropInfoPath, {p.ProjectPath}));
    lines.emplace_back();
    lines.push_back(Str(str::kPropInfoCreated) + InfoStamp(p.FirstCreatedDate));
    lines.push_back(Str(str::kPropInfoUpdated) + InfoStamp(p.UpdateDate));
    // A date of 0 stands for a project that has never run.
    lines.push_back(p.LastExecutedDate != 0
                        ? Str(str::kPropInfoExecuted) + InfoStamp(p.LastExecutedDate)
                        : Str(str::kPropInfoNeverExecuted));
    lines.emplace_back();
    lines.push_back(Format(str::kPropInfoItems, {std::to_string(p.SourceItems)}));
    return lines;
}

uint8_t AppointmentOf(bool interval, bool setTime, bool onIdle, size_t timeRows) {
    uint8_t set = (interval ? kAppointInterval : 0) | (setTime ? kAppointTime : 0) |
                  (onIdle ? kAppointIdle : 0);
    // A time trigger without any times is dropped: interval and time with 0 rows leaves only the
    // interval bit.
    if (timeRows == 0) set &= static_cast<uint8_t>(~kAppointTime);
    return set;
}

// With source D:\Data, the destination D:\Data\Copy is refused, as is D:\Data itself. Both checks
// are skipped while the destination is not an absolute path.
PathProblem ProjectPathProblem(const TQProjectSection& p, const TQItems& items) {
    const std::string caption = Str(str::kPropProjectErrorCaption);
    if (IsAbsoluteFolderPath(p.Destination)) {
        for (const TQItem& item : items) {
            if (item.Category != kCategoryFolder || item.Address.empty()) continue;
            if (IsAtOrBelow(p.Destination, item.Address))
                return {caption, Format(str::kPropDestinationInSourceText, {item.Address}),
                        PathField::Destination};
        }
        if (IsAbsoluteFolderPath(p.HistoryDestination) &&
            IsAtOrBelow(p.HistoryDestination, p.Destination))
            return {caption, Str(str::kPropHistoryInDestinationText), PathField::HistoryDestination};
    }
    return {};
}

PathProblem ItemPathProblem(const TQItem& item, const std::string& destination) {
    const std::string caption = Str(str::kPropItemErrorCaption);
    // A registry item's subfolder is tested as it stands; the others are normalised first.
    const bool below = item.Category == kCategoryRegistry
                           ? StaysBelow(item.DestinationSubFolder)
                           : StaysBelow(NormaliseSubFolder(item.DestinationSubFolder));
    if (!below) return {caption, Str(str::kPropSubFolderOutsideText), PathField::SubFolder};
    if (item.Category == kCategoryFolder && !item.Address.empty() &&
        IsAbsoluteFolderPath(destination) && IsAtOrBelow(destination, item.Address))
        return {caption, Format(str::kPropDestinationInSourceText, {item.Address})};
    return {};
}

// Idle time runs from idleStart, which moves to now whenever the chosen measure shows activity.
IdleTickView IdleTick(IdleMeasure& s, const IdleTickInput& in) {
    IdleTickView v;
    if (in.oiiChosen) {
        if (std::abs(s.lastOii - in.oii) > in.tolerance) s.idleStart = in.now;
    } else if (in.cpu > in.cpuLimit) {
        s.idleStart = in.now;
    }
    char minutes[64];
    // The unsigned 32-bit difference stays right when the tick counter wraps. 90000 ms shows as
    // 1.50.
    std::snprintf(minutes, sizeof minutes, "%.2f",
                  static_cast<double>(static_cast<uint32_t>(in.now - s.idleStart)) / 60000.0);
    v.isIdle = Format(str::kPropIdleMinutes, {minutes});
    if (in.cpu == -1) {
        v.cpu = Str(str::kPropNotAvailable);
        // Never reset here, so one failed reading keeps cpuEnabled off from then on.
        s.cpuUnavailable = true;
    } else {
        v.cpu = std::to_string(in.cpu) + "%";
    }
    v.cpuEnabled = !s.cpuUnavailable;
    // Without a reading the minutes worked out above are replaced by the waiting text.
    if (in.oii != 0) {
        v.oii = std::to_string(in.oii) + " (+- " + std::to_string(in.tolerance) + ")";
    } else {
        v.oii = Str(str::kPropPleaseWait);
        v.isIdle = Str(str::kPropPleaseWait);
    }
    // Saved last, because the comparison above needs the previous tick's value.
    s.lastCpu = in.cpu;
    s.lastOii = in.oii;
    return v;
}

} // namespace orv::props
