#pragma once
// Restoring: the chosen copies written back to where they came from or into another folder.
// Nothing is ever deleted. An existing file that is the same is left; an older one is
// replaced; a newer one only when the user says so (showing both times and sizes). The
// restored file gets the copy's last-write time and attributes; it is written beside its
// target first and put in place whole, so that a failure leaves the old file as it was.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "restore/restore_catalog.h"
#include "ui/prompter.h"

#include <string>
#include <vector>

namespace orv {

struct RestoreRequest {
    const RestoreEntry* entry = nullptr;
    std::string target;
};

// Back to the original places.
std::vector<RestoreRequest> RequestsToOriginal(const RestoreItem& item,
                                               const std::vector<const RestoreEntry*>& entries);
// Into `folder`, at the paths they had below their item's source base.
std::vector<RestoreRequest> RequestsInto(const std::string& folder,
                                         const std::vector<const RestoreEntry*>& entries);

struct RestoreOutcome {
    int restored = 0, same = 0, kept = 0, failed = 0;
    bool stopped = false; // the user chose to stop at a replace question
    std::vector<std::string> log; // one line per file, in order
    std::vector<std::string> failures; // the lines of the files not restored, with the reason
};

RestoreOutcome RunRestore(const std::vector<RestoreRequest>& requests, ui::Prompter& prompter,
                          unsigned long owner);

} // namespace orv
