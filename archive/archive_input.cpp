/*
 * Gives exact-length reads at any offset of a memory block or an opened file, and presents one
 * range of such an input as a sequential stream. The file variant remembers where the file pointer
 * stands, so consecutive reads need no seek. Until it is opened its size is 0 and each non-empty
 * read fails.
 */
#include "archive/archive_input.h"

#include "archive/local_fs.h"

#include <cerrno>
#include <cstring>

namespace orv::lha {

int MemoryInput::ReadAt(uint64_t offset, void* buffer, size_t n) {
    // Subtracting rather than adding offset and n keeps huge values from wrapping past the test.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return localfs::kShortRead;
    if (n) std::memcpy(buffer, bytes_.data() + offset, n);
    return 0;
}

int FileInput::Open(const std::string& path) {
    if (int err = file_.Open(path, io::File::Mode::Read)) return err;
    int64_t size = file_.Size();
    if (size < 0) return localfs::kShortRead;
    size_ = static_cast<uint64_t>(size);
    position_ = 0;
    return 0;
}

int FileInput::ReadAt(uint64_t offset, void* buffer, size_t n) {
    if (offset > size_ || n > size_ - offset) return localfs::kShortRead;
    if (offset != position_) {
        if (int err = file_.Seek(offset)) return err;
        position_ = offset;
    }
    auto p = static_cast<char*>(buffer);
    while (n > 0) {
        int64_t got = file_.Read(p, n);
        if (got <= 0) {
            // The file pointer is unknown now; no valid offset equals this value, so the next read
            // seeks.
            position_ = UINT64_MAX;
            return localfs::kShortRead;
        }
        p += got;
        n -= static_cast<size_t>(got);
        position_ += static_cast<uint64_t>(got);
    }
    return 0;
}

int64_t RangeSource::Read(void* buffer, size_t size) {
    if (error_) return -1;
    size_t n = left_ < size ? static_cast<size_t>(left_) : size;
    if (n == 0) return 0;
    // The error is kept, so later calls return -1 without reading again.
    if ((error_ = input_.ReadAt(offset_, buffer, n)) != 0) return -1;
    offset_ += n;
    left_ -= n;
    return static_cast<int64_t>(n);
}

} // namespace orv::lha
