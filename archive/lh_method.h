#pragma once
// Parameters of the -lh4- to -lh7- methods, which share one bit stream and differ in the
// size of the sliding window.

#include <optional>
#include <string_view>

namespace orv::lha {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1; // literal and length symbols: 510
constexpr int kCBits = 9;
constexpr int kNT = 19; // symbols coding the c lengths
constexpr int kTBits = 5;
constexpr int kMaxCodeLength = 16;
constexpr int kMaxNP = 17;

struct LhParams {
    int dicbit; // window of 1 << dicbit bytes
    int np;     // position slots
    int pbit;   // bits of the p-table count
    unsigned window() const { return 1u << dicbit; }
};

inline std::optional<LhParams> LhParamsFor(std::string_view method) {
    if (method == "-lh4-") return LhParams{12, 14, 4};
    if (method == "-lh5-") return LhParams{13, 14, 4};
    if (method == "-lh6-") return LhParams{15, 16, 5};
    if (method == "-lh7-") return LhParams{16, 17, 5};
    return std::nullopt;
}

} // namespace orv::lha
