#pragma once
// The engine's reports to the window whose handle it got on its command line. Texts travel
// through the string mailbox (mailbox.h): the message carries the key number.

#include <cstdint>
#include <string>

namespace orv {

inline constexpr unsigned UM_PROJECTSTART =
    1914;                                      // wParam: key of the path, lParam: key of the name
inline constexpr unsigned UM_RUNMODE = 1924;   // wParam: run mode, lParam: selected items
inline constexpr unsigned UM_ITEMSTEP = 1934;  // wParam: step 0..6, lParam: by step
inline constexpr unsigned UM_FILEBEGIN = 1944; // wParam: position, lParam: key of the path
inline constexpr unsigned UM_FILEEND = 1954;   // wParam: key of the result text, lParam: result
inline constexpr unsigned UM_PROJECTEND =
    1964; // wParam: end code; lParam: key of a failure's reason, or 0
// The amounts of an item's copy step, for receivers that show them; a receiver that does not
// know these numbers passes them to its default handling, which ignores them.
// UM_COPYPLAN is sent once, right after the copy step's UM_ITEMSTEP: what the copy list
// holds (wParam: files, lParam: KiB from the listing, at most 0xFFFFFFFF).
inline constexpr unsigned UM_COPYPLAN = 1974;
// UM_COPYDONE, queued like the file reports and in order with them, at most every
// kCopyDoneIntervalMs and once at the step's end: what the step has done so far (wParam: KiB
// of the files ended, copied or failed; lParam: KiB of those that failed).
inline constexpr unsigned UM_COPYDONE = 1984;
inline constexpr unsigned kCopyDoneIntervalMs = 50;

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

// While the resident program asks whether to cancel, the engine copies nothing more: the
// launcher resets a manual-reset event of this name followed by the report window's handle in
// decimal, and the engine waits for it before each file (it sets the name + "-held" event once
// it waits). An engine that finds no such event goes on.
inline constexpr const wchar_t* kEngineGoEventPrefix = L"OrvaneEngineGo-";
inline std::wstring EngineGoEventName(uintptr_t reportWindow) {
    return kEngineGoEventPrefix + std::to_wstring(static_cast<unsigned long long>(reportWindow));
}
inline std::wstring EngineHeldEventName(uintptr_t reportWindow) {
    return EngineGoEventName(reportWindow) + L"-held";
}

// Mailbox section and key form in Orvane.ini.
inline constexpr const char* kMailboxSection = "MessageString";
inline constexpr int kMailboxKeyLimit = 999999; // keys are drawn from [0, limit)

} // namespace orv
