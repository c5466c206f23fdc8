// What deriving the administrator password's key costs: the stored hash's count of rounds
// is meant to cost tens of milliseconds, each time the password is set or checked.
#include "resident/admin/admin_password.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
    std::sort(ms.begin(), ms.end());
    std::printf("pbkdf2-sha256, %u rounds: median %.1f ms (min %.1f, max %.1f) over %zu runs\n",
                orv::kPasswordHashRounds, ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
    return 0;
}
