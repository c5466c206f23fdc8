#pragma once
// Random access to the bytes of an archive: a file, or memory for tests and fuzzers.

#include "archive/byte_io.h"
#include "common/file_io.h"

#include <cstdint>
#include <string_view>

namespace orv::lha {

class ArchiveInput {
  public:
    virtual ~ArchiveInput() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly `n` bytes at `offset`; 0 or a system error code (a short read counts as
    // an error: callers check ranges against size() first).
    virtual int ReadAt(uint64_t offset, void* buffer, size_t n) = 0;
};

class MemoryInput final : public ArchiveInput {
  public:
    explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    int ReadAt(uint64_t offset, void* buffer, size_t n) override;

  private:
    std::string_view bytes_;
};

class FileInput final : public ArchiveInput {
  public:
    // 0 or the error code of opening the file.
    [[nodiscard]] int Open(const std::string& path);
    void Close() { file_.Close(); }
    uint64_t size() const override { return size_; }
    int ReadAt(uint64_t offset, void* buffer, size_t n) override;

  private:
    io::File file_;
    uint64_t size_ = 0;
    uint64_t position_ = UINT64_MAX;
};

// Reads a range of an input from its start, as a stream.
class RangeSource final : public ByteSource {
  public:
    RangeSource(ArchiveInput& input, uint64_t offset, uint64_t length)
        : input_(input), offset_(offset), left_(length) {}
    int64_t Read(void* buffer, size_t size) override;
    int error() const { return error_; }

  private:
    ArchiveInput& input_;
    uint64_t offset_, left_;
    int error_ = 0;
};

} // namespace orv::lha
