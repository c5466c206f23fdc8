#pragma once
// CRC-16 of the entry data and of the headers (polynomial 0x8005 bit-reflected, start 0).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv::lha {

uint16_t UpdateCrc16(uint16_t crc, const void* data, size_t size);
inline uint16_t Crc16(std::string_view bytes) {
    return UpdateCrc16(0, bytes.data(), bytes.size());
}

} // namespace orv::lha
