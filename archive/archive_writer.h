#pragma once
// The new archive being written beside the old one: a file with its write position, able to
// go back to patch a header or to drop an entry that could not be finished.

#include "archive/archive_input.h"
#include "common/file_io.h"

#include <cstdint>
#include <string>

namespace orv::lha {

class ArchiveWriter {
  public:
    // Opens an existing file (the empty temporary made for it) for writing from its start.
    int Open(const std::string& path) { return file_.Open(path, io::File::Mode::ReadWrite); }
    void Close() { file_.Close(); }
    uint64_t position() const { return position_; }

    int Write(const void* data, size_t size) {
        if (int err = file_.Write(data, size)) return err;
        position_ += size;
        return 0;
    }
    // Overwrites bytes already written and comes back to the end.
    int WriteAt(uint64_t offset, const void* data, size_t size) {
        if (int err = file_.Seek(offset)) return err;
        if (int err = file_.Write(data, size)) return err;
        return file_.Seek(position_);
    }
    // Drops everything from `offset` on.
    int TruncateTo(uint64_t offset) {
        if (int err = file_.Seek(offset)) return err;
        if (int err = file_.Truncate()) return err;
        position_ = offset;
        return 0;
    }
    int CopyFrom(ArchiveInput& input, uint64_t offset, uint64_t length);
    int Flush() { return file_.Flush(); }

  private:
    io::File file_;
    uint64_t position_ = 0;
};

} // namespace orv::lha
