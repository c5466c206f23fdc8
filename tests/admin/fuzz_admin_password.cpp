// The stored administrator password is read from the registry: any text must parse to a
// hash that formats back to itself, or be refused, or be an old scramble that unscrambles
// and scrambles back; checking a password against it must never fail otherwise.
#include "resident/admin/admin_password.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    if (auto fields = orv::ParsePasswordHash(stored)) {
        if (!orv::IsPasswordHash(stored)) std::abort();
        const std::string text = orv::FormatPasswordHash(*fields);
        auto again = orv::ParsePasswordHash(text);
        if (!again || again->rounds != fields->rounds || again->salt != fields->salt ||
            again->key != fields->key || orv::FormatPasswordHash(*again) != text)
            std::abort();
        // Deriving costs each round: only cheap values are checked.
        if (fields->rounds <= 16) (void)orv::CheckAdminPassword(stored, "password", 0);
        return 0;
    }
    for (int32_t key : {0, -1, 0x1234ABCD}) {
        if (auto plain = orv::LegacyUnscramble(stored, key)) {
            if (orv::LegacyScramble(*plain, key) != stored) std::abort();
            if (!stored.empty() && !orv::IsPasswordHash(stored) &&
                orv::CheckAdminPassword(stored, *plain, key) != orv::PasswordCheck::RightButOld)
                std::abort();
        }
    }
    if (!orv::IsPasswordHash(stored)) (void)orv::CheckAdminPassword(stored, "password", 7);
    return 0;
}
