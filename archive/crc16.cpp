/*
 * Computes the CRC eight bytes per round with tables built at compile time, then handles the
 * remaining bytes one by one. A result passed back in as crc continues the sum, so data may come
 * in pieces of any size.
 */
#include "archive/crc16.h"

#include <array>

namespace orv::lha {
namespace {

// Eight tables for slicing by eight bytes: entries are tens of megabytes.
struct Tables {
    std::array<std::array<uint16_t, 256>, 8> t{};
    constexpr Tables() {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            t[0][i] = static_cast<uint16_t>(c);
        }
        // t[s][i] is the effect of byte i followed by s zero bytes, which lets a round XOR eight
        // independent lookups.
        for (unsigned i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = static_cast<uint16_t>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
    }
};
constexpr Tables kTables;

} // namespace

uint16_t UpdateCrc16(uint16_t crc, const void* data, size_t size) {
    auto p = static_cast<const uint8_t*>(data);
    const auto& t = kTables.t;
    unsigned c = crc;
    while (size >= 8) {
        // The running CRC is two bytes wide, so it is folded into the first two bytes only.
        c ^= p[0] | (p[1] << 8);
        c = t[7][c & 0xFF] ^ t[6][c >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
            t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size--)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return static_cast<uint16_t>(c);
}

} // namespace orv::lha
