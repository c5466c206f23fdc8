#pragma once
// The log file on disk. A batch's entries are appended to it (a long log costs nothing at
// each save); its size is bounded by moving the whole file, once it has grown past the limit,
// to one rotated file beside it ("logfile.txt" to "logfile.old.txt"), which the next rotation
// replaces. Appended text keeps the file's encoding: code page 932, or UTF-8 after a byte-order
// mark, to which the whole file turns the first time a text has no code page 932 form.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

std::string RotatedLogPath(const std::string& logPath);

// What a batch finds before its first write.
struct LogFileStart {
    int error = 0;
    bool newFile = false; // no file to continue: the batch's entries begin with the header
    bool rotated = false; // the file had passed the limit and went to the rotated file
};
// With `append` the batch continues the file unless it has reached `limitBytes` (0: no
// limit); without it the batch's first write replaces the file.
LogFileStart PrepareLogFile(const std::string& path, bool append, uint64_t limitBytes);

// Adds `text` (UTF-8) at the end of the file, or, with `replace`, makes it the whole file.
// 0 or the system error code.
[[nodiscard]] int WriteLogText(const std::string& path, std::string_view text, bool replace);

} // namespace orv
