#pragma once
// The administrator password as the settings keep it: never the password itself, nor
// anything it can be recovered from, but a PBKDF2-HMAC-SHA256 key derived from it with a
// random salt, in a text that names its own method, so that the count of rounds can grow
// and older values still verify:
//
//     pbkdf2-sha256:<rounds>:<salt, 32 hex digits>:<key, 64 hex digits>
//
// Earlier versions kept a keyed, length-preserving scramble of the password (keyed by the
// serial number of the current directory's volume). Such a value is still accepted, once:
// the caller replaces it with a hash as soon as the right password has been given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::string_view kPasswordHashMethod = "pbkdf2-sha256";
// About 80 ms under Wine on the build machine (bench/admin_password_bench.cpp measures it).
inline constexpr uint32_t kPasswordHashRounds = 100000;
inline constexpr size_t kPasswordSaltBytes = 16;
// Stored values that ask for more are damaged or hostile: they would freeze the program.
inline constexpr uint32_t kPasswordHashMaxRounds = 10000000;

// The stored text for `password` with `salt` (kPasswordSaltBytes random bytes).
std::string HashAdminPassword(std::string_view password, std::string_view salt,
                              uint32_t rounds = kPasswordHashRounds);

enum class PasswordCheck {
    Wrong,
    Right,
    RightButOld, // right, and the stored value is to be replaced by a fresh hash
};

// Checks `password` against the stored value; `volumeSerial` keys the scramble of earlier
// versions. A damaged hash never verifies. Comparisons take the same time wherever the values
// differ.
PasswordCheck CheckAdminPassword(std::string_view stored, std::string_view password,
                                 int32_t volumeSerial);

// Whether the stored value is a hash of this version's form.
bool IsPasswordHash(std::string_view stored);

struct PasswordHashFields {
    uint32_t rounds = 0;
    std::string salt; // bytes
    std::string key;  // bytes
};
// The fields of a stored hash; none when the text is not one, or is damaged (rounds outside
// 1 to kPasswordHashMaxRounds, no salt, a key of another length, a digit that is not hex).
std::optional<PasswordHashFields> ParsePasswordHash(std::string_view stored);
// The stored text of the fields (the inverse of ParsePasswordHash).
std::string FormatPasswordHash(const PasswordHashFields& fields);

// The scramble earlier versions stored: each printable byte moved on within the printable
// range by an offset made of a part from the key alone and a part from the key and the
// position. Passwords longer than kLegacyScrambleMaxLength were refused.
inline constexpr size_t kLegacyScrambleMaxLength = 40;
std::string LegacyScramble(std::string_view password, int32_t key);
// Its inverse; none for a text that no scramble of a printable password gives.
std::optional<std::string> LegacyUnscramble(std::string_view scrambled, int32_t key);

bool ConstantTimeEqual(std::string_view a, std::string_view b);

} // namespace orv
