// What deriving the administrator password's key costs: the stored hash's count of rounds
// is meant to cost tens of milliseconds, each time the password is set or checked.
#include "resident/admin/admin_password.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <bcrypt.h>
#endif

// Times nine password hashes in a row and prints the median, fastest and slowest in milliseconds.
// On Windows it then times the system's PBKDF2 with the same password, salt and round count, so
// that the two medians can be set side by side. The salt is a fixed fill, which gives every run
// the same input. An empty hash ends the program with exit code 1.
int main() {
    using Clock = std::chrono::steady_clock;
    const std::string salt(orv::kPasswordSaltBytes, '\x5a');
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
        const auto t0 = Clock::now();
        const std::string stored = orv::HashAdminPassword("benchmark password", salt);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (stored.empty()) return 1;
    }
    // Nine sorted samples put the median at index 9 / 2 = 4, so one slow run moves the maximum but
    // hardly the median.
    std::sort(ms.begin(), ms.end());
    std::printf("pbkdf2-sha256, %u rounds: median %.1f ms (min %.1f, max %.1f) over %zu runs\n",
                orv::kPasswordHashRounds, ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
#ifdef _WIN32
    // The system's own derivation, for comparison.
    BCRYPT_ALG_HANDLE alg = nullptr;
    // PBKDF2 runs on HMAC, so the provider must be opened with the HMAC flag. Success statuses are
    // zero or positive, hence the comparison with 0.
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                    BCRYPT_ALG_HANDLE_HMAC_FLAG) >= 0) {
        std::vector<double> sys;
        std::string password = "benchmark password";
        for (int i = 0; i < 9; ++i) {
            UCHAR key[32];
            const auto t0 = Clock::now();
            BCryptDeriveKeyPBKDF2(
                alg, reinterpret_cast<PUCHAR>(password.data()), static_cast<ULONG>(password.size()),
                reinterpret_cast<PUCHAR>(const_cast<char*>(salt.data())),
                static_cast<ULONG>(salt.size()), orv::kPasswordHashRounds, key, sizeof key, 0);
            sys.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::sort(sys.begin(), sys.end());
        std::printf("BCryptDeriveKeyPBKDF2, same rounds: median %.1f ms\n", sys[sys.size() / 2]);
        BCryptCloseAlgorithmProvider(alg, 0);
    }
#endif
    return 0;
}
