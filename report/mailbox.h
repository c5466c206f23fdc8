#pragma once
// The string mailbox in [MessageString] of Orvane.ini: the sender stores a text under a key
// "M<n>" with n drawn at random (drawn again while the key exists), the receiver takes it
// (reads and deletes it). Both run under the settings lock.

#include <functional>
#include <string>

namespace orv {

// Draws a number in [0, 999999) that `taken` does not report as in use. Exposed for tests.
int DrawMailboxNumber(const std::function<bool(int)>& taken);

// Stores `text` and returns its number. A failed write is not retried: the number is returned
// all the same and the receiver reads an empty text.
int StoreMessageString(const std::string& iniPath, const std::string& text);
// Reads and deletes the text of number n; empty when absent.
std::string TakeMessageString(const std::string& iniPath, int n);

} // namespace orv
