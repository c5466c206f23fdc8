#include "report/mailbox.h"

#include "common/ini.h"
#include "project/settings_lock.h"
#include "report/report_messages.h"

#include <chrono>
#include <optional>
#include <random>

namespace orv {
namespace {
std::string Key(int n) {
    return "M" + std::to_string(n);
}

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
    do
        n = dist(Generator());
    while (taken(n));
    return n;
}

int StoreMessageString(const std::string& iniPath, const std::string& text) {
    return StoreMessageStrings(iniPath, {text}).front();
}

std::vector<int> StoreMessageStrings(const std::string& iniPath,
                                     const std::vector<std::string>& texts) {
    std::vector<int> keys(texts.size(), 0);
    if (texts.empty()) return keys;
    SettingsLockGuard lock;
    UpdateIniFile(
        iniPath,
        [&](IniDocument& doc) {
            for (size_t i = 0; i < texts.size(); ++i) {
                keys[i] = DrawMailboxNumber(
                    [&](int k) { return doc.KeyExists(kMailboxSection, Key(k)); });
                doc.Set(kMailboxSection, Key(keys[i]), texts[i]);
            }
        },
        true);
    return keys;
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
        true);
    return text;
}

} // namespace orv

namespace orv {
namespace {
// Keys taken are deleted in one write once this many have gathered.
constexpr size_t kDeleteBatch = 256;
} // namespace

MailboxReader::MailboxReader(std::string iniPath)
    : iniPath_(std::move(iniPath)), cache_(std::make_unique<IniDocument>()) {}

MailboxReader::~MailboxReader() {
    try {
        Flush();
    } catch (...) {
    }
}

std::string MailboxReader::Take(int n) {
    const std::string key = Key(n);
    // A key already read stays in the file until this reader deletes it, so what the cache
    // holds for it is what the file holds: the lock is needed only to read or write the file.
    const bool cached = cache_->KeyExists(kMailboxSection, key);
    std::optional<SettingsLockGuard> lock;
    if (!cached || taken_.size() + 1 >= kDeleteBatch) lock.emplace();
    if (!cached) LoadIniFile(iniPath_, *cache_);
    std::string text = cache_->GetString(kMailboxSection, key);
    if (cache_->DeleteKey(kMailboxSection, key)) taken_.push_back(n);
    if (taken_.size() >= kDeleteBatch) DeleteTaken();
    return text;
}

void MailboxReader::Flush() {
    if (taken_.empty()) return;
    SettingsLockGuard lock;
    DeleteTaken();
}

void MailboxReader::DeleteTaken() {
    UpdateIniFile(
        iniPath_,
        [&](IniDocument& doc) {
            for (int k : taken_)
                doc.DeleteKey(kMailboxSection, Key(k));
            *cache_ = doc;
        },
        true);
    taken_.clear();
}

} // namespace orv
