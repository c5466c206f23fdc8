#pragma once
// The engine's reports to the window whose handle it got on its command line. Texts travel
// through the string mailbox (mailbox.h): the message carries the key number.

#include <cstdint>

namespace orv {

inline constexpr unsigned UM_PROJECTSTART =
    1914;                                      // wParam: key of the path, lParam: key of the name
inline constexpr unsigned UM_RUNMODE = 1924;   // wParam: run mode, lParam: selected items
inline constexpr unsigned UM_ITEMSTEP = 1934;  // wParam: step 0..6, lParam: by step
inline constexpr unsigned UM_FILEBEGIN = 1944; // wParam: position, lParam: key of the path
inline constexpr unsigned UM_FILEEND = 1954;   // wParam: key of the result text, lParam: result
inline constexpr unsigned UM_PROJECTEND =
    1964; // wParam: end code; lParam: key of a failure's reason, or 0

// Steps of UM_ITEMSTEP.
enum ItemStep : int {
    kStepItemBegin = 0, // lParam: key of the item's Address
    kStepListing = 1,
    kStepComparing = 2,
    kStepCopying = 3,  // lParam: entries in the copy list
    kStepRemoving = 4, // lParam: entries in the removal list
    kStepHistory = 5,  // lParam: files for history
    kStepRegistry = 6, // lParam: key of the export file's path
};

// End codes of UM_PROJECTEND.
enum EndCode : int {
    kEndDone = 0,
    kEndProjectNotFound = 1,
    kEndDestinationLabel = 2,
    kEndHistoryLabel = 3,
    kEndCancelled = 99,
    kEndFailure = 999,
};

// Result of UM_FILEEND when the user declined.
inline constexpr int kResultDeclined = -1;
// Result of UM_FILEEND when an item's removals were held (its source looked empty, half-gone
// or swapped): nothing of the item was removed; the result text says how many and why.
inline constexpr int kResultRemovalsHeld = -2;
// Result of UM_FILEEND when a copy read back differed from its source, made again and read
// back again (the project's VerifyCopies).
inline constexpr int kResultCopyMismatch = -3;

// Mailbox section and key form in Orvane.ini.
inline constexpr const char* kMailboxSection = "MessageString";
inline constexpr int kMailboxKeyLimit = 999999; // keys are drawn from [0, limit)

} // namespace orv
