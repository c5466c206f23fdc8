#include "report/mailbox.h"

#include "common/ini.h"
#include "project/settings_lock.h"
#include "report/report_messages.h"
#include "strings/orvane_string.h"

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
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int n = dist(Generator());
        if (!taken(n)) return n;
    }
    // Nearly full: the first free number from a random start, if there is one.
    const int start = dist(Generator());
    for (int i = 0; i < kMailboxKeyLimit; ++i) {
        int n = (start + i) % kMailboxKeyLimit;
        if (!taken(n)) return n;
    }
    return -1;
}

MailboxFullError::MailboxFullError()
    : std::runtime_error(std::string(str::kRunMailboxFull)) {}

namespace {
// The number of a mailbox key "M<n>", or -1 for a key of another form.
int KeyNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 7 || (key[0] != 'M' && key[0] != 'm')) return -1;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}
} // namespace

int StoreMessageString(const std::string& iniPath, const std::string& text) {
    return StoreMessageStrings(iniPath, {text}).front();
}

std::vector<int> StoreMessageStrings(const std::string& iniPath,
                                     const std::vector<std::string>& texts,
                                     const std::function<bool(int)>& mine, int* error) {
    std::vector<int> keys(texts.size(), 0);
    if (error) *error = 0;
    if (texts.empty()) return keys;
    SettingsLockGuard lock;
    const int err = UpdateIniFile(
        iniPath,
        [&](IniDocument& doc) {
            auto taken = [&](int k) { return doc.KeyExists(kMailboxSection, Key(k)); };
            bool cleaned = false;
            for (size_t i = 0; i < texts.size(); ++i) {
                int n = DrawMailboxNumber(taken);
                if (n < 0 && mine && !cleaned) {
                    cleaned = true;
                    for (size_t j = 0; j < i; ++j)
                        doc.DeleteKey(kMailboxSection, Key(keys[j])); // drawn again below
                    for (const std::string& key : doc.Keys(kMailboxSection)) {
                        const int k = KeyNumber(key);
                        if (k < 0 || !mine(k)) doc.DeleteKey(kMailboxSection, key);
                    }
                    CountMailboxDeletion();
                    i = static_cast<size_t>(-1);
                    continue;
                }
                if (n < 0) throw MailboxFullError();
                keys[i] = n;
                doc.Set(kMailboxSection, Key(n), texts[i]);
            }
        },
        true);
    if (error) *error = err;
    return keys;
}

std::string TakeMessageString(const std::string& iniPath, int n) {
    std::string text;
    SettingsLockGuard lock;
    // A mailbox that cannot be read gives an empty text, as a key that is not there does.
    (void)UpdateIniFile(
        iniPath,
        [&](IniDocument& doc) {
            text = doc.GetString(kMailboxSection, Key(n));
            doc.DeleteKey(kMailboxSection, Key(n));
        },
        true);
    CountMailboxDeletion();
    return text;
}

} // namespace orv

namespace orv {
namespace {
// Keys taken are deleted in one write once this many have gathered.
constexpr size_t kDeleteBatch = 256;
} // namespace

const std::chrono::milliseconds MailboxReader::kRestAfterFailure{2000};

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
    // A key stays in the file until its receiver deletes it, and only a deleted key can be
    // drawn again. So while no one but this reader has deleted from the mailbox since the cache
    // was read, what the cache holds for a key is what the file holds, and the lock is needed
    // only to read or write the file. Once someone else has, a key of the cache may since have
    // been taken by its receiver and drawn again for the text asked for now: read afresh.
    const bool cached = cache_->KeyExists(kMailboxSection, key) && cacheDeletions_ &&
                        MailboxDeletions() == cacheDeletions_;
    // An Orvane.ini that another program holds (each read waits a moment for it) is not read
    // again for every report: for a while its texts read as empty.
    const auto now = std::chrono::steady_clock::now();
    const bool resting = failedAt_ && now - *failedAt_ < kRestAfterFailure;
    std::optional<SettingsLockGuard> lock;
    if ((!cached && !resting) || taken_.size() + 1 >= kDeleteBatch) lock.emplace();
    if (!cached && !resting) {
        IniDocument fresh;
        if (LoadIniFile(iniPath_, fresh) == 0) {
            *cache_ = std::move(fresh);
            cacheDeletions_ = MailboxDeletions();
            failedAt_.reset();
        } else {
            failedAt_ = now;
        }
    }
    // Resting after a failed read, a cache that may be stale gives nothing rather than a text
    // of another report.
    std::string text =
        cached || (!resting && !failedAt_) ? cache_->GetString(kMailboxSection, key) : std::string();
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
    bool read = false;
    (void)UpdateIniFile(
        iniPath_,
        [&](IniDocument& doc) {
            for (int k : taken_)
                doc.DeleteKey(kMailboxSection, Key(k));
            *cache_ = doc;
            read = true;
        },
        true);
    // Counted before the cache's count is taken: this reader's own deletion leaves the cache,
    // just read under the lock, as good as the file. A file that could not be read leaves a
    // cache that is trusted no more.
    CountMailboxDeletion();
    cacheDeletions_ = read ? MailboxDeletions() : std::nullopt;
    taken_.clear();
}

} // namespace orv
