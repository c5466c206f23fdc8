#pragma once
// The byte streams the coders read from and write to, so that the same code serves files,
// memory and the fuzzers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orv::lha {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; the count read (0 at the end), or -1 on error.
    virtual int64_t Read(void* buffer, size_t size) = 0;
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes all bytes; 0 or a system error code.
    virtual int Write(const void* data, size_t size) = 0;
};

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    int64_t Read(void* buffer, size_t size) override {
        size_t n = size < bytes_.size() - pos_ ? size : bytes_.size() - pos_;
        if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<int64_t>(n);
    }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

class StringSink final : public ByteSink {
  public:
    explicit StringSink(std::string& out) : out_(out) {}
    int Write(const void* data, size_t size) override {
        out_.append(static_cast<const char*>(data), size);
        return 0;
    }

  private:
    std::string& out_;
};

} // namespace orv::lha
