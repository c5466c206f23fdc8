/*
 * Decides whether a log is continued, begun or rotated, and writes text to it. PrepareLogFile
 * comes first in a batch and changes the disk only when it rotates; its result tells the caller
 * whether a header is due. WriteLogText then opens the file anew at each call, so the two share
 * nothing but the path.
 */
#include "resident/log_file.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "common/text.h"

#include <optional>

namespace orv {

namespace {
// A file whose size cannot be read (EIO; ERROR_ACCESS_DENIED on Windows).
constexpr int kUnreadableSize = 5;
} // namespace

std::string RotatedLogPath(const std::string& logPath) {
    const std::string ext = ExtractFileExt(logPath);
    return ChangeFileExt(logPath, ".old" + ext);
}

LogFileStart PrepareLogFile(const std::string& path, bool append, uint64_t limitBytes) {
    LogFileStart s;
    if (!append) {
        s.newFile = true;
        return s;
    }
    if (!io::FileExists(path)) {
        s.newFile = true;
        return s;
    }
    io::File f;
    if ((s.error = f.Open(path, io::File::Mode::Read))) return s;
    const int64_t size = f.Size();
    f.Close();
    if (size <= 0) {
        s.newFile = true;
        return s;
    }
    // Reaching the limit is enough: with 1024, a file of 1023 bytes is continued and one of 1024
    // is moved.
    if (limitBytes == 0 || static_cast<uint64_t>(size) < limitBytes) return s;
    // The rotated file is written whole before the log goes: a failure on the way loses
    // nothing.
    std::string bytes;
    if ((s.error = io::ReadWholeFile(path, bytes))) return s;
    if ((s.error = io::ReplaceFileAtomically(RotatedLogPath(path), bytes))) return s;
    // If only this step fails, the old entries stand in both files and `rotated` stays false.
    if ((s.error = io::RemoveFile(path))) return s;
    s.newFile = true;
    s.rotated = true;
    return s;
}

int WriteLogText(const std::string& path, std::string_view text, bool replace) {
    if (replace) return io::ReplaceFileAtomically(path, EncodeSharedText(text), false);
    io::File f;
    if (int err = f.Open(path, io::File::Mode::OpenOrCreate)) return err;
    const int64_t size = f.Size();
    if (size < 0) return kUnreadableSize;
    std::string bytes;
    if (size == 0) {
        bytes = EncodeSharedText(text);
    } else {
        char head[3] = {};
        if (int err = f.Seek(0)) return err;
        const int64_t n = f.Read(head, sizeof head);
        // A file shorter than three bytes cannot hold the mark and counts as code page 932.
        const bool utf8 = n == 3 && std::string_view(head, 3) == kUtf8Bom;
        if (utf8) {
            bytes = std::string(text);
        } else if (std::optional<std::string> cp932 = Utf8ToCp932(text)) {
            bytes = std::move(*cp932);
        } else {
            // The first text without a code page 932 form: the whole file turns to UTF-8.
            f.Close();
            std::string old;
            if (int err = io::ReadWholeFile(path, old)) return err;
            // The old bytes are decoded before the join, since one file cannot mix both encodings.
            return io::ReplaceFileAtomically(
                path, EncodeSharedText(DecodeSharedText(old) + std::string(text)), false);
        }
    }
    // Reading the head moved the position; without this seek the text would overwrite the log's
    // beginning.
    if (int err = f.Seek(static_cast<uint64_t>(size))) return err;
    return f.Write(bytes.data(), bytes.size());
}

} // namespace orv
