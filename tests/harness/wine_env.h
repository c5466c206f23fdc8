#pragma once
// The test volumes of the private Wine prefix (made by tools/wine-prefix.sh, see README.md
// here). Their roots hold the .windows-label and .windows-serial files Wine reads (seen as
// hidden files): a test works in a folder of its own below the root, named after its
// process id, and removes it afterwards; tests run in parallel on the same volumes.

namespace orv::test::wine {

// Fixed disk (DRIVE_FIXED).
inline constexpr wchar_t kFixedDrive[] = L"V:\\";
inline constexpr wchar_t kFixedLetter = L'V';
inline constexpr wchar_t kFixedLabel[] = L"ORVTEST";
inline constexpr char kFixedLabelUtf8[] = "ORVTEST";
inline constexpr unsigned long kFixedSerial = 0x1234abcdUL;

// Removable disk (DRIVE_REMOVABLE), with a label outside ASCII.
inline constexpr wchar_t kRemovableDrive[] = L"W:\\";
inline constexpr wchar_t kRemovableLetter = L'W';
inline constexpr wchar_t kRemovableLabel[] = L"\uFF35\uFF33\uFF22\u30E1\u30E2\u30EA"; // ＵＳＢメモリ
inline constexpr char kRemovableLabelUtf8[] = "\xEF\xBC\xB5\xEF\xBC\xB3\xEF\xBC\xA2"
                                              "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA";
inline constexpr unsigned long kRemovableSerial = 0x5eb0a11eUL;

} // namespace orv::test::wine
