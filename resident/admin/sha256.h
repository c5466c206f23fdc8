#pragma once
// SHA-256 (FIPS 180-4), HMAC-SHA256 (RFC 2104) and PBKDF2-HMAC-SHA256 (RFC 8018), portable
// so that the administrator password is derived the same way on every system and tested
// natively.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Sha256 {
  public:
    using Digest = std::array<uint8_t, 32>;
    static constexpr size_t kBlockSize = 64;

    Sha256();
    void Update(const void* data, size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    Digest Final();

    static Digest Of(std::string_view bytes);

  private:
    void Compress(const uint8_t* block);
    std::array<uint32_t, 8> state_;
    std::array<uint8_t, kBlockSize> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0; // bytes
};

Sha256::Digest HmacSha256(std::string_view key, std::string_view message);

// `length` bytes derived from `password` and `salt` with `iterations` rounds (at least 1).
std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, std::string_view salt,
                                      uint32_t iterations, size_t length);

} // namespace orv
