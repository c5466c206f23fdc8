/*
 * Stored text is routed by its prefix: CheckAdminPassword parses a hash, derives the key again
 * from the salt and rounds found in it and compares, while other text is compared with a new
 * LegacyScramble of the candidate. Salt and key are raw bytes in memory and hex in the text,
 * converted by one pair of helpers. LegacyScramble and LegacyUnscramble share LegacyOffset, so a
 * change there affects both directions. No state is kept between calls.
 */
#include "resident/admin/admin_password.h"

#include "resident/admin/sha256.h"

#include <algorithm>
#include <charconv>

namespace orv {

namespace {

constexpr size_t kKeyBytes = 32;
constexpr int kFirstPrintable = 0x20;
constexpr int kPrintableCount = 95; // 0x20 to 0x7E
constexpr int32_t kKeyModulus = 47;
constexpr int32_t kPositionModulus = 48; // less by one at each position

std::string Hex(const uint8_t* p, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

// Empty input gives an empty string, not a failure, so the caller must test for an empty salt
// itself.
std::optional<std::string> Unhex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        // The end check catches a pair such as "4g", where from_chars succeeds after one digit.
        if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// C++ remainders take the sign of the dividend, and a volume serial may be negative: -5 % 47 is
// -5, returned as 42.
int32_t NonNegativeMod(int32_t key, int32_t modulus) {
    const int32_t r = key % modulus;
    return r < 0 ? r + modulus : r;
}

// Position must stay below 48, or the second modulus reaches zero; both callers stop at 40
// characters. The sum is at most 46 + 47 = 93, less than the 95 printable characters, so one wrap
// is enough. Key 100 at position 0 gives 6 + 4 = 10.
int LegacyOffset(int32_t key, size_t position) {
    return NonNegativeMod(key, kKeyModulus) +
           NonNegativeMod(key, kPositionModulus - static_cast<int32_t>(position));
}

} // namespace

std::optional<PasswordHashFields> ParsePasswordHash(std::string_view stored) {
    // Cuts the next field off the front of stored; false means that no colon followed it. After
    // three calls stored holds just the key, where a further colon fails as a bad hex digit.
    auto next = [&stored](std::string_view& field) {
        const size_t colon = stored.find(':');
        field = stored.substr(0, colon);
        stored = colon == std::string_view::npos ? std::string_view() : stored.substr(colon + 1);
        return colon != std::string_view::npos;
    };
    std::string_view method, rounds, salt;
    if (!next(method) || method != kPasswordHashMethod || !next(rounds) || !next(salt))
        return std::nullopt;
    PasswordHashFields h;
    auto [end, ec] = std::from_chars(rounds.data(), rounds.data() + rounds.size(), h.rounds);
    if (ec != std::errc() || end != rounds.data() + rounds.size() || h.rounds == 0 ||
        h.rounds > kPasswordHashMaxRounds)
        return std::nullopt;
    auto s = Unhex(salt);
    auto k = Unhex(stored);
    if (!s || s->empty() || !k || k->size() != kKeyBytes) return std::nullopt;
    h.salt = std::move(*s);
    h.key = std::move(*k);
    return h;
}

// The casts to unsigned bytes matter: a negative char shifted in Hex would index before the digit
// table.
std::string FormatPasswordHash(const PasswordHashFields& f) {
    return std::string(kPasswordHashMethod) + ":" + std::to_string(f.rounds) + ":" +
           Hex(reinterpret_cast<const uint8_t*>(f.salt.data()), f.salt.size()) + ":" +
           Hex(reinterpret_cast<const uint8_t*>(f.key.data()), f.key.size());
}

// The rounds go into the text beside the key, so a later check repeats the same derivation
// whatever the current default is. Zero rounds throws from Pbkdf2HmacSha256.
std::string HashAdminPassword(std::string_view password, std::string_view salt, uint32_t rounds) {
    const std::vector<uint8_t> key = Pbkdf2HmacSha256(password, salt, rounds, kKeyBytes);
    return FormatPasswordHash({rounds, std::string(salt), std::string(key.begin(), key.end())});
}

bool IsPasswordHash(std::string_view stored) {
    return stored.substr(0, kPasswordHashMethod.size() + 1) ==
           std::string(kPasswordHashMethod) + ":";
}

// Differences are gathered with OR instead of returning at the first one; just a length mismatch
// ends early.
bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

PasswordCheck CheckAdminPassword(std::string_view stored, std::string_view password,
                                 int32_t volumeSerial) {
    if (IsPasswordHash(stored)) {
        const std::optional<PasswordHashFields> h = ParsePasswordHash(stored);
        // A damaged hash ends here and is not tried as a scramble.
        if (!h) return PasswordCheck::Wrong;
        const std::vector<uint8_t> key = Pbkdf2HmacSha256(password, h->salt, h->rounds, kKeyBytes);
        if (!ConstantTimeEqual(
                std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), h->key))
            return PasswordCheck::Wrong;
        // A matching hash made with 50000 rounds reports RightButOld, one with 100000 or more
        // Right.
        return h->rounds < kPasswordHashRounds ? PasswordCheck::RightButOld : PasswordCheck::Right;
    }
    // An empty password scrambles to empty text, so an empty stored value would match it.
    // LegacyScramble cuts at 40 characters, so a longer password would match on its first 40
    // alone.
    if (stored.empty() || password.size() > kLegacyScrambleMaxLength) return PasswordCheck::Wrong;
    return ConstantTimeEqual(LegacyScramble(password, volumeSerial), stored)
               ? PasswordCheck::RightButOld
               : PasswordCheck::Wrong;
}

std::string LegacyScramble(std::string_view password, int32_t key) {
    std::string out;
    const size_t n = std::min(password.size(), kLegacyScrambleMaxLength);
    for (size_t i = 0; i < n; ++i) {
        int c = static_cast<unsigned char>(password[i]) + LegacyOffset(key, i);
        // With key 100, 'z' (122) at position 0 becomes 132, then 37, '%'.
        if (c >= kFirstPrintable + kPrintableCount) c -= kPrintableCount;
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

std::optional<std::string> LegacyUnscramble(std::string_view scrambled, int32_t key) {
    if (scrambled.size() > kLegacyScrambleMaxLength) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < scrambled.size(); ++i) {
        const int s = static_cast<unsigned char>(scrambled[i]);
        if (s < kFirstPrintable || s >= kFirstPrintable + kPrintableCount) return std::nullopt;
        int c = s - LegacyOffset(key, i);
        // Undoes the wrap: 37 - 10 = 27 lies below 32, so 95 is added to give 122 again.
        if (c < kFirstPrintable) c += kPrintableCount;
        out += static_cast<char>(c);
    }
    return out;
}

} // namespace orv
