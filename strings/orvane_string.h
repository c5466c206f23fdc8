#pragma once
// Every user-visible text of the programs, in one table. Texts are UTF-8.

#include <cstdint>
#include <string_view>

namespace orv::str {

// Item categories (Category 0, 1, 2).
inline constexpr std::string_view kCategoryFile = "File";
inline constexpr std::string_view kCategoryFolder = "Folder";
inline constexpr std::string_view kCategoryRegistry = "Registry";

// Item timings (Timing 0..3).
inline constexpr std::string_view kTimingAlways = "常時";
inline constexpr std::string_view kTimingCompleteOnly = "完全のみ";
inline constexpr std::string_view kTimingRealtime = "リアルタイム";
inline constexpr std::string_view kTimingNever = "しない";

// Run modes (0 standard, 1 complete, 2 real-time).
inline constexpr std::string_view kRunModeStandard = "標準";
inline constexpr std::string_view kRunModeComplete = "完全";
inline constexpr std::string_view kRunModeRealtime = "リアルタイム";

inline constexpr std::string_view kYes = "はい";
inline constexpr std::string_view kNo = "いいえ";
inline constexpr std::string_view kKeep = "保持";
inline constexpr std::string_view kSynchronize = "同期";

// The name of the archive that holds a compressed item or history generation.
inline constexpr std::string_view kArchiveName = "Orvane.lzh";
// The face every window uses.
inline constexpr std::string_view kFontFace = "MS UI Gothic";

// Display names by code; codes outside the table give an empty text.
std::string_view CategoryName(int category);
std::string_view TimingName(int timing);
std::string_view RunModeName(int mode);
inline std::string_view YesNo(bool v) { return v ? kYes : kNo; }
inline std::string_view SynchronizeName(bool v) { return v ? kSynchronize : kKeep; }

} // namespace orv::str
