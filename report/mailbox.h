#pragma once
// The string mailbox in [MessageString] of Orvane.ini: the sender stores a text under a key
// "M<n>" with n drawn at random (drawn again while the key exists), the receiver takes it
// (reads and deletes it). Both run under the settings lock, and every write of the file is
// flushed to the medium: Orvane.ini holds the project list and settings as well.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv {

// Draws a number in [0, 999999) that `taken` does not report as in use; -1 when every number
// is taken (random draws first, then one pass over all numbers). Exposed for tests.
int DrawMailboxNumber(const std::function<bool(int)>& taken);

// No number is free even after the mailbox was cleaned of the keys no one waits for.
class MailboxFullError : public std::runtime_error {
  public:
    MailboxFullError();
};

// Stores `text` and returns its number. A failed write is not retried: the number is returned
// all the same and the receiver reads an empty text.
int StoreMessageString(const std::string& iniPath, const std::string& text);
// Stores several texts in one write of the file, as that many StoreMessageString calls would
// (each key drawn anew while it exists, also among the texts stored with it). The engine stores
// the texts of the next few file reports together: every text is still stored before the
// message that carries its key.
//
// A mailbox in which every number is taken holds texts no one will take (only one engine
// reports to the resident program at a time): with `mine` (the numbers this sender stored
// and the receiver may still take) every other key is deleted and the draw goes on. Without
// `mine`, or when that does not free a number, MailboxFullError is thrown.
// `error` (when given) receives 0 or the code of a failed read or write of the file.
std::vector<int> StoreMessageStrings(const std::string& iniPath,
                                     const std::vector<std::string>& texts,
                                     const std::function<bool(int)>& mine = nullptr,
                                     int* error = nullptr);

// Reads and deletes the text of number n; empty when absent.
std::string TakeMessageString(const std::string& iniPath, int n);

// The receiving side over a whole run: takes texts as TakeMessageString does, but reads the
// file only when it does not already hold the key asked for, and deletes the keys it took in
// one write every so often (and at Flush or destruction). A key taken and not yet deleted is
// still present, so no sender can draw it again meanwhile. Another receiver's deletions may
// free keys the cache still holds, so the cache is trusted only while there were none.
class MailboxReader {
  public:
    explicit MailboxReader(std::string iniPath);
    ~MailboxReader();
    MailboxReader(const MailboxReader&) = delete;
    MailboxReader& operator=(const MailboxReader&) = delete;

    std::string Take(int n);
    // Deletes every key taken so far.
    void Flush();

  private:
    void DeleteTaken(); // under the lock
    static const std::chrono::milliseconds kRestAfterFailure;
    std::optional<std::chrono::steady_clock::time_point> failedAt_; // last read that failed
    std::string iniPath_;
    std::unique_ptr<class IniDocument> cache_;
    std::optional<uint32_t> cacheDeletions_; // the mailbox deletions counted when cache_ was read
    std::vector<int> taken_;
};

} // namespace orv
