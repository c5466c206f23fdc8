/*
 * Writes a sample file with a chosen last-write time: folders first, then the content, and the
 * time last, because writing the content would set it to the present.
 */
#include "demo/windows/sample_files_win.h"

#include "common/file_io.h"
#include "common/handles_win.h"
#include "common/paths.h"
#include "common/win_text_win.h"

namespace orv {

void WriteSampleFile(const std::string& path, const std::string& text, const SYSTEMTIME& local) {
    // Either helper returns a true value on failure, and the time is then left alone.
    if (io::CreateDirectories(ExtractFilePath(path)) || io::ReplaceFileAtomically(path, text))
        return;
    FILETIME l, utc;
    SystemTimeToFileTime(&local, &l);
    LocalFileTimeToFileTime(&l, &utc);
    const platform::UniqueHandle h(CreateFileW(WinPath(path).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
    if (h) SetFileTime(h.Get(), nullptr, nullptr, &utc);
}

} // namespace orv
