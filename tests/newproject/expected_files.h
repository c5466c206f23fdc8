#pragma once
// The project file that a new project with the default records becomes, as the callers of the
// new-project dialog write it through the project manager.

#include "common/datetime.h"
#include "common/text.h"
#include "project/project_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

namespace orv {

// The project file the caller writes, with "<created>" and "<previous>" for the two times;
// `folder` is the save path's folder (empty for a POSIX path, which has no "\").
inline std::string ExpectedProjectFile(const std::string& folder) {
    return std::string(kProjectFileHeader) +
           "[Project]\r\n"
           "Name=新規プロジェクト\r\n"
           "Version=1\r\n"
           "FirstCreatedDate=<created>\r\n"
           "UpdateDate=<created>\r\n"
           "PreviousExecuted=<previous>\r\n"
           "LastExecutedDate=0\r\n"
           "Destination=" +
           folder +
           "Backup\\\r\n"
           "HistoryDestination=" +
           folder +
           "History\\\r\n"
           "SourceItems=0\r\n"
           "Compression=0\r\n"
           "ConfirmFileCheck=0\r\n"
           "ConfirmDeleteFile=0\r\n"
           "CheckDestinationSerial=0\r\n"
           "DestinationSerial=\r\n"
           "HistoryDestinationSerial=\r\n"
           "ErrorRange=3\r\n"
           "[ExecuteOption]\r\n"
           "Appointment=1\r\n"
           "Interval=30\r\n"
           "IdleTime=5\r\n"
           "PerfectInterval=5\r\n"
           "NormalDone=0\r\n"
           "MaxHistory=3\r\n"
           "ExecuteOnStarting=0\r\n";
}

// The file's text with its times put back as placeholders: the creation and update times
// must be `created` (or, when it is not known, lie in [from, to]), and the time the manager
// stamps (a PreviousExecuted of 0 is written as now) must lie in [from, to].
inline std::string Placeheld(const std::string& bytes, std::optional<DateTime> created,
                             DateTime from, DateTime to) {
    std::string text = DecodeSharedText(bytes);
    const DateTime slack = 2.0 / 86400;
    const auto take = [&](const char* key, const char* placeholder,
                          std::optional<DateTime> exactly) {
        const std::regex value(std::string(key) + "=([0-9.E+-]+)\r\n");
        std::smatch m;
        if (!std::regex_search(text, m, value)) return;
        const DateTime stamped = ParseDateTime(m[1].str()).value_or(-1);
        if (exactly) {
            EXPECT_EQ(m[1].str(), FormatDateTime(*exactly)) << key;
        } else {
            EXPECT_GE(stamped, from - slack) << key;
            EXPECT_LE(stamped, to + slack) << key;
        }
        text.replace(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1)),
                     placeholder);
    };
    take("FirstCreatedDate", "<created>", created);
    take("UpdateDate", "<created>", created);
    take("PreviousExecuted", "<previous>", std::nullopt);
    return text;
}

} // namespace orv
