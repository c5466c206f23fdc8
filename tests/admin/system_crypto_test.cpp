// The program's own key derivation against the system's (BCryptDeriveKeyPBKDF2), and the
// system's random salt.
#include "resident/admin/admin_password.h"
#include "resident/admin/admin_password_win.h"
#include "resident/admin/sha256.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <bcrypt.h>

#include <set>

namespace orv {
namespace {

// The same password, salt, round count and length go to both derivations and the resulting bytes
// must match exactly, so the system's code serves as the reference.
TEST(SystemCrypto, TheSystemsPbkdf2GivesTheSameKeys) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    // NTSTATUS is negative on failure, hence the check for zero or more. BCryptDeriveKeyPBKDF2
    // needs a handle opened with the HMAC flag.
    ASSERT_GE(BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                          BCRYPT_ALG_HANDLE_HMAC_FLAG),
              0);
    // The lengths cross SHA-256's 32-byte output: 64 takes two whole blocks, 33 one block and a
    // single byte of the next. The 100-byte password exceeds HMAC's 64-byte key block, so HMAC
    // hashes it first.
    struct Case {
        std::string password, salt;
        ULONG rounds, length;
    } cases[] = {{"passwd", "salt", 1, 64},
                 {"", NewPasswordSalt(), 3, 32},
                 {"パスワード", NewPasswordSalt(), 1000, 32},
                 {std::string(100, 'k'), NewPasswordSalt(), 2, 33}};
    for (const Case& c : cases) {
        std::vector<uint8_t> system(c.length);
        const NTSTATUS status = BCryptDeriveKeyPBKDF2(
            alg, reinterpret_cast<PUCHAR>(const_cast<char*>(c.password.data())),
            static_cast<ULONG>(c.password.size()),
            reinterpret_cast<PUCHAR>(const_cast<char*>(c.salt.data())),
            static_cast<ULONG>(c.salt.size()), c.rounds, system.data(), c.length, 0);
        ASSERT_GE(status, 0) << std::hex << status;
        EXPECT_EQ(Pbkdf2HmacSha256(c.password, c.salt, c.rounds, c.length), system)
            << c.password.size() << " " << c.rounds;
    }
    BCryptCloseAlgorithmProvider(alg, 0);
}

TEST(SystemCrypto, EverySaltIsNew) {
    // A set drops duplicates, so 50 members at the end mean no salt came twice.
    std::set<std::string> salts;
    for (int i = 0; i < 50; ++i) {
        const std::string s = NewPasswordSalt();
        ASSERT_EQ(s.size(), kPasswordSaltBytes);
        salts.insert(s);
    }
    EXPECT_EQ(salts.size(), 50u);
}

} // namespace
} // namespace orv
