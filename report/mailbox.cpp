#include "report/mailbox.h"

#include "common/ini.h"
#include "project/settings_lock.h"
#include "report/report_messages.h"

#include <chrono>
#include <random>

namespace orv {
namespace {
std::string Key(int n) { return "M" + std::to_string(n); }

std::mt19937& Generator() {
    // Seeded from the clock and the address space layout, so that two processes started in one
    // clock tick still draw differently.
    static std::mt19937 gen([] {
        std::seed_seq seq{static_cast<unsigned>(
                              std::chrono::high_resolution_clock::now().time_since_epoch().count()),
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(&gen)),
                          std::random_device{}()};
        return std::mt19937(seq);
    }());
    return gen;
}
} // namespace

int DrawMailboxNumber(const std::function<bool(int)>& taken) {
    std::uniform_int_distribution<int> dist(0, kMailboxKeyLimit - 1);
    int n;
    do n = dist(Generator());
    while (taken(n));
    return n;
}

int StoreMessageString(const std::string& iniPath, const std::string& text) {
    int n = 0;
    SettingsLockGuard lock;
    // The mailbox is transient: an atomic replace without flushing to the medium is enough.
    UpdateIniFile(
        iniPath,
        [&](IniDocument& doc) {
            n = DrawMailboxNumber([&](int k) { return doc.KeyExists(kMailboxSection, Key(k)); });
            doc.Set(kMailboxSection, Key(n), text);
        },
        false);
    return n;
}

std::string TakeMessageString(const std::string& iniPath, int n) {
    std::string text;
    SettingsLockGuard lock;
    UpdateIniFile(
        iniPath,
        [&](IniDocument& doc) {
            text = doc.GetString(kMailboxSection, Key(n));
            doc.DeleteKey(kMailboxSection, Key(n));
        },
        false);
    return text;
}

} // namespace orv
